// The runtime's own state as the other parts of the window system see it.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::Ui {

// True on the UI thread of a started runtime: the only thread that may own windows that can be shown.
bool IsUiThread();
bool IsRuntimeStarted();
class ThreadQueue;
// The UI thread's queue, where input goes; null while the runtime is not running.
std::shared_ptr<ThreadQueue> UiQueue();
// Something shown changed (a window's pixels, place, order or looks): the screen is to be composed
// and presented again. Any thread.
void ScreenChanged();
// Moves on with every ScreenChanged.
uint64_t ScreenGeneration();
// Puts text on the system clipboard of the back end (SDL2), from the UI thread's next look at its
// queue. Any thread.
void ShareClipboardText(const std::u16string& text);

// The UI thread looks at the system whenever it looks at its queue: the back end's events, the drive
// map each clock second, text to share; a changed screen is presented (SystemEvents.cpp).
void LookAtSystem();
// How long the UI thread may wait before it must look at the system again (INFINITE off it).
DWORD SystemWaitBound();
void StartSystemSources();
// The calling thread's top-level windows, front to back: those that system events go to.
std::vector<HWND> UiTopLevelWindows();
void StopSystemSources();
// Files dropped on the native window at a screen point, for the handler installed.
void DropFiles(POINT point, const std::vector<std::u16string>& paths);

// The back end's part of the look (Runtime.cpp): its events, the shared text, the cursor shown, the
// screen presented when it changed; a close of the native window saves its last frame where
// $VELMORA_UI_LAST_FRAME says and asks the program to end (WM_QUIT). The first frame shown creates
// the file $VELMORA_UI_SHOWN names.
void PollBackend();
DWORD BackendWaitBound();

} // namespace Velmora::Ui
