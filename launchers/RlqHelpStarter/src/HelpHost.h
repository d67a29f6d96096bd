// The help host's window: a message-only window that publishes its handle in the mapping "Reelcraft
// Help Kicker Window", opens the help file for message 1545 and ends when the program has gone.
#pragma once

#include "UiRuntime/Window.h"

namespace Velmora::HelpHost {

inline constexpr UINT_PTR kProgramWatchTimer = 417;
inline constexpr UINT kProgramWatchMs = 10000;
inline constexpr WORD kExitCommand = 105;  // "アプリケーションの終了(&X)": the window is destroyed
inline constexpr WORD kAboutCommand = 104; // "バージョン情報 ...(&A)": nothing
inline constexpr UINT kTitleString = 103;
inline constexpr UINT kClassString = 109;
inline constexpr UINT kMenuId = 109;

// Registers the host's class and creates its window from the strings of `module` (the host's
// resource module). Null when the module lacks them or another host published its window first
// (that one serves; its mapping stays as it is).
HWND CreateHostWindow(HINSTANCE module);

// The program: the window and its message loop; 0 at the end, also when no window could be made.
int Run();

} // namespace Velmora::HelpHost
