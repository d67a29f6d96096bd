/*
 * Draws a row of column titles and turns mouse input on it into width, sort and double-click
 * notices for the parent window. Columns, their hover and pressed states, the sort column and the
 * direction live in a UIColumnModel, which also keeps a list of windows that Broadcast sends
 * messages to. Mouse messages go through WindowProc to the button, move and timer handlers, which
 * change the model, invalidate and then notify the parent. A press on a divider becomes a resize
 * once the pointer moves with the button down or the double-click time runs out. Painting runs
 * front to back, with finished areas cut out of the clip region.
 */
#include "controls/UIColumnHeader.h"

#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRUIFonts.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>

namespace Velmora {

IMPLEMENT_DYNAMIC(UIColumnHeader, CWnd)

namespace {

COLORREF HeaderSchemeColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

void FillHeaderRect(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// A ring one pixel wide around `inner` (already excluded), filled and then excluded itself.
void FillHeaderRing(HDC dc, RECT& inner, COLORREF colour) {
    InflateRect(&inner, 1, 1);
    FillHeaderRect(dc, inner, colour);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
}

void SetHeaderCursor(const char16_t* cursor) {
    SetCursor(LoadCursorW(nullptr, cursor));
}

} // namespace

// Drops the registered windows together with the columns, so Broadcast reaches nobody until a
// window is added again.
void UIColumnModel::Clear() {
    m_columns.clear();
    m_windows.clear();
}

// An index outside the list gives 0, and SetColumnWidth ignores one, so a caller may pass -1 for
// no column.
int UIColumnModel::GetColumnWidth(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_columns.size()
               ? m_columns[static_cast<size_t>(index)].width
               : 0;
}

void UIColumnModel::SetColumnWidth(int index, int width) {
    if (index >= 0 && static_cast<size_t>(index) < m_columns.size()) {
        m_columns[static_cast<size_t>(index)].width = width;
    }
}

int UIColumnModel::GetTotalWidth() const {
    int total = 0;
    for (const auto& column : m_columns) {
        total += column.width;
    }
    return total;
}

// A window already listed is not added twice, so one broadcast reaches it once.
void UIColumnModel::AddWindow(HWND window) {
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) {
        m_windows.push_back(window);
    }
}

void UIColumnModel::RemoveWindow(HWND window) {
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end()) {
        m_windows.erase(found);
    }
}

void UIColumnModel::Broadcast(UINT message, WPARAM wParam, LPARAM lParam) const {
    // A window may leave the list while it handles the message.
    const std::vector<HWND> windows = m_windows;
    for (HWND window : windows) {
        SendMessageW(window, message, wParam, lParam);
    }
}

// The face and ring colours are read once here and indexed by column state: normal, hot, pushed.
// The model is used through the given pointer until the window is gone, since WM_DESTROY still
// calls into it, so it must outlive the header.
UIColumnHeader::UIColumnHeader(UIColumnModel* model)
    : m_model(model), m_faceColours{HeaderSchemeColour(u"CR_HEADER_COLOR_INNER_NORMAL"),
                                    HeaderSchemeColour(u"CR_HEADER_COLOR_INNER_HOT"),
                                    HeaderSchemeColour(u"CR_HEADER_COLOR_INNER_PUSH")},
      m_innerColours{HeaderSchemeColour(u"CR_BASIC_WHITE"), HeaderSchemeColour(u"CR_BASIC_WHITE"),
                     HeaderSchemeColour(u"CR_BASIC_WHITE")},
      m_outerColours{HeaderSchemeColour(u"CR_FRAME_BK"), HeaderSchemeColour(u"CR_COLUMN_LINE"),
                     HeaderSchemeColour(u"CR_COLUMN_LINE")} {}

// The window is destroyed here, while messages still reach this class's WindowProc. By the time
// the base destructor runs, WM_DESTROY could no longer take the handle out of the model.
UIColumnHeader::~UIColumnHeader() {
    if (GetSafeHwnd() && IsWindow(GetSafeHwnd())) {
        DestroyWindow();
    }
}

BOOL UIColumnHeader::Create(const RECT& rect, CWnd* parent, UINT id) {
    // No class cursor: the header sets the arrow or the resize cursor itself as the pointer moves.
    const char16_t* windowClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr);
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and OnDoubleClick would never
    // run.
    return CWnd::Create(windowClass, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id);
}

HWND UIColumnHeader::ParentWindow() const {
    return ::Velmora::GetParent(GetSafeHwnd());
}

// Client coordinates, found by adding up the widths before the column and subtracting the scroll
// offset. With a scroll of 30 and widths 100 and 80, column 1 spans 70 to 150. The index must be
// below the column count.
RECT UIColumnHeader::ColumnRect(size_t index) const {
    RECT client{};
    ::Velmora::GetClientRect(GetSafeHwnd(), &client);
    int left = -m_scroll;
    for (size_t i = 0; i < index; ++i) {
        left += m_model->GetColumn(i).width;
    }
    return RECT{left, client.top, left + m_model->GetColumn(index).width, client.bottom};
}

int UIColumnHeader::HitTestColumn(POINT point) const {
    for (size_t index = 0; index < m_model->GetColumnCount(); ++index) {
        const RECT rect = ColumnRect(index);
        if (PtInRect(&rect, point)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int UIColumnHeader::HitTestDivider(POINT point) const {
    for (size_t index = 0; index < m_model->GetColumnCount(); ++index) {
        const RECT rect = ColumnRect(index);
        // The grip is eight pixels wide: for a right edge at 100, x from 96 to 103. It reaches
        // into the next column, and where the grips of narrow columns overlap the lower index
        // wins.
        if (point.x >= rect.right - 4 && point.x <= rect.right + 3 && point.y >= rect.top &&
            point.y < rect.bottom) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Gives one column the state and puts the others back to normal; -1 resets them all. Only columns
// whose state changes are invalidated, so repeated mouse moves over one title cause no redraw.
void UIColumnHeader::SetColumnState(int index, uint32_t state) {
    for (size_t i = 0; i < m_model->GetColumnCount(); ++i) {
        UIHeaderColumn& column = m_model->GetColumn(i);
        const uint32_t wanted = static_cast<int>(i) == index ? state : UIHeaderColumn::kNormal;
        if (column.state != wanted) {
            column.state = wanted;
            const RECT rect = ColumnRect(i);
            ::Velmora::InvalidateRect(GetSafeHwnd(), &rect, FALSE);
        }
    }
}

void UIColumnHeader::DrawColumn(HDC dc, const RECT& rect, size_t index) {
    const UIHeaderColumn& column = m_model->GetColumn(index);
    // The state indexes the colour arrays below, so a larger value is capped at the pushed entry.
    const uint32_t state = std::min<uint32_t>(column.state, UIHeaderColumn::kPushed);
    const bool sorted = static_cast<int>(index) == m_model->GetSortColumn();
    if (sorted) {
        // Four one-pixel rows near the right edge: pointing down with the direction flag set, up
        // without it.
        const COLORREF mark = HeaderSchemeColour(u"CR_FRAME_BK");
        const int top = (rect.top + rect.bottom) / 2 - 2;
        for (int row = 0; row < 4; ++row) {
            RECT line{};
            // With a right edge of 100, the downward mark runs from x 87 to 93 in its first row
            // and narrows to x 90 in its fourth. The upward mark has the same rows in reverse.
            if (m_model->GetDirection() != 0) {
                line = RECT{rect.right - 13 + row, top + row, rect.right - 6 - row, top + row + 1};
            } else {
                line = RECT{rect.right - 10 - row, top + row, rect.right - 9 + row, top + row + 1};
            }
            FillHeaderRect(dc, line, mark);
            // Cutting the mark out of the clip region keeps the face fill and the title from
            // painting over it.
            ExcludeClipRect(dc, line.left, line.top, line.right, line.bottom);
        }
    }
    RECT face{rect.left + 2, rect.top + 1, rect.right - 1, rect.bottom - 2};
    FillHeaderRect(dc, face, m_faceColours[state]);

    // The saved state brackets the font and the clip to the face. Restoring it is needed before
    // the rings, which lie outside the face; the mark stays excluded because that was done before
    // the save.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, face.left, face.top, face.right, face.bottom);
    SelectObject(dc, HGDIOBJ(PKRUIFonts::GetInstance()->GetNormalFont()));
    SetTextColor(dc, HeaderSchemeColour(u"CR_BASIC_BLACK"));
    SetBkMode(dc, TRANSPARENT);
    const int mark = sorted ? 16 : 0;
    RECT text = face;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // Only the low four bits choose the alignment: 2 is right, 3 is centred, anything else is
    // left. For a sorted column ending at 100 the face ends at 99, so a right-aligned title stops
    // at 81, clear of the mark starting at 87.
    switch (column.format & 0x0F) {
    case 2:
        text.right -= 2 + mark;
        format |= DT_RIGHT;
        break;
    case 3:
        text.right -= mark;
        format |= DT_CENTER;
        break;
    default:
        text.left += 2;
        format |= DT_LEFT;
        break;
    }
    if (state == UIHeaderColumn::kPushed) {
        OffsetRect(&text, 1, 1);
    }
    DrawTextW(dc, column.title.c_str(), static_cast<int>(column.title.size()), &text, format);
    RestoreDC(dc, saved);

    ExcludeClipRect(dc, face.left, face.top, face.right, face.bottom);
    // Each ring grows the rectangle by one pixel. For a column from 0 to 100 the face is 2 to 99,
    // the first ring reaches 1 to 100 and the second 0 to 101. The second therefore also draws the
    // first pixel column of the next title, which is then clipped out for that title's own ring.
    FillHeaderRing(dc, face, m_innerColours[state]);
    FillHeaderRing(dc, face, m_outerColours[state]);
}

void UIColumnHeader::Paint(HDC dc) {
    for (size_t index = 0; index < m_model->GetColumnCount(); ++index) {
        const RECT rect = ColumnRect(index);
        DrawColumn(dc, rect, index);
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    RECT client{};
    ::Velmora::GetClientRect(GetSafeHwnd(), &client);
    // Comes last: with the columns excluded, the fill touches just the area they leave free.
    FillHeaderRect(dc, client, HeaderSchemeColour(u"CR_HEADER_COLOR_BK"));
}

// A zero m_clickTimer means no timer is running, so repeated calls from the different handlers do
// no harm.
void UIColumnHeader::StopClickTimer() {
    if (m_clickTimer != 0) {
        ::Velmora::KillTimer(GetSafeHwnd(), kClickTimer);
        m_clickTimer = 0;
    }
}

// Reached from the timer or from the first move, whichever comes first; stopping the timer keeps
// the other from starting the resize again.
void UIColumnHeader::StartResize() {
    m_resizing = 1;
    m_dragStart = m_pressPoint;
    StopClickTimer();
}

bool UIColumnHeader::ResizeTo(int x) {
    const RECT shown = ColumnRect(static_cast<size_t>(m_resizeColumn));
    // The width is measured from the column's left edge to the pointer, not from the press point.
    // With a left edge of -30 after scrolling and x at 70 it is 100, unless the minimum is larger.
    const int width = std::max(kMinimumWidth, x - shown.left);
    if (width == m_model->GetColumnWidth(m_resizeColumn)) {
        return false;
    }
    m_model->SetColumnWidth(m_resizeColumn, width);
    return true;
}

void UIColumnHeader::OnButtonDown(POINT point) {
    if (m_resizing) {
        return;
    }
    // Dividers are tested before titles because their grips lie over the titles' edges; the other
    // way round, few presses would ever reach a divider.
    const int divider = HitTestDivider(point);
    if (divider >= 0) {
        ::Velmora::SetCapture(GetSafeHwnd());
        m_timerElapsed = 0;
        // The resize is held back for the double-click time, so a double click on the divider is
        // not taken for a drag.
        m_clickTimer = ::Velmora::SetTimer(GetSafeHwnd(), kClickTimer, GetDoubleClickTime(), nullptr);
        m_resizeColumn = divider;
        m_pressPoint = point;
        SetHeaderCursor(IDC_SIZEWE);
        return;
    }
    const int column = HitTestColumn(point);
    if (column >= 0) {
        ::Velmora::SetCapture(GetSafeHwnd());
        SetColumnState(column, UIHeaderColumn::kPushed);
        m_titlePressed = 1;
        m_pressedColumn = column;
    }
}

// Works as a one-shot: the timer is stopped on its first tick. If the left button is still down by
// then, the press counts as a resize even without movement.
void UIColumnHeader::OnClickTimer() {
    m_timerElapsed = 1;
    if ((GetKeyState(VK_LBUTTON) & 0x8000) != 0 && !m_resizing && m_resizeColumn >= 0) {
        StartResize();
    }
    StopClickTimer();
}

void UIColumnHeader::OnMove(WPARAM keys, POINT point) {
    if (m_clickTimer != 0 && (keys & MK_LBUTTON) != 0 && m_resizeColumn >= 0) {
        StartResize();
    }
    if (m_resizing) {
        if (ResizeTo(point.x)) {
            Invalidate(FALSE);
            // Sent rather than posted, so the parent has handled the new width before the next
            // move is processed.
            SendMessageW(ParentWindow(), kWidthChangedMessage, 0, 0);
        }
        SetHeaderCursor(IDC_SIZEWE);
        return;
    }
    if (m_titlePressed) {
        RECT client{};
        ::Velmora::GetClientRect(GetSafeHwnd(), &client);
        // Capture also delivers moves from outside the window. The title looks pushed while the
        // pointer is anywhere in the header and normal once it leaves.
        SetColumnState(m_pressedColumn,
                       PtInRect(&client, point) ? UIHeaderColumn::kPushed : UIHeaderColumn::kNormal);
        return;
    }
    if (m_clickTimer != 0) {
        return; // a divider press waiting for its timer or a move with the button down
    }
    if (HitTestDivider(point) >= 0) {
        SetHeaderCursor(IDC_SIZEWE);
        return;
    }
    const int column = HitTestColumn(point);
    if (column >= 0) {
        SetColumnState(column, UIHeaderColumn::kHot);
        // Leave tracking ends after one WM_MOUSELEAVE, so it is requested again on each move over
        // a title; that message clears the hot look.
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = GetSafeHwnd();
        TrackMouseEvent(&track);
    } else {
        SetColumnState(-1, UIHeaderColumn::kNormal);
    }
    SetHeaderCursor(IDC_ARROW);
}

void UIColumnHeader::OnButtonUp(POINT point) {
    if (m_resizing) {
        m_resizing = 0;
        ::Velmora::ReleaseCapture();
        // The release point sets the final width. The notice is posted even if this last step
        // changed nothing, so the parent hears that the drag has ended.
        ResizeTo(point.x);
        Invalidate(FALSE);
        PostMessageW(ParentWindow(), kWidthChangedMessage, 0, 0);
        return;
    }
    if (m_titlePressed) {
        m_titlePressed = 0;
        ::Velmora::ReleaseCapture();
        // A click on the current sort column flips the direction between 0 and 1; a click on
        // another title makes that one the sort column.
        if (m_pressedColumn == m_model->GetSortColumn()) {
            m_model->SetDirection(m_model->GetDirection() != 0 ? 0 : 1);
        } else {
            m_model->SetSortColumn(m_pressedColumn);
        }
        // The sort mark moves: the whole header is drawn again, the pressed look gone.
        SetColumnState(-1, UIHeaderColumn::kNormal);
        Invalidate(FALSE);
        // Posted after the model is updated, so the parent finds the new sort there. It carries
        // the column's id, not its index, and the direction.
        PostMessageW(ParentWindow(), kTitleClickedMessage,
                     m_model->GetColumn(static_cast<size_t>(m_pressedColumn)).id,
                     static_cast<LPARAM>(m_model->GetDirection()));
        return;
    }
    // A divider was pressed and released without a resize: the pending timer and the capture are
    // dropped, or hover handling would stay blocked in OnMove.
    if (m_resizeColumn >= 0) {
        StopClickTimer();
        if (::Velmora::GetCapture() == GetSafeHwnd()) {
            ::Velmora::ReleaseCapture();
        }
    }
}

// Windows sends this in place of the second button-down, so m_resizeColumn still holds the divider
// from the first press. The parent gets that column's index, and 1 when it is the sort column.
void UIColumnHeader::OnDoubleClick(POINT point) {
    StopClickTimer();
    m_timerElapsed = 1;
    m_resizing = 0;
    if (::Velmora::GetCapture() == GetSafeHwnd()) {
        ::Velmora::ReleaseCapture();
    }
    if (HitTestDivider(point) >= 0 && m_resizeColumn >= 0) {
        PostMessageW(ParentWindow(), kDividerDoubleClickMessage, static_cast<WPARAM>(m_resizeColumn),
                     m_resizeColumn == m_model->GetSortColumn() ? 1 : 0);
    }
}

LRESULT UIColumnHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The signed macros matter under capture, when the pointer may be left of or above the window
    // and its coordinates negative.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result != -1) {
            // Registered only once the base class has accepted the creation; WM_DESTROY undoes it.
            m_model->AddWindow(GetSafeHwnd());
        }
        return result;
    }
    case WM_DESTROY: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        m_model->RemoveWindow(GetSafeHwnd());
        StopClickTimer();
        return result;
    }
    case kScrollMessage:
        // The offset is the low word of wParam, so it ranges from 0 to 65535 and is never
        // negative.
        m_scroll = LOWORD(wParam);
        Invalidate(FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased, because Paint covers the whole client area itself; erasing first
        // would flicker.
        return TRUE;
    case WM_PAINT:
        PKRPaintWindow(GetSafeHwnd(), [this](HDC dc) { Paint(dc); });
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMove(wParam, point);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(point);
        return 0;
    case WM_TIMER:
        if (wParam == kClickTimer) {
            OnClickTimer();
            return 0;
        }
        break;
    case WM_MOUSELEAVE:
        // During a press or a resize the column states belong to that action, so leaving the
        // window does not reset them.
        if (!m_titlePressed && !m_resizing) {
            SetColumnState(-1, UIHeaderColumn::kNormal);
        }
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace Velmora
