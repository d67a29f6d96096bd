// Input inside the window system: taking pointer and key events from the UI thread's queue as
// messages, hooks, focus, activation and capture bookkeeping, the frame's parts and painting, the
// move and size loops, and the driver of the UI thread's idle loops.
#pragma once

#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Input.h"

#include <memory>

namespace Velmora::Ui {

// ---- Input (Input.cpp) ----

// The next input message for the calling thread's queue that the filter lets through, taken as Win32
// takes input (hit test, hooks, activation, WM_SETCURSOR); false when none is waiting.
bool TakeInput(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& out);
// Posts WM_MOUSEHOVER once a tracked rest has lasted its time.
void CheckHover(ThreadQueue& queue);
// Feeds a pointer move to the UI thread (SetCursorPos, the move after a capture ends).
void FeedPointerMove(POINT point);
// The window and part under a screen point, asking the windows with WM_NCHITTEST; a disabled
// top-level window answers HTERROR.
struct PointerTarget {
    std::shared_ptr<Window> window;
    LRESULT hit = HTNOWHERE;
};
PointerTarget FindPointerTarget(POINT point);
// Forgets the key states, the fed-in events and the pointer when the runtime stops.
void ResetInput();

// ---- Focus, activation, capture (Focus.cpp) ----

// Activates a top-level window of the calling thread (null: none), with `how` as WM_ACTIVATE's state.
void Activate(const std::shared_ptr<Window>& window, WORD how);
bool CanActivate(const Window& window);
// Focus, capture and activation move off a window that is hidden or disabled; a freed window is
// forgotten without messages.
void WindowHidden(const std::shared_ptr<Window>& window);
// Activates another window when this one is the active one.
void PassActivationOn(const std::shared_ptr<Window>& window);
void WindowDisabled(const std::shared_ptr<Window>& window);
void WindowDestroying(const std::shared_ptr<Window>& window);
void WindowFreed(const Window& window);

// ---- Hooks (Hooks.cpp) ----

bool HasHooks(int kind);
// Calls the calling thread's hooks of a kind, newest first; the first one's answer (0 without hooks).
LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam);

// ---- The frame (Frames.cpp) ----

// The default answers of WM_NCHITTEST (a screen point) and WM_NCPAINT.
LRESULT HitTestFrame(const Window& window, POINT point);
void PaintFrame(const std::shared_ptr<Window>& window);
// The caption button under a press (HTCLOSE, HTMINBUTTON, HTMAXBUTTON, HTHELP): tracks it until the
// button is released and answers whether it was released over it.
bool TrackCaptionButton(const std::shared_ptr<Window>& window, LRESULT hit);

// ---- System commands and the move and size loops (SizeMove.cpp) ----

void SystemCommand(const std::shared_ptr<Window>& window, WPARAM command, LPARAM lParam);

// ---- The driver (Driver.cpp) ----

// True when a driver runs the calling thread's idle loops.
bool HasDriver();
// Tells the driver the calling loop is idle; true when it gave the loop something to do.
bool DriveIdle(bool again);

} // namespace Velmora::Ui
