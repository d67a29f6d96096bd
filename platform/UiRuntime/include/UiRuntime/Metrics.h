// The classic 96-DPI system metrics, colours and parameters, and the monitors.
//
// Sizes: caption 19 (its buttons 18 x 18), small caption 16, sizing frame 4, dialog frame 3, border 1,
// 3D edge 2, scroll bars 17, menu bar 19; double clicks within 500 ms and a 4 x 4 pixel box; drags
// beyond 4 pixels. Colours are the classic scheme (button face 212, 208, 200). Fonts are Tahoma at
// 8 points (11 pixels; the caption's bold).
#pragma once

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
    SM_CYKANJIWINDOW = 18,
    SM_MOUSEPRESENT = 19,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_DEBUG = 22,
    SM_SWAPBUTTON = 23,
    SM_CXMIN = 28,
    SM_CYMIN = 29,
    SM_CXSIZE = 30,
    SM_CYSIZE = 31,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXMINTRACK = 34,
    SM_CYMINTRACK = 35,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXICONSPACING = 38,
    SM_CYICONSPACING = 39,
    SM_MENUDROPALIGNMENT = 40,
    SM_PENWINDOWS = 41,
    SM_DBCSENABLED = 42,
    SM_CMOUSEBUTTONS = 43,
    SM_CXFIXEDFRAME = SM_CXDLGFRAME,
    SM_CYFIXEDFRAME = SM_CYDLGFRAME,
    SM_CXSIZEFRAME = SM_CXFRAME,
    SM_CYSIZEFRAME = SM_CYFRAME,
    SM_SECURE = 44,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXMINSPACING = 47,
    SM_CYMINSPACING = 48,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
    SM_CYSMCAPTION = 51,
    SM_CXSMSIZE = 52,
    SM_CYSMSIZE = 53,
    SM_CXMENUSIZE = 54,
    SM_CYMENUSIZE = 55,
    SM_ARRANGE = 56,
    SM_CXMINIMIZED = 57,
    SM_CYMINIMIZED = 58,
    SM_CXMAXTRACK = 59,
    SM_CYMAXTRACK = 60,
    SM_CXMAXIMIZED = 61,
    SM_CYMAXIMIZED = 62,
    SM_NETWORK = 63,
    SM_CLEANBOOT = 67,
    SM_CXDRAG = 68,
    SM_CYDRAG = 69,
    SM_SHOWSOUNDS = 70,
    SM_CXMENUCHECK = 71,
    SM_CYMENUCHECK = 72,
    SM_SLOWMACHINE = 73,
    SM_MIDEASTENABLED = 74,
    SM_MOUSEWHEELPRESENT = 75,
    SM_XVIRTUALSCREEN = 76,
    SM_YVIRTUALSCREEN = 77,
    SM_CXVIRTUALSCREEN = 78,
    SM_CYVIRTUALSCREEN = 79,
    SM_CMONITORS = 80,
    SM_SAMEDISPLAYFORMAT = 81,
    SM_IMMENABLED = 82,
    SM_CXFOCUSBORDER = 83,
    SM_CYFOCUSBORDER = 84,
    SM_TABLETPC = 86,
    SM_MEDIACENTER = 87,
    SM_MOUSEHORIZONTALWHEELPRESENT = 91,
    SM_CXPADDEDBORDER = 92,
    SM_REMOTESESSION = 0x1000,
};
// 0 for an unknown index.
UIRUNTIME_API int GetSystemMetrics(int index);

enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_DESKTOP = COLOR_BACKGROUND,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_BTNSHADOW = 16,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};
// The colour of a COLOR_ index (0 for an unknown one).
UIRUNTIME_API COLORREF GetSysColor(int index);
// A shared solid brush of the colour, which DeleteObject leaves alone; null for an unknown index. A
// class background of COLOR_ index + 1 erases with it.
UIRUNTIME_API HBRUSH GetSysColorBrush(int index);

// ---- SystemParametersInfoW ----

enum : UINT {
    SPI_GETBORDER = 0x0005,
    SPI_GETKEYBOARDSPEED = 0x000A,
    SPI_ICONHORIZONTALSPACING = 0x000D,
    SPI_GETKEYBOARDDELAY = 0x0016,
    SPI_ICONVERTICALSPACING = 0x0018,
    SPI_GETICONTITLEWRAP = 0x0019,
    SPI_GETMENUDROPALIGNMENT = 0x001B,
    SPI_GETICONTITLELOGFONT = 0x001F,
    SPI_GETDRAGFULLWINDOWS = 0x0026,
    SPI_GETNONCLIENTMETRICS = 0x0029,
    SPI_SETWORKAREA = 0x002F,
    SPI_GETWORKAREA = 0x0030,
    SPI_GETHIGHCONTRAST = 0x0042,
    SPI_GETKEYBOARDPREF = 0x0044,
    SPI_GETSCREENREADER = 0x0046,
    SPI_GETFONTSMOOTHING = 0x004A,
    SPI_GETMOUSEHOVERWIDTH = 0x0062,
    SPI_GETMOUSEHOVERHEIGHT = 0x0064,
    SPI_GETMOUSEHOVERTIME = 0x0066,
    SPI_GETWHEELSCROLLLINES = 0x0068,
    SPI_GETMENUSHOWDELAY = 0x006A,
    SPI_GETWHEELSCROLLCHARS = 0x006C,
    SPI_GETSHOWIMEUI = 0x006E,
    SPI_GETMOUSESPEED = 0x0070,
    SPI_GETACTIVEWINDOWTRACKING = 0x1000,
    SPI_GETMENUANIMATION = 0x1002,
    SPI_GETCOMBOBOXANIMATION = 0x1004,
    SPI_GETLISTBOXSMOOTHSCROLLING = 0x1006,
    SPI_GETGRADIENTCAPTIONS = 0x1008,
    SPI_GETKEYBOARDCUES = 0x100A,
    SPI_GETMENUUNDERLINES = SPI_GETKEYBOARDCUES,
    SPI_GETHOTTRACKING = 0x100E,
    SPI_GETMENUFADE = 0x1012,
    SPI_GETSELECTIONFADE = 0x1014,
    SPI_GETTOOLTIPANIMATION = 0x1016,
    SPI_GETTOOLTIPFADE = 0x1018,
    SPI_GETCURSORSHADOW = 0x101A,
    SPI_GETFLATMENU = 0x1022,
    SPI_GETDROPSHADOW = 0x1024,
    SPI_GETUIEFFECTS = 0x103E,
    SPI_GETCARETWIDTH = 0x2006,
    SPI_GETFOCUSBORDERWIDTH = 0x200E,
    SPI_GETFOCUSBORDERHEIGHT = 0x2010,
};
// fWinIni of a setting.
enum : UINT { SPIF_UPDATEINIFILE = 0x0001, SPIF_SENDCHANGE = 0x0002 };

struct NONCLIENTMETRICSW {
    UINT cbSize; // sizeof(NONCLIENTMETRICSW), or 4 less (without iPaddedBorderWidth)
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
    int iPaddedBorderWidth;
};
struct HIGHCONTRASTW {
    UINT cbSize;
    DWORD dwFlags;
    char16_t* lpszDefaultScheme;
};

// Reads a parameter into `data` (BOOL*, UINT*, int*, RECT*, LOGFONTW*, NONCLIENTMETRICSW*), or
// (SPI_SETWORKAREA) sets the primary monitor's work area from a RECT*, announcing it with
// WM_SETTINGCHANGE to the top-level windows for SPIF_SENDCHANGE. FALSE with ERROR_INVALID_SPI_VALUE
// for a parameter not kept, ERROR_INVALID_PARAMETER for a wrong record size.
UIRUNTIME_API BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* data, UINT winIni);

// ---- Monitors ----

enum : DWORD { MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2 };
enum : DWORD { MONITORINFOF_PRIMARY = 1 };
constexpr int CCHDEVICENAME = 32;
struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
struct MONITORINFOEXW : MONITORINFO {
    char16_t szDevice[CCHDEVICENAME]; // \\.\DISPLAY1, \\.\DISPLAY2, ...
};
using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

UIRUNTIME_API HMONITOR MonitorFromPoint(POINT point, DWORD flags);
UIRUNTIME_API HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
// The monitor the window's rectangle overlaps most.
UIRUNTIME_API HMONITOR MonitorFromWindow(HWND window, DWORD flags);
UIRUNTIME_API BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
// Each monitor meeting `clip` (screen coordinates; the DC must be null).
UIRUNTIME_API BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);

// One monitor of the display: its rectangle on the virtual screen and its work area.
struct UiMonitor {
    RECT rect;
    RECT work;
};
// The display's monitors, the first the primary (at 0, 0, the screen the runtime composes), as a back
// end finds them. The runtime starts with one: the screen, its work area the whole screen. Handles
// of the earlier monitors no longer name any. FALSE for none or a primary not at the origin.
UIRUNTIME_API BOOL SetDisplayMonitors(const UiMonitor* monitors, UINT count);

// ---- Display devices ----

enum : DWORD {
    DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x00000001,
    DISPLAY_DEVICE_PRIMARY_DEVICE = 0x00000004,
};
struct DISPLAY_DEVICEW {
    DWORD cb; // sizeof(DISPLAY_DEVICEW)
    char16_t DeviceName[32];
    char16_t DeviceString[128];
    DWORD StateFlags;
    char16_t DeviceID[128];
    char16_t DeviceKey[128];
};
// The display device `index` of the desktop: one per monitor, in the monitors' order, each attached to
// the desktop and the first the primary, named "\\.\DISPLAY1", "\\.\DISPLAY2", ... as
// GetMonitorInfoW names them. FALSE past the last one, for a device name given (the monitors of one
// device are not listed), or a record whose cb is not its size (ERROR_INVALID_PARAMETER).
UIRUNTIME_API BOOL EnumDisplayDevicesW(const char16_t* device, DWORD index, DISPLAY_DEVICEW* record,
                                       DWORD flags);

} // namespace Velmora
