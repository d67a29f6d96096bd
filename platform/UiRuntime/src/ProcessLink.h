// The link to the user's other UI processes as the window calls see it: a call on a handle of another
// process goes there; the top-level windows of the others follow this process's own.
#pragma once

#include "UiRuntime/Window.h"

#include <vector>

namespace Velmora::Ui {

// Takes a slot among the user's processes and answers on its socket (at the runtime's start); a
// process that gets none runs alone.
void StartProcessLink();
void StopProcessLink();

// True for a handle of another process.
bool IsRemoteWindow(HWND window);
// The messages that travel between processes: 1544, 1545, WM_CLOSE, WM_DESTROY, registered ones.
bool CrossesProcesses(UINT message);

namespace Remote {

// The first top-level window of another process that matches (slots in ascending order).
HWND FindWindow(const char16_t* className, const char16_t* windowName);
// The top-level windows of the other processes, each process's in its z-order, slots ascending.
std::vector<HWND> TopLevelWindows();
// The top-level window after `window` (this process's last, or another's) in that order; null at
// the end.
HWND NextTopLevel(HWND window);
HANDLE GetProp(HWND window, const char16_t* name);
BOOL IsWindow(HWND window);
BOOL IsIconic(HWND window);
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
HWND GetLastActivePopup(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL SetForegroundWindow(HWND window);
BOOL BringWindowToTop(HWND window);
// A send that waits for the answer; false with the error set (ERROR_ACCESS_DENIED for a message that
// does not travel, ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE).
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
          LRESULT& result);
BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Remote

} // namespace Velmora::Ui
