/*
 * Update and OnTimer share the offsets from Distances and one running flag. Update starts the
 * timer when the cursor leaves the inset area, and a tick then reads the cursor itself, so
 * scrolling goes on while the mouse is held still. A tick either ends the timer or sets the next
 * interval and sends the view line-scroll messages. Changing to another window takes a Stop before
 * the Attach.
 */
#include "browser/PKRAutoScroller.h"

#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>

namespace Velmora {

void PKRAutoScroller::Attach(HWND window) {
    if (!m_window) {
        m_window = window;
    }
}

void PKRAutoScroller::Stop() {
    if (m_window && m_running) {
        KillTimer(m_window, kTimerId);
    }
    m_running = false;
    m_window = HWND();
}

void PKRAutoScroller::Distances(POINT cursor, int* dx, int* dy) const {
    RECT client{};
    GetClientRect(m_window, &client);
    const RECT inset{client.left + kInset, client.top + kInset, client.right - kInset,
                     client.bottom - kInset};
    *dx =
        cursor.x < inset.left ? cursor.x - inset.left : (cursor.x > inset.right ? cursor.x - inset.right : 0);
    *dy =
        cursor.y < inset.top ? cursor.y - inset.top : (cursor.y > inset.bottom ? cursor.y - inset.bottom : 0);
}

void PKRAutoScroller::Update(POINT cursor) {
    if (!m_window || m_running) {
        return;
    }
    int dx = 0;
    int dy = 0;
    Distances(cursor, &dx, &dy);
    if (dx != 0 || dy != 0) {
        m_running = SetTimer(m_window, kTimerId, 60, nullptr) != 0;
    }
}

bool PKRAutoScroller::OnTimer(uintptr_t id) {
    if (id != kTimerId) {
        return false;
    }
    if (!m_window) {
        return true;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(m_window, &cursor);
    int dx = 0;
    int dy = 0;
    Distances(cursor, &dx, &dy);
    if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0 || (dx == 0 && dy == 0)) {
        KillTimer(m_window, kTimerId);
        m_running = false;
        return true;
    }
    const int larger = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    // The larger offset sets the pace for both axes: 5 to the right and 60 below gives 60, so the
    // next tick comes after 60 ms, while 49 gives 100 ms and 100 gives 20 ms.
    const UINT next = larger < 50 ? 100 : (larger >= 100 ? 20 : 60);
    SetTimer(m_window, kTimerId, next, nullptr);
    if (dx != 0) {
        SendMessageW(m_window, WM_HSCROLL, dx < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
    }
    if (dy != 0) {
        SendMessageW(m_window, WM_VSCROLL, dy < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    return true;
}

} // namespace Velmora
