// The video renderer's window: a child window of the owner the graph's IVideoWindow is given, made on
// the owner's thread (the one thread that may make windows that can be shown) and changed only
// there. Any thread asks for it: the owner's thread makes it when it next takes a message (a
// message hook of that thread, woken by a message posted to the owner), and carries out each change
// and each new picture from a message posted to the window. Without a running UI runtime, or
// without an owner, there is no window and the pictures stay on the renderer's own surface.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::FilterGraphInternal {

class VideoWindow {
public:
    VideoWindow() = default;
    // The window goes with the renderer.
    ~VideoWindow();
    VideoWindow(const VideoWindow&) = delete;
    VideoWindow& operator=(const VideoWindow&) = delete;

    // The owner (0: none), the place in its client area, the visibility: the window follows.
    void Place(uintptr_t owner, const RECT& place, bool visible);
    // The newest picture: bottom-up 32-bit rows of `width` x `height`.
    void Show(const BYTE* bits, LONG width, LONG height);
    // The window now (null while none is made), for tests and snapshots.
    uintptr_t Handle() const;

    struct State;

private:
    std::shared_ptr<State> Current() const;
    // Lets the window go: closed by its thread, or never made.
    static void Drop(const std::shared_ptr<State>& state);

    mutable std::mutex m_lock; // the renderer's threads: its calls and its streaming thread
    std::shared_ptr<State> m_state;
};

} // namespace Velmora::FilterGraphInternal
