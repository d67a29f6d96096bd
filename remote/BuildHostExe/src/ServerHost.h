// The authoring-server program's host window: a message-only window on the headless UI runtime that
// holds the executor, keeps its alive check, prints what the executor tells it, and ends the program.
#pragma once

#include "UiRuntime/Handles.h"

#include <cstdio>

namespace Velmora {
class ILBuildRunner;
}

namespace Velmora::BuildHostExe {

// The program's own messages to its window: release the executor, and the release has ended.
inline constexpr unsigned kReleaseRunner = 0x0400 + 100;
inline constexpr unsigned kRunnerReleased = 0x0400 + 101;
inline constexpr unsigned kOrphanedExitCode = 1;

// A message-only window printing its lines to `output`; null when it cannot be made.
HWND CreateServerWindow(std::FILE* output);
// The executor the window holds and releases at the end (taken by the window).
void SetRunner(HWND window, ILBuildRunner* runner);
// Runs the thread's message loop until the window ends the program; the exit code.
int RunMessageLoop();
// The program: "/RLQ" as the only argument, else 2.
int Run(int argc, char** argv);

} // namespace Velmora::BuildHostExe
