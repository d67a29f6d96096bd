// What the system tells the windows: drives and discs coming and going (WM_DEVICECHANGE), the display
// changing size (WM_DISPLAYCHANGE), power events (WM_POWERBROADCAST), and files dropped on the
// program's native window.
//
// The drive map (Os::GetDrives, over the installed drive-table source while there is one) is looked at once
// every second of the clock (the installed clock source while there is one) by the UI thread when it looks at
// its queue; a change is sent to the UI thread's top-level windows. A disc put into an optical drive or taken
// out carries DBTF_MEDIA; a drive that appears or goes carries no flag.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <functional>
#include <string>
#include <vector>

namespace Velmora {

// WM_DEVICECHANGE's wParam.
enum : WPARAM {
    DBT_DEVNODES_CHANGED = 0x0007,
    DBT_DEVICEARRIVAL = 0x8000,
    DBT_DEVICEQUERYREMOVE = 0x8001,
    DBT_DEVICEREMOVEPENDING = 0x8003,
    DBT_DEVICEREMOVECOMPLETE = 0x8004,
};
enum : DWORD { DBT_DEVTYP_VOLUME = 0x00000002 };
enum : WORD { DBTF_MEDIA = 0x0001, DBTF_NET = 0x0002 };

struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};
// WM_DEVICECHANGE's lParam for a volume: bit n of the unit mask is drive letter 'A' + n.
struct DEV_BROADCAST_VOLUME {
    DWORD dbcv_size;
    DWORD dbcv_devicetype;
    DWORD dbcv_reserved;
    DWORD dbcv_unitmask;
    WORD dbcv_flags;
};

// WM_POWERBROADCAST's wParam.
enum : WPARAM {
    PBT_APMQUERYSUSPEND = 0x0000,
    PBT_APMQUERYSUSPENDFAILED = 0x0002,
    PBT_APMSUSPEND = 0x0004,
    PBT_APMRESUMECRITICAL = 0x0006,
    PBT_APMRESUMESUSPEND = 0x0007,
    PBT_APMBATTERYLOW = 0x0009,
    PBT_APMPOWERSTATUSCHANGE = 0x000A,
    PBT_APMRESUMEAUTOMATIC = 0x0012,
    PBT_POWERSETTINGCHANGE = 0x8013,
};
constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;

// Sends a power event to the UI thread's top-level windows (on the UI thread): what a source of power
// events calls (none is wired to the system yet; tests call it). For PBT_APMQUERYSUSPEND, FALSE
// when a window answered BROADCAST_QUERY_DENY (the others are then sent PBT_APMQUERYSUSPENDFAILED).
UIRUNTIME_API BOOL BroadcastPowerEvent(WPARAM event, LPARAM data);

// The display changed size (the native window was resized): the screen is composed at the new size,
// the primary monitor and its work area follow, and the UI thread's top-level windows get
// WM_DISPLAYCHANGE (wParam 32 bits a pixel, lParam MAKELPARAM(width, height)). On the UI thread;
// FALSE for a size out of range or the same size.
UIRUNTIME_API BOOL ChangeUiScreenSize(int width, int height);

// Files dropped on the native window, at a screen point over `window` (the top-level window there,
// or null). The handler runs on the UI thread; the OLE layer installs one that offers the paths as
// CF_HDROP. Answers the previous handler. Without one a drop is ignored.
using UiFileDropHandler =
    std::function<void(HWND window, POINT point, const std::vector<std::u16string>& paths)>;
UIRUNTIME_API UiFileDropHandler SetUiFileDropHandler(UiFileDropHandler handler);

} // namespace Velmora
