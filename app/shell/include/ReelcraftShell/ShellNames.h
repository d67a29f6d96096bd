// The names and numbers the program's shell, frame and pages share: the product's registry keys, the
// window identity, the kernel objects and the private window messages.
#pragma once

#include "UiRuntime/WindowMessages.h"

namespace Velmora::Reelcraft {

// Registry keys below "Software\".
inline constexpr const char16_t* kProductKey = u"Kovo Corporation\\Reelcraft 2\\2.4";
inline constexpr const char16_t* kGeneralKey = u"Kovo Corporation\\Reelcraft 2\\2.4\\General";
inline constexpr const char16_t* kCamcorderIntakeKey = u"Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake";
inline constexpr const char16_t* kWindowPlacementKey = u"Kovo Corporation\\Reelcraft 2\\2.4\\WindowPlacement";

// The main frame's window class, and the property (value 1) that marks the running instance's frame;
// the same text names the single-instance mutex.
inline constexpr const char16_t* kFrameClassName = u"Velmora-Pactui-B83EBA90-687E-42dd-AD38-894FE70989E9";
inline constexpr const char16_t* kInstanceName = u"Global\\069F9F06-939F-4768-BE7F-265E64393E60";
// The page-file mapping a second start hands its project path over in.
inline constexpr const char16_t* kProjectFileMapping = u"RlqProjectFileName";
// Mutexes that keep two resident programs of the maker quiet while this one runs.
inline constexpr const char16_t* kSilenceLaunchMutex = u"Global\\Kovo_Audiral_SuppressLaunching";
inline constexpr const char16_t* kSilenceChronixMutex = u"Global\\DisableKovoNlChronix";
inline constexpr const char16_t* kSplashClassName = u"Splash Window / Reelcraft";

// Private window messages.
inline constexpr UINT WM_STARTUP_CONTINUE = 1524;
inline constexpr UINT WM_SHOW_CORE_ERROR = 1541;
inline constexpr UINT WM_CORE_ERROR = 1541;
inline constexpr UINT WM_PAGE_ENTERED = 1542;
inline constexpr UINT WM_OPEN_PROJECT_REQUEST = 1544;
inline constexpr UINT WM_STARTUP_HANDOVER = 2074;
inline constexpr UINT WM_RESET_TITLE = 2077;
inline constexpr UINT WM_PROJECT_RENEWED = 2128;
inline constexpr UINT WM_CLOSE_SPLASH = 3026;
inline constexpr UINT WM_UPDATE_RESIZE_BOX = 3027;
inline constexpr UINT WM_MENUBAR_KEY = 3124;

// Resource ids of the program's module ReelcraftRes.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDB_SPLASH = 233;
inline constexpr UINT IDS_SPLASH_VERSION = 1400;
inline constexpr UINT IDS_APP_TITLE = 57344;

} // namespace Velmora::Reelcraft
