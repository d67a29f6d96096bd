// MessageBoxW: a dialog of the box's text, icon and buttons laid out in pixels from the text's size,
// announced to the UI driver once it shows.
#include "Dialogs.h"

#include "ControlsInternal.h"

#include "CommonControls/MessageBox.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"
#include "os/DebugOutput.h"

#include <algorithm>
#include <vector>

namespace Velmora {

namespace {

// The layout in MessageBoxAsW gives the icon's static control this id and WM_INITDIALOG looks the
// control up by it, so it must stay different from the button ids.
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;
// Buttons have a fixed size whatever their label, so a longer label than those in ButtonsOf needs
// a wider value here. All these measures are pixels, not dialog units.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMargin = 11;

// The id doubles as the button's control id and as the value the box returns. The text points at
// string literals, so a BoxButton owns nothing and can be copied freely.
struct BoxButton {
    int id;
    const char16_t* text;
};

// The order of the list is the order on screen from left to right, and MB_DEFBUTTON1 and its
// siblings index into it. An unknown type falls back to a lone OK, so the list is never empty;
// WM_INITDIALOG relies on that when it takes size() - 1.
std::vector<BoxButton> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    default:
        return {{IDOK, u"OK"}};
    }
}

// Null means a box without an icon: MessageBoxAsW then loads none, adds no icon control and starts
// the text at the left margin.
const char16_t* IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// What the box procedure needs while the dialog runs. It lives on the stack of MessageBoxAsW and
// the dialog keeps a bare pointer to it, which holds because the modal loop ends before that
// function returns.
struct BoxData {
    UINT type;
    std::u16string text;
    std::u16string caption;
    std::vector<BoxButton> buttons;
    HICON icon{};
    HFONT font{};
};

// What Escape (and the close button) answers: IDCANCEL with a Cancel button, IDOK for a lone OK
// button, nothing otherwise.
int EscapeAnswer(const BoxData& box) {
    for (const BoxButton& button : box.buttons) {
        if (button.id == IDCANCEL) {
            return IDCANCEL;
        }
    }
    // A box of Yes and No, or of Abort, Retry and Ignore, passes both tests and gets 0, which
    // WM_COMMAND takes to mean that Escape must not close it.
    if (box.buttons.size() == 1 && box.buttons[0].id == IDOK) {
        return IDOK;
    }
    return 0;
}

// The dialog procedure of the box. The pointer in DWLP_USER is null until WM_INITDIALOG stores it,
// so a message arriving earlier must not use it: WM_COMMAND checks it, and the colour messages do
// without it.
INT_PTR BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<BoxData*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<BoxData*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The controls don't take the message font by themselves; the text was measured with it,
        // so drawing in another font would wrap or clip differently from the layout.
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(box->font.Value()), FALSE);
        }
        if (box->icon) {
            SendMessageW(GetDlgItem(dialog, kIconId), STM_SETICON, static_cast<WPARAM>(box->icon.Value()), 0);
        }
        // MB_DEFBUTTON2 is 0x100, so the shift by 8 turns the default-button bits into a
        // zero-based index. The minimum keeps it inside the list: MB_DEFBUTTON3 on a Yes/No box
        // gives 2, cut to 1, so No becomes the default.
        const size_t chosen = std::min<size_t>(((box->type & MB_DEFMASK) >> 8), box->buttons.size() - 1);
        const int defaultId = box->buttons[chosen].id;
        SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
        SetFocus(GetDlgItem(dialog, defaultId));
        MessageBeep(box->type & MB_ICONMASK);
        return FALSE; // the focus is set
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        // The colour messages carry the device context in wParam and expect the background brush
        // back. A dialog procedure returns that brush directly as its result instead of through
        // DWLP_MSGRESULT.
        HDC dc(static_cast<uint32_t>(wParam));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return static_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE).Value());
    }
    case WM_COMMAND: {
        if (!box) {
            return FALSE;
        }
        const int id = LOWORD(wParam);
        // Escape and the close button arrive as IDCANCEL even when no button has that id. A lone
        // OK box therefore ends with IDOK here, while a Yes/No box skips this branch, matches no
        // button below and stays open.
        if (id == IDCANCEL && EscapeAnswer(*box) != 0) {
            // Escape, the close button, or a Cancel button
            bool hasCancel = false;
            for (const BoxButton& button : box->buttons) {
                hasCancel = hasCancel || button.id == IDCANCEL;
            }
            EndDialog(dialog, hasCancel ? IDCANCEL : EscapeAnswer(*box));
            return TRUE;
        }
        for (const BoxButton& button : box->buttons) {
            if (button.id == id) {
                EndDialog(dialog, id);
                return TRUE;
            }
        }
        return TRUE; // IDCANCEL of a box that has no way out
    }
    default:
        return FALSE;
    }
}

// Measures the text wrapped to at most `width` pixels. DT_CALCRECT only adjusts the rectangle and
// draws nothing; DT_NOPREFIX counts an ampersand as a character, in step with the SS_NOPREFIX of
// the text control.
SIZE TextSize(HFONT font, const std::u16string& text, int width) {
    HDC dc = GetDC(HWND());
    HGDIOBJ old = Controls::Select(dc, font);
    RECT rect{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The font goes out of the device context before the context is released, since MessageBoxAsW
    // deletes that font later and a selected font must not be deleted.
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
    return MessageBoxAsW(owner, text, caption, type, u"MessageBox");
}

// Does the work for MessageBoxW; `kind` only names the box in the announcement. The result is the
// id of the chosen button, or 0 when no box could be shown.
int MessageBoxAsW(HWND owner, const char16_t* text, const char16_t* caption, UINT type,
                  const char16_t* kind) {
    const std::u16string boxKind = kind ? kind : u"MessageBox";
    const std::u16string shownText = text ? text : u"";
    if (!IsUiRuntimeThread()) {
        // Boxes belong to the UI thread; a box asked for elsewhere would wait on a pump that may
        // be waiting on this thread.
        Os::WriteDebugOutput(u"MessageBoxW: refused off the UI thread: " + shownText);
        return 0;
    }
    if (!InitCommonControls()) {
        return 0;
    }
    BoxData box;
    box.type = type;
    box.text = shownText;
    box.caption = caption ? caption : u"Error";
    box.buttons = ButtonsOf(type);
    if (const char16_t* icon = IconOf(type)) {
        box.icon = LoadIconW(nullptr, icon);
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    box.font = CreateFontIndirectW(&metrics.lfMessageFont);

    // Layout: the icon at the top left, the text beside it, the buttons centred below.
    const int iconSize = box.icon ? GetSystemMetrics(SM_CXICON) : 0;
    // With a 32-pixel icon the text starts at 11 + 32 + 11 = 54; without one it starts at 11.
    const int textLeft = kMargin + (box.icon ? iconSize + kMargin : 0);
    // The wrap width comes to 800 pixels less the left offset and the right margin, 778 without an
    // icon, so long text grows downwards rather than across the screen.
    const SIZE textSize = TextSize(box.font, box.text, 5 * 1280 / 8 - textLeft - kMargin);
    // One gap fewer than there are buttons: three take 3 * 81 - 6 = 237 pixels. With both margins,
    // that makes such a box at least 259 wide however short its text.
    const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int contentHeight = std::max(iconSize, static_cast<int>(textSize.cy));
    const int width =
        std::max(textLeft + static_cast<int>(textSize.cx) + kMargin, buttonsWidth + 2 * kMargin);
    // An icon of 32 pixels beside a 16-pixel line gives a content height of 32, the buttons at 11
    // + 32 + 11 + 4 = 58 and a box 58 + 23 + 11 = 92 high.
    const int buttonsTop = kMargin + contentHeight + kMargin + 4;
    Controls::DialogLayout layout;
    layout.pixels = true;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    layout.exStyle = (type & MB_TOPMOST) ? DWORD(WS_EX_TOPMOST) : DWORD(0);
    layout.cx = width;
    layout.cy = buttonsTop + kButtonHeight + kMargin;
    layout.caption = box.caption;
    if (box.icon) {
        layout.items.push_back(Controls::DialogItem{WS_CHILD | WS_VISIBLE | SS_ICON,
                                                    0,
                                                    kMargin,
                                                    kMargin,
                                                    iconSize,
                                                    iconSize,
                                                    kIconId,
                                                    WC_STATICW,
                                                    u"",
                                                    0,
                                                    {}});
    }
    // Text shorter than the icon is centred on it: in the same example it starts at 11 + (32 - 16)
    // / 2 = 19. Taller text starts at the margin.
    const int textTop = kMargin + (contentHeight - static_cast<int>(textSize.cy)) / 2;
    layout.items.push_back(Controls::DialogItem{WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                                0,
                                                textLeft,
                                                textTop,
                                                static_cast<int>(textSize.cx) + 1,
                                                static_cast<int>(textSize.cy),
                                                static_cast<DWORD>(kTextId),
                                                WC_STATICW,
                                                box.text,
                                                0,
                                                {}});
    int x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // The first button opens a group, so the arrow keys move among the buttons.
        if (i == 0) {
            style |= WS_GROUP;
        }
        layout.items.push_back(Controls::DialogItem{style,
                                                    0,
                                                    x,
                                                    buttonsTop,
                                                    kButtonWidth,
                                                    kButtonHeight,
                                                    static_cast<DWORD>(box.buttons[i].id),
                                                    WC_BUTTONW,
                                                    box.buttons[i].text,
                                                    0,
                                                    {}});
        x += kButtonWidth + kButtonGap;
    }
    // Blocks until the box is answered, which is why the procedure and the callback can use `box`
    // and `boxKind` by address. The inner callback copies the dialog handle instead, because a
    // driver may keep it and answer after the box has closed; IsWindow then turns that answer into
    // nothing.
    const INT_PTR answer = Controls::RunModalDialog(
        nullptr, layout, owner, BoxProcedure, reinterpret_cast<LPARAM>(&box), [&box, &boxKind](HWND dialog) {
            AnnounceBox(UiBoxInfo{dialog, boxKind, box.text, box.caption, box.type}, [dialog](int chosen) {
                if (IsWindow(dialog)) {
                    EndDialog(dialog, chosen);
                }
            });
        });
    // The font was created for this box and can go only now that no control uses it. The icon is a
    // shared system one and is not destroyed.
    Controls::Delete(box.font);
    return answer < 0 ? 0 : static_cast<int>(answer);
}

} // namespace Velmora
