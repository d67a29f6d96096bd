// What the controls share: their state in the window's extra bytes, notifications and colours from
// the parent, fonts, the classic painting pieces, and the class registrations.
#pragma once

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/Controls.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <string>

namespace Velmora::Controls {

// The control's state object, kept at extra byte 0.
template <typename State> State* StateOf(HWND window) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(window, 0));
}
template <typename State> State* AttachState(HWND window) {
    auto* state = new State();
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(state));
    return state;
}
template <typename State> void FreeState(HWND window) {
    delete StateOf<State>(window);
    SetWindowLongPtrW(window, 0, 0);
}

// Registers `name` with `procedure`, room for the state pointer and the arrow cursor; TRUE when the
// class is there afterwards.
bool RegisterControlClass(const char16_t* name, WNDPROC procedure, UINT style);
bool RegisterButton();
bool RegisterStatic();
bool RegisterEdit();
bool RegisterListBox();
bool RegisterComboBox();
bool RegisterScrollBar();
bool RegisterDialogClass();
bool RegisterProgress();
bool RegisterTrackbar();
bool RegisterUpDown();
bool RegisterTooltips();
bool RegisterListView();
bool RegisterTreeView();
bool RegisterDateTime();
bool RegisterHeader();

// The class of a combo box's dropped list.
inline constexpr char16_t kComboListClass[] = u"ComboLBox";
// The property of a combo box's dropped list naming the combo box, which its notifications go to.
inline constexpr char16_t kComboOwnerProperty[] = u"Velmora.ComboOwner";

// WM_COMMAND (MAKEWPARAM(id, code), control) to the control's parent (its owner for a pop-up, the
// combo box for a combo box's list).
void Notify(HWND control, WORD code);
// WM_NOTIFY to the control's parent with `header` (NMHDR first) filled in with the control, its id
// and `code`; the parent's answer, 0 without a parent.
LRESULT NotifyParent(HWND control, UINT code, void* header);
// The brush the parent answers to `message` (WM_CTLCOLOR*) for `dc`, with its colours set in `dc`;
// the default answer when there is no parent or it answers none.
HBRUSH AskColours(HWND control, UINT message, HDC dc);
// The font a control draws with: the one WM_SETFONT gave, else DEFAULT_GUI_FONT.
HFONT FontOr(HFONT font);
// The text a window holds.
std::u16string WindowText(HWND window);
// WM_GETTEXTLENGTH's or WM_GETTEXT's answer for a control showing `text` (WM_GETTEXT copies what
// the buffer of wParam units holds, ended).
LRESULT AnswerText(const std::u16string& text, UINT message, WPARAM wParam, LPARAM lParam);
// The text's height in `font`.
int LineHeight(HWND window, HFONT font);

// Selecting and freeing any kind of drawing object.
template <typename Handle> HGDIOBJ Select(HDC dc, Handle object) {
    return SelectObject(dc, HGDIOBJ(object));
}
template <typename Handle> void Delete(Handle object) {
    DeleteObject(HGDIOBJ(object));
}

// Classic pieces.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
void Frame(HDC dc, const RECT& rect, COLORREF colour);
// A triangle pointing up (0), down (1), left (2) or right (3), centred in `rect`.
void Arrow(HDC dc, const RECT& rect, int direction, COLORREF colour);
// A check box's tick in a 13 x 13 box.
void DrawCheckMark(HDC dc, const RECT& box, COLORREF colour);
// A raised (or, pressed, flat sunken) push box of the button face.
void PushBox(HDC dc, const RECT& rect, bool pressed);

// The message an item's label edit posts to the control that made it: wParam TRUE keeps the text
// (Enter, or the focus leaving), FALSE cancels (Escape).
inline constexpr UINT kEndLabelEdit = WM_USER + 0x7F0;
// An edit of `text` over an item's label at `rect`, child of `owner`, focused with its text selected.
HWND CreateLabelEdit(HWND owner, const std::u16string& text, const RECT& rect, HFONT font);

// The views' own scroll bars (the list and tree views). `total` units of content of which `page` fit:
// the bar `bar` (SB_VERT or SB_HORZ) shows only while the content passes the page (its style bit set
// or cleared), with the range 0 .. total - 1; the answer is `position` kept within it.
int FitScrollBar(HWND window, int bar, int total, int page, int position);
// The position a WM_VSCROLL or WM_HSCROLL (its wParam) asks for on `bar`, a line being `line` units
// and a page `page`; -1 for SB_ENDSCROLL and the codes that move nothing.
int ScrollRequest(HWND window, int bar, WPARAM wParam, int line, int page);

// WM_SETFONT's font of any control, for the dialog manager (held in the control's state).
struct Common {
    HFONT font{};
};

} // namespace Velmora::Controls
