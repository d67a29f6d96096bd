/*
 * Holds the cells of an item view and drives its tool tip. Window messages arrive in WindowProc,
 * which lets the base class handle creation, sizing and destruction first and then calls the
 * virtual hooks, such as Layout and OnTipText, that have empty bodies here for derived views to
 * fill. The tip runs in a loop: PreTranslateMessage relays the mouse to it, the tip asks for its
 * text by notification, and the rectangle stored with that answer steers the next relay. The view
 * owns its cells and deletes them in Refresh or in the destructor.
 */
#include "controls/UIItemViewWnd.h"

#include "controls/PKRControlSupport.h"
#include "controls/PKRUIFonts.h"
#include "controls/UIListCell.h"
#include "sources/PKRPath.h"
#include "sources/PKRUrl.h"

#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>

namespace Velmora {

// Needs a non-null cell. When the conversion leaves the path empty, the URL itself is returned, so
// the result is empty only if the URL is too.
std::u16string UIItemViewWnd::CellPath(const UIListCell* cell) {
    std::u16string path;
    PKRUrlToPath(path, cell->m_url.c_str());
    return path.empty() ? cell->m_url : path;
}

UIItemViewWnd::UIItemViewWnd(COLORREF background, SIZE cellSize, int leftMargin, int topMargin,
                             int rightMargin)
    : m_background(background), m_cellSize(cellSize), m_leftMargin(leftMargin), m_topMargin(topMargin),
      m_rightMargin(rightMargin) {}

// The cells are plain owning pointers, so a cell placed in m_cells must not be deleted elsewhere.
UIItemViewWnd::~UIItemViewWnd() {
    if (m_tip.GetSafeHwnd()) {
        m_tip.DestroyWindow();
    }
    for (UIListCell* cell : m_cells) {
        delete cell;
    }
    m_cells.clear();
}

BOOL UIItemViewWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
    // CS_DBLCLKS is what makes Windows send double-click messages to this window; without it a
    // second click arrives as another button-down.
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, kWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        rect, parent, id);
}

// Survivors are collected in a second vector, which keeps their display order and avoids erasing
// while iterating. The flag is ignored here, and no layout is run, so a caller has to arrange the
// remaining cells itself.
void UIItemViewWnd::Refresh(bool) {
    std::vector<UIListCell*> kept;
    for (UIListCell* cell : m_cells) {
        const std::u16string path = CellPath(cell);
        if (!path.empty() && PKRDirectoryExists(path.c_str())) {
            kept.push_back(cell);
            continue;
        }
        // The pressed and anchor cells are borrowed pointers into m_cells; they are cleared before
        // the delete so that neither outlives its cell.
        if (m_pressed == cell) {
            m_pressed = nullptr;
        }
        if (m_anchor == cell) {
            m_anchor = nullptr;
        }
        delete cell;
    }
    m_cells.swap(kept);
}

// Only stores the size; nothing is laid out or redrawn until something else asks for it.
void UIItemViewWnd::SetCellSize(int width, int height) {
    m_cellSize = SIZE{width, height};
}

void UIItemViewWnd::OnCellClicked(UIListCell*, UINT) {}

void UIItemViewWnd::Layout() {}

void UIItemViewWnd::OnTipText(POINT, std::u16string* text, RECT* textRect) {
    text->clear();
    *textRect = RECT{};
}

void UIItemViewWnd::OnTipShow() {}

void UIItemViewWnd::OnTipPop() {}

void UIItemViewWnd::UpdateToolRect() {
    PKRCoverClientWithTip(m_tip, this, kToolId);
}

BOOL UIItemViewWnd::PreTranslateMessage(MSG* message) {
    // m_tipText is kept in content coordinates, so the relay gets the scroll position along with
    // it to compare it with the mouse.
    const CPoint scroll = GetScrollPosition();
    PKRRelayMouseToTip(m_tip, message, HWND(), m_tipText, POINT{scroll.x, scroll.y});
    return UIDropScrollWnd::PreTranslateMessage(message);
}

LRESULT UIItemViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = UIDropScrollWnd::WindowProc(message, wParam, lParam);
        // A result of -1 means creation failed, so neither the scroll sizes nor the tip are set
        // up.
        if (result == -1) {
            return result;
        }
        RECT client{};
        GetClientRect(&client);
        SetScrollSizes(MM_TEXT, SIZE{client.right, client.bottom});
        // m_toolTips is read only at this point, so SetToolTips must come before Create to have an
        // effect.
        if (m_toolTips && m_tip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
            m_tip.ModifyStyleEx(0, WS_EX_TOOLWINDOW);
            m_tip.SendMessage(
                WM_SETFONT, static_cast<WPARAM>(HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()).Value()));
            // LPSTR_TEXTCALLBACKW makes the tip ask for its text through TTN_GETDISPINFOW each
            // time instead of storing a fixed string.
            m_tip.AddTool(this, LPSTR_TEXTCALLBACKW, &client, kToolId);
            m_tip.SetDelayTime(TTDT_INITIAL, kTipInitialDelay);
        }
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = UIDropScrollWnd::WindowProc(message, wParam, lParam);
        // The base handles the new size first, then the cells are laid out, and the tip's tool
        // area is stretched over the new client area last.
        Layout();
        UpdateToolRect();
        return result;
    }
    case WM_ERASEBKGND:
        // Non-zero tells Windows the background is dealt with, so nothing is erased before
        // painting, which avoids flicker.
        return 1;
    case kEnableMessage: {
        m_enabled = static_cast<int>(wParam);
        for (HWND child = ::Velmora::GetWindow(GetSafeHwnd(), GW_CHILD); child;
             child = ::Velmora::GetWindow(child, GW_HWNDNEXT)) {
            SendMessageW(child, kEnableMessage, wParam, 0);
        }
        return 1;
    }
    case kThumbnailFailedMessage:
        return 1;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || !m_tip.GetSafeHwnd() || header->hwndFrom != m_tip.GetSafeHwnd()) {
            break;
        }
        if (header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            RECT textRect{};
            // The answer goes into a member, not a local, because the tip reads the text through
            // lpszText after this handler has returned.
            OnTipText(cursor, &m_tipBuffer, &textRect);
            const CPoint scroll = GetScrollPosition();
            // One rectangle is kept in two forms: content coordinates for the mouse relay and
            // screen coordinates for placing the tip. With the view scrolled down by 300, a text
            // top of 20 in the client area is stored as 320.
            m_tipText = textRect;
            OffsetRect(&m_tipText, scroll.x, scroll.y);
            m_tipScreenText = textRect;
            ClientToScreen(&m_tipScreenText);
            info->lpszText = m_tipBuffer.empty() ? nullptr : m_tipBuffer.data();
            return 0;
        }
        if (header->code == TTN_SHOW) {
            m_tipShown = true;
            OnTipShow();
            if (m_tipPlacement && !IsRectEmpty(&m_tipScreenText)) {
                m_tip.SetWindowPos(nullptr, m_tipScreenText.left - 3, m_tipScreenText.top - 2, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                // Returning non-zero from TTN_SHOW tells the tip that its position has been set;
                // with 0 it would move to its default place.
                return 1;
            }
            return 0;
        }
        if (header->code == TTN_POP) {
            m_tipShown = false;
            OnTipPop();
            return 0;
        }
        break;
    }
    case WM_DESTROY: {
        const LRESULT result = UIDropScrollWnd::WindowProc(message, wParam, lParam);
        m_pressed = nullptr;
        return result;
    }
    default:
        break;
    }
    return UIDropScrollWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
