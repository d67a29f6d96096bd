/*
 * Draws a flat menu bar as a strip of owner-painted title buttons, each tied to a popup built from
 * a menu resource. The strip base owns the child windows, lays them out and passes commands on;
 * the menu bar adds titles, colours, keyboard handling and the open-menu state. Buttons don't open
 * menus themselves: a press posts a message to the bar, and the bar runs the popup from its own
 * handler. Popup tracking handles messages while it waits, so the bar can be re-entered, switched
 * to another title or released before tracking returns. m_current (selected title), m_openButton
 * and m_menuOpen must therefore change in a fixed order, and -1 in m_current means no title.
 */
#include "ReelcraftShell/FlatMenuBar.h"

#include "ReelcraftShell/FlatPopupMenu.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Menus.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <cwctype>

namespace Velmora {

namespace {

// The brush lives only for this call, so frequent repaints don't pile up GDI handles.
void BarFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// A name that is already registered counts as success, so this can run before each window
// creation. The second lookup covers a registration that failed because the class exists.
bool BarWindowClass(const char16_t* name, UINT style) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(nullptr, name, &existing)) {
        return true;
    }
    WNDCLASSW windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = &AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass) != 0 || GetClassInfoExW(nullptr, name, &existing);
}

// Answers WM_PAINT with `paint` over the client area.
template <class Paint> void BarPaint(HWND window, Paint paint) {
    // BeginPaint also validates the update region; without the BeginPaint and EndPaint pair
    // WM_PAINT would keep coming back. `paint` gets the whole client area, not just the damaged
    // part.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    paint(dc, CRect(client));
    EndPaint(window, &ps);
}

HWND BarMainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : HWND();
}

// The character after the first "&" of a title, upper-cased (0 for none).
char16_t BarMnemonic(const CString& title) {
    // "&File" gives 'F'. "File&" gives 0, because position 4 plus 1 equals the length 5 and
    // nothing follows the mark.
    const int amp = title.Find(u'&');
    if (amp < 0 || amp + 1 >= title.GetLength()) {
        return 0;
    }
    return static_cast<char16_t>(std::towupper(title[amp + 1]));
}

} // namespace

// ---- the strip ----

UIFlatToolbar::UIFlatToolbar() : m_background(GetSysColor(COLOR_MENU)) {}

// Destroying the window normally empties the entries through WM_DESTROY. The explicit call covers
// a strip without a window and does no harm on a list that is already empty.
UIFlatToolbar::~UIFlatToolbar() {
    if (m_hWnd) {
        DestroyWindow();
    }
    DestroyEntries();
}

// A window set in m_commandWindow wins over the application's main window. The result is null when
// neither exists.
HWND UIFlatToolbar::CommandTarget() const {
    return m_commandWindow ? m_commandWindow : BarMainWindow();
}

BOOL UIFlatToolbar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND target = CommandTarget();
    // The strip must not forward to itself: the sent WM_COMMAND would land here again and recurse
    // without end.
    if (target && target != m_hWnd) {
        ::Velmora::SendMessageW(target, WM_COMMAND, wParam, lParam);
    }
    return TRUE;
}

// Takes ownership: the child must come from new and already have a window, since DestroyEntries
// deletes it. Without a rect the child's client size is used. Returns 0, with nothing added, for a
// null or windowless child.
int UIFlatToolbar::AddChild(CWnd* child, const RECT* rect) {
    if (!child || !child->GetSafeHwnd()) {
        return 0;
    }
    if (::Velmora::GetParent(child->GetSafeHwnd()) != m_hWnd) {
        ::Velmora::SetParent(child->GetSafeHwnd(), m_hWnd);
    }
    Entry entry;
    entry.child = child;
    if (rect) {
        entry.rect = *rect;
    } else {
        child->GetClientRect(&entry.rect);
    }
    m_entries.push_back(entry);
    // m_nextX sums up the width needed, counting a 2 pixel gap after each child; LayoutChildren
    // uses it as the strip's minimum width, so it has to grow first.
    m_nextX += entry.rect.Width() + 2;
    LayoutChildren();
    return 1;
}

// Places the children left to right and centres them vertically. In a strip 24 high, children of
// 40x18 and 50x18 go to x 2 and 44 (2 + 40 + 2), both at y 3. Only the size of the stored rect is
// read and it survives the rewrite, so repeated layouts give the same result.
void UIFlatToolbar::LayoutChildren() {
    CRect client;
    GetClientRect(&client);
    m_height = client.Height();
    SetWindowPos(nullptr, 0, 0, std::max<int>(client.Width(), m_nextX), m_height, SWP_NOZORDER | SWP_NOACTIVATE);
    int x = 2;
    for (auto& entry : m_entries) {
        const int width = entry.rect.Width();
        const int height = entry.rect.Height();
        const int y = (m_height - height) / 2;
        entry.rect = CRect(x, y, x + width, y + height);
        if (entry.child->GetSafeHwnd()) {
            entry.child->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        x += width + 2;
    }
}

// The list is swapped out first, so messages that arrive while windows are being destroyed see an
// empty strip instead of half-deleted entries. Each entry's popup goes before its button.
void UIFlatToolbar::DestroyEntries() {
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (auto& entry : entries) {
        if (entry.menu) {
            FlatMenuRegistry::GetInstance()->DestroyMenu(entry.menu);
        }
        if (entry.child) {
            if (entry.child->GetSafeHwnd()) {
                entry.child->DestroyWindow();
            }
            delete entry.child;
        }
    }
    m_nextX = 4;
}

// Turns the IME off while the strip or one of its buttons has focus, so typed letters arrive as
// plain keys for the titles. Calls are counted and only the first one saves the IME state: a
// nested call, as from HandleMenuKey, takes the count from 1 to 2 and touches nothing. `strip`
// says that the strip itself got the focus, and only then is the previous focus window remembered.
void UIFlatToolbar::OnFocusGained(HWND lostBy, bool strip) {
    if (strip) {
        m_focusBefore = lostBy;
    }
    if (m_imeFocusCount++ > 0) {
        return;
    }
    m_imeContext = ImmGetContext(m_hWnd);
    if (m_imeContext) {
        ImmGetConversionStatus(m_imeContext, &m_imeConversion, &m_imeSentence);
        ImmSetConversionStatus(m_imeContext, 0, m_imeSentence);
        m_imeWasOpen = ImmGetOpenStatus(m_imeContext) != FALSE;
        if (m_imeWasOpen) {
            ImmSetOpenStatus(m_imeContext, FALSE);
        }
    }
}

// Counterpart of OnFocusGained; calls must pair up. Only the call that brings the count to 0
// restores the open status and conversion mode and releases the context. An unmatched call at
// count 0 is ignored.
void UIFlatToolbar::OnFocusLost(bool strip) {
    if (strip) {
        m_focusBefore = HWND();
    }
    if (m_imeFocusCount == 0 || --m_imeFocusCount > 0) {
        return;
    }
    if (m_imeContext) {
        if (m_imeWasOpen) {
            ImmSetOpenStatus(m_imeContext, TRUE);
        }
        ImmSetConversionStatus(m_imeContext, m_imeConversion, m_imeSentence);
        ImmReleaseContext(m_hWnd, m_imeContext);
        m_imeContext = HIMC();
    }
}

void UIFlatToolbar::PaintStrip(HDC dc, const CRect& client) {
    BarFill(dc, client, m_background);
}

LRESULT UIFlatToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Reporting the background as erased avoids flicker; WM_PAINT fills the whole client area
    // anyway.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        BarPaint(m_hWnd, [this](HDC dc, const CRect& client) { PaintStrip(dc, client); });
        return 0;
    case WM_SETFOCUS:
        OnFocusGained(HWND(static_cast<uint32_t>(wParam)), true);
        return 0;
    case WM_KILLFOCUS:
        OnFocusLost(true);
        return 0;
    case WM_DESTROY:
        // Runs while the strip's window still exists, before the system destroys the child
        // windows, so each child is taken down and deleted by its owner.
        DestroyEntries();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- a button ----

UIFlatToolbarChild::UIFlatToolbarChild() = default;

UIFlatToolbarChild::~UIFlatToolbarChild() {
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL UIFlatToolbarChild::CreateButton(const char16_t* className, const char16_t* title, const RECT& rect, CWnd* parent,
                                      UINT id) {
    if (!BarWindowClass(className, 0)) {
        return FALSE;
    }
    return CreateEx(0, className, title, WS_CHILD | WS_VISIBLE, rect, parent, id, nullptr);
}

// Takes client coordinates. PtInRect leaves out the right and bottom edges: in a button 40 wide, x
// 39 is inside and 40 is not.
bool UIFlatToolbarChild::IsInside(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) != FALSE;
}

void UIFlatToolbarChild::SetState(int state) {
    if (m_state == state) {
        return;
    }
    m_state = state;
    if (m_hWnd) {
        Invalidate(FALSE);
    }
}

// Clears `remove` before setting `add`, so a bit in both ends up set. Only bits that really
// changed have an effect. Disabled overrides the other states; otherwise a button without the
// pointer over it falls back to normal, while one under the pointer keeps its state unless it was
// disabled.
void UIFlatToolbarChild::ModifyFlags(DWORD remove, DWORD add) {
    const DWORD before = m_flags;
    m_flags = (m_flags & ~remove) | add;
    const DWORD changed = before ^ m_flags;
    if ((changed & (kFlagMenuOpen | kFlagNotifiesBar | kFlagHeld | kFlagDisabled)) != 0) {
        if ((m_flags & kFlagDisabled) != 0) {
            SetState(kDisabled);
        } else if (m_hWnd) {
            POINT cursor{};
            GetCursorPos(&cursor);
            CRect window;
            GetWindowRect(&window);
            if (!window.PtInRect(cursor)) {
                SetState(kNormal);
            } else if (m_state == kDisabled) {
                SetState(kNormal);
            }
        }
    }
    if ((changed & kFlagSelected) != 0) {
        SetState((m_flags & kFlagDisabled) != 0 ? kDisabled : kNormal);
        // SetState returns early when the state is already normal, yet a title paints differently
        // when selected, so the repaint is requested explicitly.
        if (m_hWnd) {
            Invalidate(FALSE);
        }
    }
}

void UIFlatToolbarChild::OnMenuOpened() {}
void UIFlatToolbarChild::OnMenuClosed() {}

void UIFlatToolbarChild::PaintButton(HDC, const CRect&) {}

// Runs the button's state machine. The coordinates are decoded as signed values because, with the
// mouse captured, the pointer can be left of or above the button.
LRESULT UIFlatToolbarChild::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const bool usable = (m_flags & kFlagDisabled) == 0;
    const HWND self = m_hWnd;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        BarPaint(m_hWnd, [this](HDC dc, const CRect& client) { PaintButton(dc, client); });
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!usable) {
            return 0;
        }
        // Only the press that starts a capture acts. A further press while captured neither
        // changes the state nor posts again.
        if (::Velmora::GetCapture() != m_hWnd) {
            if (!IsInside(point)) {
                SetState(kNormal);
                return 0;
            }
            SetState(kPressed);
            SetCapture();
            // A press on a title whose menu is open closes it, otherwise it opens. Both are
            // posted, not sent: OpenMenu stays in the popup's tracking until the menu ends, and
            // this mouse handler has to return first.
            if ((m_flags & kFlagNotifiesBar) != 0) {
                const HWND parent = ::Velmora::GetParent(m_hWnd);
                if ((m_flags & kFlagMenuOpen) != 0) {
                    ::Velmora::PostMessageW(parent, UIFlatToolbarMenu::kCloseMessage, 0, 0);
                } else {
                    ::Velmora::PostMessageW(parent, UIFlatToolbarMenu::kOpenMessage, 1,
                                            static_cast<LPARAM>(m_hWnd.Value()));
                }
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (!usable) {
            return 0;
        }
        if (::Velmora::GetCapture() == m_hWnd) {
            ReleaseCapture();
        }
        // Releasing outside the button cancels the click. Inside, WM_COMMAND carries 0 as the id
        // and the button's handle in lParam, so a receiver has to tell buttons apart by handle.
        if (IsInside(point)) {
            SetState(kHot);
            const HWND target = m_commandWindow ? m_commandWindow : ::Velmora::GetParent(m_hWnd);
            ::Velmora::PostMessageW(target, WM_COMMAND, 0, static_cast<LPARAM>(m_hWnd.Value()));
        } else {
            SetState((m_flags & kFlagHeld) != 0 ? kPressed : kNormal);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!usable) {
            return 0;
        }
        // While captured, the button looks pressed when the pointer is inside or the button is
        // held, and hot when it has been dragged out.
        if (::Velmora::GetCapture() == m_hWnd) {
            SetState(IsInside(point) || (m_flags & kFlagHeld) != 0 ? kPressed : kHot);
        } else if (!IsInside(point)) {
            SetState(kNormal);
        } else {
            // The state before hovering is kept so that WM_MOUSELEAVE can put it back. Saving it
            // only on the change to hot keeps later moves from overwriting it with hot itself.
            if (m_state != kHot) {
                m_savedState = m_state;
                SetState(kHot);
            }
            // TrackMouseEvent delivers a single WM_MOUSELEAVE per request. m_tracking avoids
            // asking again on each move and is cleared on leave, so the next hover asks anew.
            if (!m_tracking) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof track;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = m_hWnd;
                m_tracking = TrackMouseEvent(&track) != FALSE;
            }
        }
        return 0;
    case WM_MOUSELEAVE:
        m_tracking = false;
        if (usable && (m_flags & kFlagHeld) == 0) {
            SetState(m_savedState);
        }
        return 0;
    case WM_KEYDOWN:
    // Keys go on to the parent, so the menu bar handles them even when a button has the focus.
    case WM_SYSKEYDOWN:
        ::Velmora::PostMessageW(::Velmora::GetParent(m_hWnd), message, wParam, lParam);
        return 0;
    case WM_SETFOCUS:
        // The cast gives null when the parent isn't a strip, and the focus count is then left
        // alone.
        if (auto* bar = dynamic_cast<UIFlatToolbar*>(CWnd::FromHandlePermanent(::Velmora::GetParent(m_hWnd)))) {
            bar->OnFocusGained(HWND(), false);
        }
        return 0;
    case WM_KILLFOCUS:
        m_savedState = m_state;
        SetState(kNormal);
        if (auto* bar = dynamic_cast<UIFlatToolbar*>(CWnd::FromHandlePermanent(::Velmora::GetParent(m_hWnd)))) {
            bar->OnFocusLost(false);
        }
        return 0;
    case WM_DESTROY:
        // A window must not go away while it still holds the mouse capture.
        if (::Velmora::GetCapture() == self) {
            ReleaseCapture();
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- a title button ----

UIFlatToolbarChildMenu::UIFlatToolbarChildMenu() {
    // This flag makes a press post the open or close message to the bar.
    m_flags = kFlagNotifiesBar;
}

BOOL UIFlatToolbarChildMenu::Create(const char16_t* title, const RECT& rect, UIFlatToolbarMenu* bar, UINT id) {
    // Set before the window is created, because PaintButton draws nothing without a bar.
    m_bar = bar;
    return CreateButton(kClassName, title, rect, bar, id);
}

void UIFlatToolbarChildMenu::OnMenuOpened() {
    // ModifyFlags drops the state to normal when the pointer is elsewhere, as when a key opened
    // the menu, so hot has to be set after it.
    ModifyFlags(0, kFlagHeld | kFlagMenuOpen);
    SetState(kHot);
}

void UIFlatToolbarChildMenu::OnMenuClosed() {
    ModifyFlags(kFlagHeld | kFlagMenuOpen, 0);
}

// A normal title takes the strip's own background and blends in; a selected one borrows the hot
// colours. Pressed or open titles shift their text by one pixel right and down. DrawTextW turns
// the "&" in the title into an underline.
void UIFlatToolbarChildMenu::PaintButton(HDC dc, const CRect& client) {
    if (!m_bar) {
        return;
    }
    int state = m_state;
    COLORREF background = state == kNormal ? m_bar->GetBackgroundColor() : m_bar->GetStateBackground(state);
    COLORREF text = m_bar->GetTextColor(state);
    if ((m_flags & kFlagSelected) != 0 && state == kNormal) {
        background = m_bar->GetStateBackground(kHot);
        text = m_bar->GetTextColor(kHot);
    }
    BarFill(dc, client, background);
    CString title;
    GetWindowText(title);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(m_bar->GetBarFont()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    CRect place = client;
    if (state == kPressed || (m_flags & kFlagMenuOpen) != 0) {
        place.OffsetRect(1, 1);
    }
    DrawTextW(dc, title.GetString(), title.GetLength(), &place, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The font belongs to the bar, and GDI can't delete a font that is still selected into a
    // device context.
    SelectObject(dc, old);
}

// ---- the menu bar ----

UIFlatToolbarMenu::UIFlatToolbarMenu()
    : m_text{GetSysColor(COLOR_MENUTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT),
             GetSysColor(COLOR_GRAYTEXT)},
      m_back{GetSysColor(COLOR_MENU), GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT),
             GetSysColor(COLOR_MENU)},
      m_other{GetSysColor(COLOR_MENU), GetSysColor(COLOR_MENU), GetSysColor(COLOR_MENU)},
      m_bottomLine(GetSysColor(COLOR_MENU)) {
    NONCLIENTMETRICSW metrics{};
    // SystemParametersInfoW relies on cbSize to know which layout of the structure it gets.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_font = CreateFontIndirectW(&metrics.lfMenuFont);
}

// The window is destroyed here and not left to the base destructor, because only at this level
// does WM_DESTROY still reach this class's WindowProc. The popups built from m_loaded go before
// m_loaded, and the buttons before the font they draw with.
UIFlatToolbarMenu::~UIFlatToolbarMenu() {
    if (m_hWnd) {
        DestroyWindow();
    }
    DestroyEntries();
    if (m_loaded) {
        ::Velmora::DestroyMenu(m_loaded);
    }
    DeleteObject(HGDIOBJ(m_font));
}

BOOL UIFlatToolbarMenu::Create(const RECT& rect, CWnd* parent, UINT id) {
    if (!BarWindowClass(kClassName, CS_HREDRAW | CS_VREDRAW)) {
        return FALSE;
    }
    // WS_CLIPCHILDREN keeps the strip's background fill from painting over the title buttons.
    return CreateEx(0, kClassName, u"UIFlatToolbarMenu Window", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    rect, parent, id, nullptr);
}

// Ends the bar's life, so it must have been created with new and must not be used afterwards.
// While OpenMenu is still on the stack only the window is destroyed; the outermost OpenMenu
// deletes the object once tracking has returned.
void UIFlatToolbarMenu::Release() {
    if (m_handlerDepth > 0) {
        m_deleteWhenIdle = true;
        if (m_hWnd) {
            DestroyWindow();
        }
        return;
    }
    delete this;
}

// Reads 4, 4 and 3 colours from the arrays. background[0] also becomes the strip's own fill, and
// the child windows are redrawn because the titles paint with the bar's colours.
void UIFlatToolbarMenu::SetColors(const COLORREF text[4], const COLORREF background[4], const COLORREF other[3],
                                  COLORREF bottomLine) {
    std::copy_n(text, 4, m_text);
    std::copy_n(background, 4, m_back);
    std::copy_n(other, 3, m_other);
    m_bottomLine = bottomLine;
    SetBackgroundColor(background[0]);
    if (m_hWnd) {
        RedrawWindow(m_hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

// Makes one button per top-level item of the resource. An item without a submenu still gets a
// title, with a null popup.
int UIFlatToolbarMenu::LoadMenu(UINT resourceId) {
    if (m_loaded) {
        ::Velmora::DestroyMenu(m_loaded);
        m_loaded = HMENU();
    }
    m_loaded = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(resourceId)));
    if (!m_loaded) {
        return 0;
    }
    HDC dc = ::Velmora::GetDC(m_hWnd);
    // The titles have to be measured with the font that PaintButton later draws them in.
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(m_font));
    const int count = GetMenuItemCount(m_loaded);
    for (int position = 0; position < count; ++position) {
        char16_t text[1025] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 1025;
        // Items without text, such as separators, get no button, so an entry's index can be lower
        // than its position in the resource.
        if (!GetMenuItemInfoW(m_loaded, static_cast<UINT>(position), TRUE, &info) || text[0] == 0) {
            continue;
        }
        FlatPopupMenu* menu =
            info.hSubMenu ? FlatMenuRegistry::GetInstance()->BuildFromHandle(info.hSubMenu, 16) : nullptr;
        RECT extent{0, 0, 0, 0};
        // DT_CALCRECT only measures. A text of 30x15 gives a button of 38x19, from the 8 and 4
        // pixels of padding.
        DrawTextW(dc, text, -1, &extent, DT_SINGLELINE | DT_CALCRECT);
        const CRect rect(0, 0, extent.right - extent.left + 8, extent.bottom - extent.top + 4);
        auto* button = new UIFlatToolbarChildMenu();
        if (!button->Create(text, rect, this, 0)) {
            delete button;
            if (menu) {
                FlatMenuRegistry::GetInstance()->DestroyMenu(menu);
            }
            continue;
        }
        AddChild(button, &rect);
        // AddChild appends at the end, so back() is this button's entry. From here on
        // DestroyEntries frees the popup.
        m_entries.back().menu = menu;
    }
    SelectObject(dc, old);
    ::Velmora::ReleaseDC(m_hWnd, dc);
    return 0;
}

// Any index out of range gives null, so callers can pass m_current even when it is -1.
UIFlatToolbarChildMenu* UIFlatToolbarMenu::GetButton(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return dynamic_cast<UIFlatToolbarChildMenu*>(m_entries[static_cast<size_t>(index)].child);
}

int UIFlatToolbarMenu::IndexOf(HWND button) const {
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].child && m_entries[index].child->GetSafeHwnd() == button) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void UIFlatToolbarMenu::RepaintButtons() {
    for (const auto& entry : m_entries) {
        if (entry.child && entry.child->GetSafeHwnd()) {
            entry.child->Invalidate(FALSE);
        }
    }
    Invalidate(FALSE);
}

// The handle is copied and cleared before the focus moves, because SetFocus triggers WM_KILLFOCUS
// on the strip, which changes m_focusBefore too. A window destroyed in the meantime is skipped.
void UIFlatToolbarMenu::ReturnFocus() {
    const HWND before = m_focusBefore;
    m_focusBefore = HWND();
    if (before && IsWindow(before)) {
        ::Velmora::SetFocus(before);
    }
}

// Finds the popup through m_current, so callers must not change m_current until this has returned.
// It leaves m_current as it is, which lets OpenMenu keep the title selected after Escape. Calling
// it with nothing open is allowed.
void UIFlatToolbarMenu::CloseMenu() {
    m_menuOpen = false;
    UIFlatToolbarChildMenu* open = m_openButton;
    if (open) {
        open->OnMenuClosed();
    }
    if (m_current >= 0 && m_current < static_cast<int>(m_entries.size())) {
        if (open) {
            open->ModifyFlags(UIFlatToolbarChild::kFlagSelected, 0);
        }
        FlatPopupMenu* menu = m_entries[static_cast<size_t>(m_current)].menu;
        if (menu && menu->GetSafeHwnd()) {
            menu->CloseChain();
        }
    }
    m_openButton = nullptr;
}

// Shows the popup of a title and returns only when tracking ends. `flags` tells how it was opened:
// a mouse press posts 1, the keys use 2 and sliding uses 0. A null button, or one not in this bar,
// is ignored.
void UIFlatToolbarMenu::OpenMenu(WPARAM flags, UIFlatToolbarChildMenu* button) {
    const int index = button ? IndexOf(button->GetSafeHwnd()) : -1;
    if (index < 0) {
        return;
    }
    if (m_menuOpen) {
        for (auto& entry : m_entries) {
            if (entry.menu && entry.menu->GetSafeHwnd()) {
                entry.menu->CloseChain();
            }
        }
    }
    for (auto& entry : m_entries) {
        if (entry.child != button) {
            // The cast is unchecked, so each child added to this bar has to derive from
            // UIFlatToolbarChild.
            static_cast<UIFlatToolbarChild*>(entry.child)->ModifyFlags(UIFlatToolbarChild::kFlagSelected, 0);
        }
    }
    m_menuOpen = true;
    m_openButton = button;
    button->OnMenuOpened();
    m_current = index;
    // Numbers this opening. If it is 5 and sliding opens another title during tracking, that one
    // becomes 6; when the first call resumes it sees the mismatch and leaves, since its cleanup
    // would close the newer menu.
    const unsigned serial = ++m_openSerial;
    FlatPopupMenu* menu = m_entries[static_cast<size_t>(index)].menu;
    if (!menu) {
        CloseMenu();
        return;
    }
    CRect place;
    button->GetWindowRect(&place);
    // The depth tells Release that a call is still using the object.
    ++m_handlerDepth;
    const UINT chosen = menu->TrackPopupMenuUpdated(place.left, place.bottom, m_hWnd, TRUE, FALSE,
                                                    (flags & 2) != 0, (flags & 1) != 0);
    --m_handlerDepth;
    // Checked before any other member, as Release may have been called during tracking. With
    // nested calls the inner one returns at depth 1 without deleting, and the outer one deletes at
    // 0.
    if (m_deleteWhenIdle) {
        if (m_handlerDepth == 0) {
            delete this;
        }
        return;
    }
    if (serial != m_openSerial || !m_hWnd) {
        // Another menu opened meanwhile (sliding, Left or Right): it goes on from here.
        return;
    }
    // The popup may have been destroyed during tracking, so the registry is asked before the
    // pointer is followed.
    const bool escaped = FlatMenuRegistry::GetInstance()->IsRegistered(menu) && menu->WasClosedByEscape();
    CloseMenu();
    // After a choice the focus goes back first and the command is posted, so it runs once this
    // handler has finished. After Escape the title stays selected, ready for the arrow keys. Any
    // other ending leaves no title current.
    if (chosen != 0) {
        ReturnFocus();
        ::Velmora::PostMessageW(CommandTarget(), WM_COMMAND, chosen, 0);
        m_current = -1;
    } else if (escaped) {
        if (UIFlatToolbarChildMenu* current = GetButton(m_current)) {
            current->ModifyFlags(0, UIFlatToolbarChild::kFlagSelected);
        }
    } else {
        m_current = -1;
    }
    RepaintButtons();
}

void UIFlatToolbarMenu::Slide(CPoint point) {
    // Step sets this to 1, so one slide message after a key press is dropped. Otherwise a pointer
    // resting on another title could undo the step.
    if (m_ignorePointer > 0) {
        --m_ignorePointer;
        return;
    }
    if (!m_menuOpen) {
        return;
    }
    POINT screen = point;
    ::Velmora::ClientToScreen(m_hWnd, &screen);
    const HWND under = WindowFromPoint(screen);
    if (!m_openButton || under == m_openButton->GetSafeHwnd()) {
        return;
    }
    // Only a title button of this same bar takes over; other windows, and titles of another bar,
    // leave the open menu alone.
    auto* next = dynamic_cast<UIFlatToolbarChildMenu*>(CWnd::FromHandlePermanent(under));
    if (!next || IndexOf(under) < 0) {
        return;
    }
    CloseMenu();
    OpenMenu(0, next);
}

void UIFlatToolbarMenu::Step(int step) {
    const int count = static_cast<int>(m_entries.size());
    if (count == 0) {
        return;
    }
    // Wraps at both ends: with 4 titles, 3 + 1 gives (3 + 1 + 4) % 4 = 0, and 0 - 1 gives 3.
    // Adding count keeps the value from going negative. With no current title, a forward step
    // starts at the first and a backward one at the last.
    const int index = m_current < 0 ? (step > 0 ? 0 : count - 1) : (m_current + step + count) % count;
    if (UIFlatToolbarChildMenu* old = GetButton(m_current)) {
        old->ModifyFlags(UIFlatToolbarChild::kFlagSelected, 0);
    }
    UIFlatToolbarChildMenu* button = GetButton(index);
    if (button) {
        button->ModifyFlags(0, UIFlatToolbarChild::kFlagSelected);
    }
    if (m_menuOpen && button) {
        m_ignorePointer = 1;
        CloseMenu();
        OpenMenu(2, button);
    } else {
        m_current = index;
    }
    RepaintButtons();
}

// Selects a title, and opens its menu if `open` is set. An index out of range, such as -1, closes
// and deselects everything and hands the focus back.
void UIFlatToolbarMenu::SelectTitle(int index, BOOL open) {
    // Saved now because CloseMenu clears m_menuOpen, and the open message below passes on whether
    // a menu was already showing.
    const bool wasOpen = m_menuOpen;
    if (index >= 0 && index < static_cast<int>(m_entries.size())) {
        if (m_menuOpen) {
            CloseMenu();
        }
        m_current = index;
        UIFlatToolbarChildMenu* button = GetButton(index);
        if (open && button) {
            ::Velmora::PostMessageW(m_hWnd, kOpenMessage, wasOpen ? 0 : 1, static_cast<LPARAM>(button->GetSafeHwnd().Value()));
        } else if (button) {
            button->ModifyFlags(0, UIFlatToolbarChild::kFlagSelected);
            // A title that is selected without opening needs the focus on the strip, so that the
            // following keys arrive here.
            if (::Velmora::GetFocus() != m_hWnd) {
                SetFocus();
            }
        }
    } else {
        if (m_menuOpen) {
            CloseMenu();
        }
        if (UIFlatToolbarChildMenu* button = GetButton(m_current)) {
            button->ModifyFlags(UIFlatToolbarChild::kFlagSelected, 0);
        }
        m_current = -1;
        ReturnFocus();
    }
    RepaintButtons();
}

// Handles a key for the titles and returns true when it moves to another title or opens a closed
// one. The focus calls at both ends hold the IME count above 0, so focus changes in between don't
// switch the IME back and forth.
bool UIFlatToolbarMenu::HandleMenuKey(UINT key, BOOL takeFocus) {
    OnFocusGained(m_focusBefore, false);
    const int count = static_cast<int>(m_entries.size());
    int index = m_current;
    bool open = false;
    // These keys count only while a title is selected with no menu open. With 3 titles, Left from
    // 0 gives (0 - 1 + 3) % 3 = 2.
    if (!m_menuOpen && m_current >= 0 && count > 0) {
        switch (key) {
        case VK_ESCAPE:
            index = -1;
            break;
        case VK_LEFT:
            index = (m_current - 1 + count) % count;
            break;
        case VK_RIGHT:
            index = (m_current + 1) % count;
            break;
        case VK_DOWN:
            open = true;
            break;
        default:
            break;
        }
    }
    // The virtual key code of a letter or digit equals its upper-case character, so the F key
    // matches "&File". A match replaces what the switch chose and asks to open the menu.
    const auto wanted = static_cast<char16_t>(std::towupper(static_cast<wint_t>(key)));
    for (int position = 0; position < count; ++position) {
        CString title;
        if (m_entries[static_cast<size_t>(position)].child) {
            m_entries[static_cast<size_t>(position)].child->GetWindowText(title);
        }
        if (wanted != 0 && BarMnemonic(title) == wanted) {
            index = position;
            open = true;
            break;
        }
    }
    // Down leaves the index unchanged, so it counts through the second condition.
    const bool result = index != m_current || (!m_menuOpen && open);
    if (result && takeFocus && ::Velmora::GetFocus() != m_hWnd) {
        SetFocus();
    }
    if (UIFlatToolbarChildMenu* old = GetButton(m_current)) {
        old->ModifyFlags(UIFlatToolbarChild::kFlagSelected, 0);
    }
    if (index >= 0 && result) {
        UIFlatToolbarChildMenu* button = GetButton(index);
        if (button) {
            button->ModifyFlags(0, UIFlatToolbarChild::kFlagSelected);
        }
        if (m_menuOpen) {
            CloseMenu();
        }
        // Set only after CloseMenu, which needs the old index to find the popup to close.
        m_current = index;
        if (open && button) {
            ::Velmora::PostMessageW(m_hWnd, kOpenMessage, 2, static_cast<LPARAM>(button->GetSafeHwnd().Value()));
        }
    } else if (index < 0) {
        if (m_menuOpen) {
            CloseMenu();
        }
        // Reached by Escape, and also by an unmatched key when no title was current.
        ReturnFocus();
        m_current = -1;
    } else if (UIFlatToolbarChildMenu* same = GetButton(m_current)) {
        // The key changed nothing, so the selection cleared above is put back.
        same->ModifyFlags(0, UIFlatToolbarChild::kFlagSelected);
    }
    RepaintButtons();
    OnFocusLost(false);
    return result;
}

// A frame window updates its menu items itself when it receives this message, so it is simply
// passed on.
void UIFlatToolbarMenu::OnInitMenuPopup(WPARAM wParam, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) {
        return;
    }
    if (dynamic_cast<CFrameWnd*>(main)) {
        main->SendMessage(WM_INITMENUPOPUP, wParam, lParam);
        return;
    }
    // A dialog: its update handlers set each item.
    const HMENU menu(static_cast<uint32_t>(wParam));
    CMenu* wrapper = CMenu::FromHandle(menu);
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const UINT id = GetMenuItemID(menu, position);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither
        // has a command to update.
        if (id == 0 || id == static_cast<UINT>(-1)) {
            continue;
        }
        CCmdUI update;
        update.m_nID = id;
        update.m_nIndex = static_cast<UINT>(position);
        update.m_nIndexMax = static_cast<UINT>(count);
        update.m_pMenu = wrapper;
        // FALSE leaves items without an update handler enabled.
        update.DoUpdate(main, FALSE);
    }
}

void UIFlatToolbarMenu::PaintStrip(HDC dc, const CRect& client) {
    CRect body = client;
    // Reserves the last pixel row for the bottom line: a client 24 high fills rows 0 to 22 and
    // draws the line in row 23. The max keeps the body from turning negative at height 0.
    body.bottom = std::max<LONG>(body.top, body.bottom - 1);
    BarFill(dc, body, GetBackgroundColor());
    BarFill(dc, CRect(client.left, body.bottom, client.right, client.bottom), m_bottomLine);
}

LRESULT UIFlatToolbarMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kOpenMessage:
        // The handle is looked up when the message arrives, not when it was posted. A button
        // destroyed in between gives null, which OpenMenu ignores.
        OpenMenu(wParam, dynamic_cast<UIFlatToolbarChildMenu*>(
                             CWnd::FromHandlePermanent(HWND(static_cast<uint32_t>(lParam)))));
        return 0;
    case kCloseMessage:
        CloseMenu();
        RepaintButtons();
        return 0;
    case kSlideMessage:
        Slide(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case kNextMessage:
        Step(1);
        return 0;
    case kPreviousMessage:
        Step(-1);
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HandleMenuKey(static_cast<UINT>(wParam), TRUE);
        return 0;
    case WM_DESTROY:
        // The buttons go with the window: nothing may point at them afterwards.
        m_menuOpen = false;
        m_openButton = nullptr;
        m_current = -1;
        break;
    default:
        break;
    }
    return UIFlatToolbar::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
