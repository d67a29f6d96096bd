// The dialog manager: the dialog class and its default procedure, dialogs from templates, the modal
// loop, tab order and the dialog keys.
#include "Dialogs.h"

#include "ControlsInternal.h"

#include "CommonControls/Controls.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Text.h"
#include "os/Text.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace Velmora {

namespace {

// Builds windows from dialog layouts and runs them as dialogs. Creation makes a hidden window,
// attaches a DialogState to it as a property, adds the items and sends WM_INITDIALOG; a modal run
// then pumps messages until EndDialog marks that state as ended. The window procedure offers a
// message to the caller's DLGPROC first and falls back on its own handling of focus, default
// button and background. IsDialogMessageW turns keys into focus moves, clicks or WM_COMMAND. The
// state exists from just after the window's creation until WM_NCDESTROY, so code running outside
// that span must cope with having none.
constexpr char16_t kStateProperty[] = u"Velmora.DialogState";
// A horizontal dialog unit is 6/4 of a pixel and a vertical one 13/8, rounded to the nearest
// pixel: 50 by 14 units become 75 by 23 pixels.
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;

// Allocated in CreateDialogFrom and deleted in FreeDialogState. The window property is what keeps
// it reachable between the two.
struct DialogState {
    bool modal = false;
    // Set by EndDialog, which leaves the window alive; the modal loop tests it before it fetches a
    // message and destroys the window after the loop.
    bool ended = false;
    INT_PTR result = 0;
    WORD defaultId = 0;
    HFONT font{};
    bool ownsFont = false;
    // The child that had the focus when the dialog was last deactivated. It may have been
    // destroyed since, so it is checked with IsWindow and IsChild before use.
    HWND savedFocus{};
    // Set when this modal run disabled the owner itself; an owner that was disabled beforehand is
    // not recorded, and so stays disabled.
    HWND disabledOwner{};
};

// Null while the window is still being created, after WM_NCDESTROY, and for a window that is no
// dialog.
DialogState* StateOfDialog(HWND dialog) {
    return static_cast<DialogState*>(GetPropW(dialog, kStateProperty));
}

// Null until CreateDialogFrom stores it, so messages sent during the window's own creation do not
// reach the caller's procedure.
DLGPROC ProcedureOf(HWND dialog) {
    return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
}

int ToPixelsX(int units) {
    return MulDiv(units, kBaseX, 4);
}
int ToPixelsY(int units) {
    return MulDiv(units, kBaseY, 8);
}

// Asks the control which keys it wants. Given a message, the control can decide about that one key
// and answer DLGC_WANTMESSAGE.
LRESULT DialogCode(HWND control, const MSG* message = nullptr) {
    return SendMessageW(control, WM_GETDLGCODE, message ? message->wParam : 0,
                        reinterpret_cast<LPARAM>(message));
}

// Goes by the control's answer and not by its class name, so a window of another class counts as a
// push button if it gives either code.
bool IsPushButton(HWND control) {
    return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

bool Usable(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

bool IsControlParent(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
}

// The dialog's controls in tab order: children top first, a control parent's own controls in its
// place.
void Flatten(HWND parent, std::vector<HWND>& out) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // A hidden or disabled control parent drops out with everything in it. Other controls are
        // listed whatever their state, so callers filter them.
        if (IsControlParent(child)) {
            if (Usable(child)) {
                Flatten(child, out);
            }
        } else {
            out.push_back(child);
        }
    }
}

void SelectAllIfEdit(HWND control) {
    // The range 0 to -1 selects the whole text, so that typing after a move by key replaces it.
    if (DialogCode(control) & DLGC_HASSETSEL) {
        SendMessageW(control, 0x00B1 /* EM_SETSEL */, 0, -1);
    }
}

// Moves the focus to `control` as the dialog keys do; a push button taking the focus shows itself as
// the default while it has it.
void FocusControl(HWND dialog, HWND control) {
    // Searches for the next control may find none; the focus then stays where it is.
    if (!control) {
        return;
    }
    HWND old = GetFocus();
    if (old != control && old && IsPushButton(old) && !IsPushButton(control)) {
        // the dialog's own default comes back
        DWORD id = LOWORD(static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
        HWND def = id ? GetDlgItem(dialog, static_cast<int>(id)) : HWND();
        // The old button turns plain before the default is marked. If both are the same button,
        // the reverse order would leave it plain.
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (def) {
            SendMessageW(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
    } else if (IsPushButton(control)) {
        // The default look moves to the newly focused button, but the id behind DM_GETDEFID does
        // not change. With OK as the default and the focus going to Cancel, OK is drawn plain and
        // gets its look back once the focus goes on to an edit.
        DWORD id = LOWORD(static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
        HWND def = id ? GetDlgItem(dialog, static_cast<int>(id)) : HWND();
        if (def && def != control) {
            SendMessageW(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (old && old != control && IsPushButton(old)) {
            SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    SetFocus(control);
    SelectAllIfEdit(control);
}

// A control whose text holds "&c" (any case), in tab order after the focus.
HWND FindMnemonic(HWND dialog, char16_t character) {
    std::vector<HWND> controls;
    Flatten(dialog, controls);
    const auto lower = [](char16_t c) { return static_cast<char16_t>(std::towlower(c)); };
    // The walk begins at the dialog's first control wherever the focus is, so of two controls with
    // the same letter the first one is found.
    for (HWND control : controls) {
        // Static controls are matched even when hidden or disabled, since PressMnemonic passes
        // their key on to a later control.
        if (!Usable(control) && !(DialogCode(control) & DLGC_STATIC)) {
            continue;
        }
        std::u16string text = Controls::WindowText(control);
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == u'&') {
                // A doubled ampersand is a literal one and is stepped over: in "A && B &Copy" the
                // letter found is C.
                if (text[i + 1] == u'&') {
                    ++i;
                    continue;
                }
                if (lower(text[i + 1]) == lower(character)) {
                    return control;
                }
                // The first single ampersand decides for the text: "&Open &File" answers to O and
                // not to F.
                break;
            }
        }
    }
    return HWND();
}

bool PressMnemonic(HWND dialog, char16_t character) {
    HWND control = FindMnemonic(dialog, character);
    if (!control) {
        return false;
    }
    LRESULT code = DialogCode(control);
    if (code & DLGC_STATIC) {
        // a label gives the focus to the next control that takes it
        for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
            if (Usable(next) && !(DialogCode(next) & DLGC_STATIC)) {
                FocusControl(dialog, next);
                break;
            }
        }
        // The key counts as used even when no control after the label can take the focus.
        return true;
    }
    if (code & DLGC_BUTTON) {
        // Buttons other than push buttons take the focus before the click; a push button is
        // clicked while the focus stays where it was.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            FocusControl(dialog, control);
        }
        SendMessageW(control, BM_CLICK, 0, 0);
        return true;
    }
    FocusControl(dialog, control);
    return true;
}

void FreeDialogState(HWND dialog) {
    DialogState* state = StateOfDialog(dialog);
    if (!state) {
        return;
    }
    // The property goes first, so a lookup from here on finds no state instead of one being freed.
    RemovePropW(dialog, kStateProperty);
    if (state->ownsFont) {
        Controls::Delete(state->font);
    }
    delete state;
}

// The font of the template: its face at its size, 96 pixels an inch; the shell's dialog face is
// Tahoma.
HFONT CreateTemplateFont(const Controls::DialogLayout& layout) {
    LOGFONTW font{};
    // A negative height asks for the height of the characters, not of the cell. 8 points give -11:
    // 8 * 96 / 72 is 10.67, rounded.
    font.lfHeight = -MulDiv(layout.pointSize, 96, 72);
    font.lfWeight = layout.weight;
    font.lfItalic = layout.italic ? 1 : 0;
    std::u16string face = layout.face;
    if (face == u"MS Shell Dlg" || face == u"MS Shell Dlg 2" || face.empty()) {
        face = u"Tahoma";
    }
    // Cut to leave room for the ending zero, which the zeroed LOGFONTW already holds.
    face = face.substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return CreateFontIndirectW(&font);
}

// Where a dialog's window goes: the template's point from the owner's client origin (the screen
// without an owner, the parent's client area for a child page), or the work area's middle with
// DS_CENTER.
POINT DialogOrigin(const Controls::DialogLayout& layout, HWND owner, int width, int height) {
    // Tested first, so a child page keeps its template point even when DS_CENTER is set as well.
    if (layout.style & WS_CHILD) {
        return POINT{layout.pixels ? layout.x : ToPixelsX(layout.x),
                     layout.pixels ? layout.y : ToPixelsY(layout.y)};
    }
    if (layout.style & DS_CENTER) {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // In a work area from 0 to 1920, a window 400 wide gets its left edge at 760.
        return POINT{work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2};
    }
    POINT origin{layout.pixels ? layout.x : ToPixelsX(layout.x),
                 layout.pixels ? layout.y : ToPixelsY(layout.y)};
    // With DS_ABSALIGN the template's point already counts from the screen's corner.
    if (owner && !(layout.style & DS_ABSALIGN)) {
        ClientToScreen(owner, &origin);
    }
    return origin;
}

} // namespace

namespace Controls {

namespace {

LRESULT DialogClassProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(dialog, message, wParam, lParam);
}

} // namespace

bool RegisterDialogClass() {
    WNDCLASSEXW existing{};
    // Calling this again is fine: a class that is already there counts as success.
    if (GetClassInfoExW(nullptr, WC_DIALOG, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Dialogs are created with their caller's instance, and CS_GLOBALCLASS lets the class be found
    // whichever module that is.
    windowClass.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = DialogClassProcedure;
    // These extra bytes are where DWLP_DLGPROC and DWLP_MSGRESULT are kept; without them neither
    // could be stored.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WC_DIALOG;
    return RegisterClassExW(&windowClass) != 0;
}

// Returns a null window when creation fails or when the WM_INITDIALOG handler destroyed the
// dialog. A modal dialog comes back hidden, and RunModalDialog shows it.
HWND CreateDialogFrom(HINSTANCE instance, const DialogLayout& layout, HWND owner, DLGPROC procedure,
                      LPARAM initParam, bool modal) {
    if (!InitCommonControls()) {
        return HWND();
    }
    DWORD style = layout.style;
    DWORD exStyle = layout.exStyle;
    if (style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    // Such a dialog is a page inside another one: it loses its caption, and WS_EX_CONTROLPARENT
    // makes Flatten list its controls in its place in the outer tab order.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    const int clientWidth = layout.pixels ? layout.cx : ToPixelsX(layout.cx);
    const int clientHeight = layout.pixels ? layout.cy : ToPixelsY(layout.cy);
    RECT frame{0, 0, clientWidth, clientHeight};
    // The layout gives the client area's size, so the frame is added around it. The styles must
    // have their final form by now, since they decide how thick the frame is.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HWND parent = owner;
    if (!(style & WS_CHILD) && owner) {
        // A top-level window is owned by another top-level window, so a control passed as the
        // owner stands for its root. A child dialog keeps the exact parent it was given.
        parent = GetAncestor(owner, GA_ROOT);
    }
    POINT origin = DialogOrigin(layout, parent, width, height);
    const std::u16string className = layout.className.empty() ? std::u16string(WC_DIALOG) : layout.className;
    // Made without WS_VISIBLE so that it is not seen half filled; it is shown after WM_INITDIALOG.
    HWND dialog = CreateWindowExW(exStyle, className.c_str(), layout.caption.c_str(), style & ~WS_VISIBLE,
                                  origin.x, origin.y, width, height, parent, HMENU(), instance, nullptr);
    if (!dialog) {
        return HWND();
    }
    auto* state = new DialogState();
    state->modal = modal;
    // State and procedure are attached before the font is sent and the items are made, so messages
    // from those steps already find both.
    SetPropW(dialog, kStateProperty, state);
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    if (layout.style & (DS_SETFONT | DS_FIXEDSYS)) {
        state->font = CreateTemplateFont(layout);
        state->ownsFont = state->font ? true : false;
    }
    if (!state->font) {
        state->font = HFONT(GetStockObject(DEFAULT_GUI_FONT).Value());
    }
    SendMessageW(dialog, WM_SETFONT, static_cast<WPARAM>(state->font.Value()), FALSE);
    for (const DialogItem& item : layout.items) {
        // Keeps the controls from sending WM_PARENTNOTIFY to the dialog as they are created and
        // destroyed.
        DWORD itemExStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        const int x = layout.pixels ? item.x : ToPixelsX(item.x);
        const int y = layout.pixels ? item.y : ToPixelsY(item.y);
        const int cx = layout.pixels ? item.cx : ToPixelsX(item.cx);
        const int cy = layout.pixels ? item.cy : ToPixelsY(item.cy);
        HWND control;
        // An unknown class ordinal was read as an empty name; it is treated like a control that
        // could not be created.
        if (item.className.empty()) {
            control = HWND();
        } else {
            void* data = item.data.empty() ? nullptr : const_cast<uint8_t*>(item.data.data());
            control =
                CreateWindowExW(itemExStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                x, y, cx, cy, dialog, HMENU(static_cast<uint32_t>(item.id)), instance, data);
        }
        if (!control) {
            // With DS_NOFAILCREATE the dialog goes on without the control; otherwise one failed
            // control gives up the whole dialog.
            if (layout.style & DS_NOFAILCREATE) {
                continue;
            }
            // Destroying the window sends WM_NCDESTROY, which frees the state, so nothing else is
            // left to release.
            DestroyWindow(dialog);
            return HWND();
        }
        // The first default push button in the template's order supplies the id that DM_GETDEFID
        // reports; later ones do not replace it.
        if (state->defaultId == 0 && item.className == WC_BUTTONW &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            state->defaultId = static_cast<WORD>(item.id);
        }
        SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(state->font.Value()), FALSE);
    }
    // Each window keeps its own picture, so a group box lies beneath the controls it frames.
    std::vector<HWND> groupBoxes;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char16_t name[8] = {};
        GetClassNameW(child, name, 8);
        if (std::u16string_view(name) == WC_BUTTONW &&
            (static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX) {
            // Gathered first and moved afterwards, because moving a window during the walk would
            // change what GW_HWNDNEXT returns.
            groupBoxes.push_back(child);
        }
    }
    // Going down in the order found, the boxes keep their order among themselves: A, edit, B, edit
    // becomes edit, edit, A, B. Flatten follows the same order, so it lists them last too.
    for (HWND box : groupBoxes) {
        SetWindowPos(box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    HWND first = GetNextDlgTabItem(dialog, HWND(), FALSE);
    // A handler's TRUE asks for the default focus, while FALSE says that it placed the focus
    // itself. It may also have destroyed the dialog, hence the IsWindow test.
    if (SendMessageW(dialog, WM_INITDIALOG, static_cast<WPARAM>(first.Value()), initParam) &&
        IsWindow(dialog)) {
        // Looked up again because the handler may have enabled, disabled, shown or hidden controls
        // since `first` was found.
        HWND focus = GetNextDlgTabItem(dialog, HWND(), FALSE);
        if (focus) {
            FocusControl(dialog, focus);
        }
    }
    if (!IsWindow(dialog)) {
        return HWND();
    }
    // A modal dialog stays hidden here, since its WM_INITDIALOG handler may already have called
    // EndDialog.
    if ((layout.style & WS_VISIBLE) && !modal) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return dialog;
}

// Returns the value given to EndDialog, or -1 when the dialog could not be made or its window was
// gone when the loop ended. `shown` runs once, after the window is shown and before the first
// message is fetched.
INT_PTR RunModalDialog(HINSTANCE instance, const DialogLayout& layout, HWND owner, DLGPROC procedure,
                       LPARAM initParam, const std::function<void(HWND)>& shown) {
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : HWND();
    if (owner && !root) {
        root = owner;
    }
    bool disabled = false;
    // An owner that is already disabled is left alone, and is then not enabled at the end either.
    if (root && IsWindowEnabled(root)) {
        EnableWindow(root, FALSE);
        disabled = true;
    }
    HWND dialog = CreateDialogFrom(instance, layout, root, procedure, initParam, true);
    if (!dialog) {
        if (disabled) {
            EnableWindow(root, TRUE);
        }
        return -1;
    }
    DialogState* state = StateOfDialog(dialog);
    state->disabledOwner = disabled ? root : HWND();
    UiLoopScope loop(u"dialog");
    // True when WM_INITDIALOG already called EndDialog; the dialog then never appears and the loop
    // below is not entered.
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (shown) {
            shown(dialog);
        }
    }
    bool quit = false;
    int quitCode = 0;
    MSG message{};
    // The state is fetched anew for each round, as a handler may have destroyed the window and the
    // state with it. IsWindow has to come first, or the lookup could yield null.
    while (IsWindow(dialog) && !StateOfDialog(dialog)->ended) {
        if (!GetMessageW(&message, HWND(), 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(message.wParam);
            break;
        }
        // GetMessageW delivers messages for the thread's other windows too. IsDialogMessageW
        // declines those outside the dialog, and they are dispatched as usual.
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    INT_PTR result = -1;
    if (IsWindow(dialog)) {
        // Must be read before DestroyWindow, which frees the state.
        result = StateOfDialog(dialog)->result;
    }
    // EndDialog enables the owner itself once disabledOwner is set. This covers an EndDialog made
    // during WM_INITDIALOG, before it was set, and a loop ended by WM_QUIT or by the window's
    // destruction.
    if (disabled && IsWindow(root) && !IsWindowEnabled(root)) {
        EnableWindow(root, TRUE);
    }
    if (IsWindow(dialog)) {
        // The owner is enabled and activated while the dialog still exists; otherwise the
        // activation could pass to some other window when the dialog goes.
        if (root && GetActiveWindow() == dialog) {
            SetActiveWindow(root);
        }
        DestroyWindow(dialog);
    }
    if (quit) {
        PostQuitMessage(quitCode); // the outer loop ends too
    }
    return result;
}

} // namespace Controls

// ---- The public calls ----

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParam) {
    // No size comes with the pointer, so the template has to be complete and well formed. A null
    // pointer gives -1.
    std::optional<Controls::DialogLayout> layout = Controls::ReadDialogTemplate(dialogTemplate, SIZE_MAX);
    if (!layout) {
        return -1;
    }
    return Controls::RunModalDialog(instance, *layout, owner, procedure, initParam);
}

namespace {

std::optional<Controls::DialogLayout> LayoutFromModule(HINSTANCE instance, const char16_t* name) {
    HRSRC found = FindResourceW(instance, name, RT_DIALOG);
    if (!found) {
        return std::nullopt;
    }
    HGLOBAL data = LoadResource(instance, found);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) {
        return std::nullopt;
    }
    // The resource's own size bounds the reading, and the layout holds copies, so nothing points
    // into the resource afterwards.
    return Controls::ReadDialogTemplate(bytes, SizeofResource(instance, found));
}

} // namespace

INT_PTR DialogBoxParamW(HINSTANCE instance, const char16_t* name, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
    std::optional<Controls::DialogLayout> layout = LayoutFromModule(instance, name);
    if (!layout) {
        return -1;
    }
    return Controls::RunModalDialog(instance, *layout, owner, procedure, initParam);
}

// Makes a modeless dialog and returns at once. The caller's message loop has to pass messages to
// IsDialogMessageW for the dialog keys to work.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParam) {
    std::optional<Controls::DialogLayout> layout = Controls::ReadDialogTemplate(dialogTemplate, SIZE_MAX);
    return layout ? Controls::CreateDialogFrom(instance, *layout, owner, procedure, initParam, false)
                  : HWND();
}

HWND CreateDialogParamW(HINSTANCE instance, const char16_t* name, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
    std::optional<Controls::DialogLayout> layout = LayoutFromModule(instance, name);
    return layout ? Controls::CreateDialogFrom(instance, *layout, owner, procedure, initParam, false)
                  : HWND();
}

// Records the result and leaves the destroying to RunModalDialog, so the calling handler can go on
// using the window. A modeless dialog is neither hidden nor destroyed here.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = StateOfDialog(dialog);
    if (!state) {
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    // Enabled before the dialog is hidden, so that the activation can return to the owner.
    if (state->disabledOwner && IsWindow(state->disabledOwner)) {
        EnableWindow(state->disabledOwner, TRUE);
        state->disabledOwner = HWND();
    }
    if (state->modal) {
        ShowWindow(dialog, SW_HIDE);
        PostMessageW(dialog, WM_NULL, 0, 0); // wakes the loop
    }
    return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DLGPROC procedure = ProcedureOf(dialog);
    if (procedure) {
        // Cleared before the call, so a handler that returns TRUE without setting a result answers
        // 0 and not a value left by an earlier message.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        // The handler may have destroyed the dialog, and then neither its state nor DWLP_MSGRESULT
        // can be read.
        if (!IsWindow(dialog)) {
            return handled;
        }
        switch (message) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            // For these messages the returned value is itself the answer, such as the brush for
            // WM_CTLCOLORDLG, and DWLP_MSGRESULT is not consulted. WM_INITDIALOG passes on a FALSE
            // as well, because CreateDialogFrom needs it to leave the focus alone.
            if (handled || message == WM_INITDIALOG) {
                return handled;
            }
            break;
        default:
            if (handled) {
                return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
            }
            break;
        }
    } else if (message == WM_INITDIALOG) {
        // Without a procedure nobody has placed the focus, so TRUE asks CreateDialogFrom to do it.
        return TRUE;
    }
    DialogState* state = StateOfDialog(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc(static_cast<uint32_t>(wParam));
        // Sent to the dialog itself, so its procedure can choose the background; with no brush
        // returned, the button face colour is used.
        HBRUSH brush(static_cast<uint32_t>(
            SendMessageW(dialog, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(dialog.Value()))));
        if (!brush) {
            brush = GetSysColorBrush(COLOR_BTNFACE);
        }
        RECT client{};
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case DM_GETDEFID:
        if (state && state->defaultId) {
            // The id is in the low word and DC_HASDEFID in the high one. Zero stands for no
            // default, so a control with id 0 cannot be reported as one.
            return MAKELRESULT(state->defaultId, DC_HASDEFID);
        }
        return 0;
    case DM_SETDEFID:
        if (state) {
            // The old button turns plain before the new one is marked, so setting the same id
            // again leaves it marked.
            HWND old = state->defaultId ? GetDlgItem(dialog, state->defaultId) : HWND();
            if (old && IsPushButton(old)) {
                SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            }
            state->defaultId = static_cast<WORD>(wParam);
            HWND fresh = GetDlgItem(dialog, static_cast<int>(wParam));
            if (fresh && IsPushButton(fresh)) {
                SendMessageW(fresh, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero lParam means that wParam is the control's handle; otherwise a nonzero wParam
        // asks for the previous tab stop and zero for the next.
        if (lParam) {
            target = HWND(static_cast<uint32_t>(wParam));
        } else {
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        }
        FocusControl(dialog, target);
        return 0;
    }
    case WM_SETFONT:
        if (state) {
            state->font = HFONT(static_cast<uint32_t>(wParam));
        }
        return 0;
    case WM_GETFONT:
        return state ? static_cast<LRESULT>(state->font.Value()) : 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing acts like pressing Cancel: a disabled Cancel button blocks it, and without one
        // the command still goes out with a null handle. The window is not destroyed here, so the
        // command's handler has to end the dialog.
        if (!cancel || IsWindowEnabled(cancel)) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         static_cast<LPARAM>(cancel.Value()));
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (state) {
            // On leaving, the focused child is remembered. On return that child comes first;
            // failing that, a focus already inside the dialog is kept, and otherwise the first tab
            // stop gets it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(dialog, focus)) {
                    state->savedFocus = focus;
                }
            } else if (state->savedFocus && IsWindow(state->savedFocus) &&
                       IsChild(dialog, state->savedFocus)) {
                // SetFocus and not FocusControl, so coming back does not select an edit's whole
                // text.
                SetFocus(state->savedFocus);
            } else if (!IsChild(dialog, GetFocus())) {
                HWND first = GetNextDlgTabItem(dialog, HWND(), FALSE);
                if (first) {
                    FocusControl(dialog, first);
                }
            }
        }
        return 0;
    case WM_SETFOCUS: {
        // The dialog's window does not keep the focus for itself but hands it to the remembered
        // child or else to the first tab stop.
        if (state && state->savedFocus && IsWindow(state->savedFocus) && IsChild(dialog, state->savedFocus)) {
            SetFocus(state->savedFocus);
            return 0;
        }
        HWND first = GetNextDlgTabItem(dialog, HWND(), FALSE);
        if (first) {
            FocusControl(dialog, first);
        }
        return 0;
    }
    case WM_NCDESTROY:
        // This is the last message a window receives. The state is kept until now because the
        // children are destroyed earlier and may still cause messages to the dialog.
        FreeDialogState(dialog);
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_COMMAND:
    case WM_SHOWWINDOW:
        return DefWindowProcW(dialog, message, wParam, lParam);
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// TRUE means that the message has been dealt with, dispatching included, so the caller must not
// dispatch it again.
BOOL IsDialogMessageW(HWND dialog, MSG* message) {
    if (!message || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) {
        return FALSE;
    }
    if (CallMsgFilterW(message, MSGF_DIALOGBOX)) {
        return TRUE;
    }
    const LRESULT code = DialogCode(message->hwnd, message);
    // A control that asks for this very message gets it before any dialog key is considered.
    if (code & DLGC_WANTMESSAGE) {
        TranslateMessage(message);
        DispatchMessageW(message);
        return TRUE;
    }
    switch (message->message) {
    case WM_KEYDOWN:
        switch (message->wParam) {
        case VK_TAB:
            // A control that wants tabs gets the key through the dispatch at the end; the same
            // goes for the arrows below.
            if (!(code & DLGC_WANTTAB)) {
                const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                FocusControl(dialog, GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE));
                return TRUE;
            }
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!(code & DLGC_WANTARROWS)) {
                const bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back ? TRUE : FALSE);
                if (next) {
                    FocusControl(dialog, next);
                    // Arriving at an automatic radio button also clicks it, so the arrow keys move
                    // the choice along with the focus.
                    if ((DialogCode(next) & DLGC_RADIOBUTTON) &&
                        (GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                        SendMessageW(next, BM_CLICK, 0, 0);
                    }
                }
                return TRUE;
            }
            break;
        case VK_RETURN: {
            HWND focus = GetFocus();
            // A focused push button takes precedence over the dialog's default. The command goes
            // straight to the dialog, without a click on the button.
            if (focus && IsChild(dialog, focus) && IsPushButton(focus) && IsWindowEnabled(focus)) {
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                             static_cast<LPARAM>(focus.Value()));
                return TRUE;
            }
            const DWORD answer = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
            if (HIWORD(answer) == DC_HASDEFID) {
                HWND button = GetDlgItem(dialog, LOWORD(answer));
                // When the default button is disabled, Enter is used up without any effect; a
                // default id with no control behind it still sends its command.
                if (!button || IsWindowEnabled(button)) {
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(answer), BN_CLICKED),
                                 static_cast<LPARAM>(button.Value()));
                }
            } else {
                // With no default set, Enter means IDOK even if the dialog has no such button; the
                // handle is then null.
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             static_cast<LPARAM>(GetDlgItem(dialog, IDOK).Value()));
            }
            return TRUE;
        }
        case VK_ESCAPE:
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         static_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL).Value()));
            return TRUE;
        default:
            break;
        }
        break;
    case WM_CHAR:
        // A plain letter works as a mnemonic when the control does not take characters, so typing
        // into an edit is left alone. Space and the control characters below it go on to the
        // control.
        if (!(code & DLGC_WANTCHARS) && message->wParam > u' ' &&
            PressMnemonic(dialog, static_cast<char16_t>(message->wParam))) {
            return TRUE;
        }
        break;
    case WM_SYSCHAR:
        // With Alt held the mnemonic applies even while the focus is in a control that takes
        // characters.
        if (PressMnemonic(dialog, static_cast<char16_t>(message->wParam))) {
            return TRUE;
        }
        break;
    default:
        break;
    }
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect || !IsWindow(dialog)) {
        return FALSE;
    }
    // Each edge is converted and rounded by itself, so a size can differ from the same length
    // converted alone: 1 to 2 becomes 2 to 3, one pixel wide, while a length of 1 gives 2.
    rect->left = ToPixelsX(rect->left);
    rect->right = ToPixelsX(rect->right);
    rect->top = ToPixelsY(rect->top);
    rect->bottom = ToPixelsY(rect->bottom);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // The horizontal base is in the low word and the vertical one in the high word: 0x000D0006.
    return MAKELONG(kBaseX, kBaseY);
}

BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, char16_t* text, int count) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // A missing control leaves an empty text, so the buffer can be read without looking at the
        // returned count.
        if (text && count > 0) {
            text[0] = 0;
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, text, count));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits are written in two ways: 0xFFFFFFFF becomes -1 when signed and 4294967295 when
    // not.
    std::u16string text =
        Os::Utf8ToUtf16(isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Zero is both a possible value and the answer on failure, and `translated` tells them apart.
    // It starts as FALSE, so the early returns below all report failure.
    if (translated) {
        *translated = FALSE;
    }
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        return 0;
    }
    std::u16string text = Controls::WindowText(control);
    size_t at = 0;
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    bool negative = false;
    // Without isSigned a minus is not consumed; the digit loop then finds no digit, and the call
    // fails.
    if (at < text.size() && text[at] == u'-' && isSigned) {
        negative = true;
        ++at;
    } else if (at < text.size() && text[at] == u'+') {
        ++at;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits) {
        value = value * 10 + static_cast<uint64_t>(text[at] - u'0');
        // Tested after each digit, so the value before a step is at most 0xFFFFFFFF and ten times
        // that still fits in 64 bits.
        if (value > 0xFFFFFFFFull) {
            return 0;
        }
    }
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    // Spaces around the number are accepted and other remains are not: " 42 " gives 42, while "12
    // px" and an empty text fail.
    if (digits == 0 || at != text.size()) {
        return 0;
    }
    if (isSigned) {
        // The negative range reaches one further: -2147483648 is accepted and 2147483648 is not.
        if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) {
            return 0;
        }
        if (translated) {
            *translated = TRUE;
        }
        // Negated in 64 bits, where even 2147483648 fits, then cut to 32: -5 comes back as
        // 0xFFFFFFFB.
        return static_cast<UINT>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    }
    if (translated) {
        *translated = TRUE;
    }
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        return FALSE;
    }
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int checked) {
    bool any = false;
    // Ids without a control are skipped. If `checked` lies outside the range, the whole range ends
    // up unchecked.
    for (int id = first; id <= last; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (control) {
            any = true;
            SendMessageW(control, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return any ? TRUE : FALSE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // The 0 for a missing control cannot be told from a control that answered 0.
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls;
    Flatten(dialog, controls);
    std::vector<HWND> stops;
    for (HWND candidate : controls) {
        // `control` stays in the list even when it is hidden, disabled or no tab stop, so that the
        // search has a place to start from.
        if ((candidate == control) ||
            (Usable(candidate) && (GetWindowLongW(candidate, GWL_STYLE) & WS_TABSTOP))) {
            stops.push_back(candidate);
        }
    }
    if (stops.empty()) {
        return HWND();
    }
    auto at = std::find(stops.begin(), stops.end(), control);
    const size_t count = stops.size();
    size_t index;
    // A null control, or one that is not in the list, starts from the end of the order: the first
    // stop, or the last one when going back.
    if (at == stops.end()) {
        index = previous ? count - 1 : 0;
        return stops[index];
    }
    index = static_cast<size_t>(at - stops.begin());
    for (size_t step = 1; step <= count; ++step) {
        // The count is added before the subtraction because the values are unsigned: one back from
        // index 0 of 4 is (0 + 4 - 1) % 4 = 3.
        HWND next = stops[previous ? (index + count - step) % count : (index + step) % count];
        // The last step comes round to `control` itself, which is the answer when it is the one
        // stop that can be used.
        if (next != control || step == count) {
            if (Usable(next) && (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP)) {
                return next;
            }
        }
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    // Without a control inside the dialog there is no group to go by, so the tab order supplies a
    // starting point.
    if (!control || !IsChild(dialog, control)) {
        return GetNextDlgTabItem(dialog, HWND(), previous);
    }
    // The siblings come from the direct parent, so a group within a nested page does not reach
    // beyond that page.
    HWND parent = GetParent(control);
    std::vector<HWND> siblings;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        siblings.push_back(child);
    }
    const size_t index =
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), control) - siblings.begin());
    // The group: back to its WS_GROUP start, on to before the next one.
    size_t first = index;
    while (first > 0 && !(GetWindowLongW(siblings[first], GWL_STYLE) & WS_GROUP)) {
        --first;
    }
    size_t end = index + 1;
    while (end < siblings.size() && !(GetWindowLongW(siblings[end], GWL_STYLE) & WS_GROUP)) {
        ++end;
    }
    // With WS_GROUP on siblings 2 and 5 and the control at 3, the group is 2 to 4 and the count 3.
    // Going back tries 2 and then wraps round to 4.
    const size_t count = end - first;
    for (size_t step = 1; step < count; ++step) {
        const size_t offset = index - first;
        HWND next = siblings[first + (previous ? (offset + count - step) % count : (offset + step) % count)];
        if (Usable(next)) {
            return next;
        }
    }
    // Reached when the control is alone in its group or no other member can be used; callers then
    // get the same control back.
    return control;
}

} // namespace Velmora
