// Scrolls a view while a drag in it (a rubber band) holds the pointer near or beyond an edge: one line
// a tick toward the pointer on timer 111 of the view, faster the further out the pointer is, until the
// left button is let go. The view hands its WM_TIMER 111 to OnTimer.
#pragma once

#include "os/Win32Records.h"

#include "UiRuntime/Handles.h"

#include <cstdint>

namespace Velmora {

class PKRAutoScroller {
public:
    static constexpr uintptr_t kTimerId = 111;
    static constexpr int kInset = 15;

    // Attaches to `window` when none is attached.
    void Attach(HWND window);
    // Kills the timer and detaches.
    void Stop();
    // The cursor in client coordinates: outside the client inset by 15 the timer starts (60 ms).
    void Update(POINT cursor);
    // One tick; false for another timer.
    bool OnTimer(uintptr_t id);
    HWND GetWindow() const { return m_window; }
    bool IsRunning() const { return m_running; }

private:
    // How far `cursor` lies beyond the inset edges (0 inside).
    void Distances(POINT cursor, int* dx, int* dy) const;

    HWND m_window{};
    bool m_running = false;
};

} // namespace Velmora
