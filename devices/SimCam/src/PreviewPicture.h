// The simulated camcorder's preview: while it is shown in its owner's window, the picture under the
// tape head (the DV frame's colour bars over a recording, black over a blank or past the tape's end),
// scaled into the preview's rectangle with its 4:3 shape kept and drawn by the window's own thread.
#pragma once

#include "TapeUnit.h"

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Velmora::SimCam {

class PreviewPicture {
public:
    explicit PreviewPicture(TapeUnit& tape);
    ~PreviewPicture();
    PreviewPicture(const PreviewPicture&) = delete;
    PreviewPicture& operator=(const PreviewPicture&) = delete;

    void SetOwner(HWND window);
    // The rectangle in the owner's client area the picture fills.
    void SetRect(const RECT& rect);
    // Shows the picture (drawn again whenever what lies under the head changes) or hides it.
    void SetVisible(bool visible);

private:
    struct Drawing;
    void Watch();
    void Restart(); // with m_lock held: the watch runs exactly while shown with an owner

    TapeUnit& m_tape;
    std::unique_ptr<Drawing> m_drawing; // the watch thread's
    std::mutex m_lock;
    std::condition_variable m_wake;
    HWND m_owner;
    RECT m_rect{};
    bool m_visible = false;
    bool m_changed = false; // owner, rectangle or visibility changed since the watch looked
    bool m_stopping = false;
    std::thread m_watch;
};

} // namespace Velmora::SimCam
