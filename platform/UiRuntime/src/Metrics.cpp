// The classic 96-DPI metrics, the classic colour scheme, the parameters that are kept, and the
// monitors of the display.
#include "UiRuntime/Metrics.h"

#include "Objects.h"
#include "SystemMetrics.h"
#include "WindowTree.h"

#include "UiRuntime/Messages.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>
#include <vector>

namespace Velmora {

namespace {

// These sizes feed both GetSystemMetrics and SPI_GETNONCLIENTMETRICS; change them here so that the
// two keep agreeing.
constexpr int kCaption = 19;
constexpr int kCaptionButton = 18;
constexpr int kSmallCaptionButtonWidth = 12;
constexpr int kSmallCaptionButtonHeight = 15;
constexpr int kFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kScrollBar = 17;
constexpr int kMenu = 19;
constexpr UINT kWheelLines = 3;
constexpr UINT kHoverTime = 400;
constexpr UINT kHoverSize = 4;

// The classic scheme, by COLOR_ index.
constexpr std::array<COLORREF, 31> kColours = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unused
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

// The current monitor layout, guarded by `lock`. The list is never empty and its first entry is
// the primary monitor, which is why `front()` is used without a check.
struct Display {
    std::mutex lock;
    std::vector<UiMonitor> monitors{UiMonitor{{0, 0, 1280, 800}, {0, 0, 1280, 800}}};
    // Raised whenever the list is replaced, which makes monitor handles of the earlier layout
    // invalid.
    uint32_t generation = 1;
};

Display& TheDisplay() {
    // Allocated once and not freed, so the layout and its mutex remain usable while other static
    // objects are being destroyed.
    static Display* display = new Display;
    return *display;
}

// A monitor handle: the layout's generation and the monitor's place in it.
constexpr uint32_t kMonitorTag = 0x4D000000;
HMONITOR MonitorHandle(uint32_t generation, size_t index) {
    // The top byte is the tag, the middle 16 bits are the generation and the low byte is the index
    // plus one. Generation 1 and index 0 give 0x4D000101; the plus one leaves a low byte of 0 free
    // to mean invalid.
    return HMONITOR(kMonitorTag | ((generation & 0xFFFF) << 8) | static_cast<uint32_t>(index + 1));
}
// Turns a handle back into an index, refusing one from another layout. The caller holds the
// display lock. Only 16 bits of the generation are compared, so a handle would match again after
// exactly 65536 changes of layout.
bool MonitorIndex(const Display& display, HMONITOR monitor, size_t& index) {
    uint32_t value = monitor.Value();
    if ((value & 0xFF000000) != kMonitorTag || ((value >> 8) & 0xFFFF) != (display.generation & 0xFFFF)) {
        return false;
    }
    // A low byte of 0 wraps to a huge index here; the test in the return line rejects it, so
    // `index` may be used only when the result is true.
    index = (value & 0xFF) - 1;
    return (value & 0xFF) != 0 && index < display.monitors.size();
}

// The device name of monitor `index` ("\\\\.\\DISPLAY1" for the first), into a field of 32 characters.
void CopyDeviceName(size_t index, char16_t (&field)[CCHDEVICENAME]) {
    // Adds a single digit, so the name is right for indexes 0 to 8, "1" to "9". SetDisplayMonitors
    // keeps the list within that limit.
    const std::u16string name = u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'1' + index));
    // Clearing the whole field first supplies the terminating zero that the copy below does not
    // write.
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy(name.begin(), name.end(), field);
}

// Returns a copy so that callers can walk the list without holding the lock.
std::vector<UiMonitor> Monitors() {
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.lock);
    return display.monitors;
}

// The smallest rectangle around all monitors. With 1280x800 at the origin and a 1024x768 monitor
// to its left the result is (-1024, 0, 1280, 800), so left and top can be negative.
RECT VirtualScreen() {
    RECT box{0, 0, 0, 0};
    bool first = true;
    for (const UiMonitor& monitor : Monitors()) {
        // Starts from a real monitor, since starting from the zero box would pull the origin into
        // every result.
        if (first) {
            box = monitor.rect;
            first = false;
            continue;
        }
        box.left = std::min(box.left, monitor.rect.left);
        box.top = std::min(box.top, monitor.rect.top);
        box.right = std::max(box.right, monitor.rect.right);
        box.bottom = std::max(box.bottom, monitor.rect.bottom);
    }
    return box;
}

// Area shared by two rectangles, 0 when they are apart or just touch. (0,0,100,100) and
// (50,50,150,150) give 50 * 50 = 2500. The product is formed in 64 bits because large rectangles
// would overflow an int.
long long Overlap(const RECT& a, const RECT& b) {
    long long width = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
    long long height = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return width * height;
}

// Squared distance from a point to the nearest pixel of a rectangle, 0 inside it. Right and bottom
// are exclusive, hence the plus one: with right = 1280 a point at x = 1280 is one pixel away, not
// zero. The root is not needed for a comparison.
long long DistanceSquared(const RECT& rect, POINT point) {
    long long dx =
        point.x < rect.left ? rect.left - point.x : (point.x >= rect.right ? point.x - rect.right + 1 : 0);
    long long dy =
        point.y < rect.top ? rect.top - point.y : (point.y >= rect.bottom ? point.y - rect.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// The monitor for a rectangle: the one it overlaps most, else per the flags.
HMONITOR MonitorFor(const RECT& rect, DWORD flags) {
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.lock);
    size_t best = 0;
    long long bestArea = 0;
    for (size_t i = 0; i < display.monitors.size(); ++i) {
        long long area = Overlap(rect, display.monitors[i].rect);
        // A strict comparison, so of two monitors with equal shares the one earlier in the list
        // wins.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    // The flags matter only when nothing overlaps.
    if (bestArea > 0) {
        return MonitorHandle(display.generation, best);
    }
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        return MonitorHandle(display.generation, 0);
    }
    // Covers MONITOR_DEFAULTTONULL and any unknown value.
    if (flags != MONITOR_DEFAULTTONEAREST) {
        return HMONITOR();
    }
    // For "nearest" the rectangle is reduced to its centre; its size plays no further part.
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    long long nearest = -1;
    for (size_t i = 0; i < display.monitors.size(); ++i) {
        long long distance = DistanceSquared(display.monitors[i].rect, centre);
        // -1 marks that nothing was measured yet. As the list is never empty, `best` is always set
        // from a real monitor.
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            best = i;
        }
    }
    return MonitorHandle(display.generation, best);
}

LOGFONTW Tahoma(bool bold) {
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading: 11 pixels, which
    // is 8 points at 96 DPI (8 * 96 / 72 = 10.7).
    font.lfHeight = -11;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::u16string_view face = u"Tahoma";
    // The structure was zeroed above, which terminates the copied name.
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
}

// Reads a BOOL, UINT or int parameter into `data`.
template <typename T> BOOL Give(void* data, T value) {
    // The buffer's size cannot be checked, so T must be exactly the type the SPI_ action
    // prescribes; a wider one would write past the caller's variable.
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<T*>(data) = value;
    return TRUE;
}

// Tells the top-level windows about a changed setting. Handles are copied first because sending
// runs window procedures, which must not happen under the tree lock.
void Announce(UINT action) {
    std::vector<HWND> windows;
    {
        Ui::WindowSystem& system = Ui::Windows();
        std::lock_guard<std::mutex> guard(system.lock);
        for (const auto& window : system.desktop->children) {
            windows.push_back(Ui::HandleOf(*window));
        }
    }
    for (HWND window : windows) {
        // The time limit keeps a hanging window of another thread from blocking the caller for
        // good; each such window can cost up to five seconds.
        SendMessageTimeoutW(window, WM_SETTINGCHANGE, action, 0, SMTO_NORMAL, 5000, nullptr);
    }
}

} // namespace

namespace Ui {

RECT PrimaryWorkArea() {
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.lock);
    return display.monitors.front().work;
}

// Replaces the layout by a single monitor whose work area is the whole screen, so a work area set
// earlier through SPI_SETWORKAREA is lost.
void ResetMonitors(int width, int height) {
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.lock);
    display.monitors = {UiMonitor{{0, 0, width, height}, {0, 0, width, height}}};
    ++display.generation;
}

LOGFONTW MetricsFont(bool bold) {
    return Tahoma(bold);
}

// Both fonts are created on first use and shared by all callers, who must not delete them. The
// small variant is the same face and size in normal weight.
HFONT CaptionFont(bool small) {
    static HFONT caption = [] {
        LOGFONTW font = Tahoma(true);
        return CreateFontIndirectW(&font);
    }();
    static HFONT menu = [] {
        LOGFONTW font = Tahoma(false);
        return CreateFontIndirectW(&font);
    }();
    return small ? menu : caption;
}

} // namespace Ui

int GetSystemMetrics(int index) {
    SIZE screen = Ui::ScreenSize();
    // PrimaryWorkArea releases the display lock before it returns, so the cases below can call
    // VirtualScreen and Monitors, which lock it again.
    RECT work = Ui::PrimaryWorkArea();
    switch (index) {
    case SM_CXSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return kScrollBar;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return kMenu;
    case SM_CXFULLSCREEN:
        return work.right - work.left;
    case SM_CYFULLSCREEN:
        // The client height of a maximized window: on the default 1280x800 monitor 800 - 19 = 781.
        return work.bottom - work.top - kCaption;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_MOUSEHORIZONTALWHEELPRESENT:
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return kCaptionButton;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_DBCSENABLED: {
        UINT codePage = GetACP();
        // The double-byte ANSI code pages for Japanese, Simplified Chinese, Korean and Traditional
        // Chinese.
        return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
    }
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXMINSPACING:
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINSPACING:
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return kSmallCaptionButtonHeight + 1;
    case SM_CXSMSIZE:
        return kSmallCaptionButtonWidth;
    case SM_CYSMSIZE:
        return kSmallCaptionButtonHeight;
    case SM_ARRANGE:
        return 8;
    case SM_CXMAXTRACK: {
        RECT box = VirtualScreen();
        // The virtual screen plus a small margin and the frame on both sides: 1280 + 4 + 2 * 4 =
        // 1292 for the default monitor.
        return box.right - box.left + 4 + 2 * kFrame;
    }
    case SM_CYMAXTRACK: {
        RECT box = VirtualScreen();
        return box.bottom - box.top + 4 + 2 * kFrame;
    }
    case SM_CXMAXIMIZED:
        // A maximized window is larger than the work area by its frame on each side: 1280 + 2 * 4
        // = 1288.
        return work.right - work.left + 2 * kFrame;
    case SM_CYMAXIMIZED:
        return work.bottom - work.top + 2 * kFrame;
    case SM_NETWORK:
        return 3;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_XVIRTUALSCREEN:
        return VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
        RECT box = VirtualScreen();
        return box.right - box.left;
    }
    case SM_CYVIRTUALSCREEN: {
        RECT box = VirtualScreen();
        return box.bottom - box.top;
    }
    case SM_CMONITORS:
        return static_cast<int>(Monitors().size());
    default:
        // An unknown index gives 0 without setting an error, so a caller cannot tell it from a
        // metric whose value is 0.
        return 0;
    }
}

COLORREF GetSysColor(int index) {
    // Out of range gives 0, which is also the value of black; GetSysColorBrush can tell the cases
    // apart by its null handle.
    return index >= 0 && index < static_cast<int>(kColours.size()) ? kColours[static_cast<size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    // One brush per colour is made on the first call, whatever index that call asks for, and kept
    // for the life of the process. Repeated calls for one index therefore return the same handle.
    static std::array<uint32_t, kColours.size()>* brushes = [] {
        auto* made = new std::array<uint32_t, kColours.size()>;
        for (size_t i = 0; i < kColours.size(); ++i) {
            (*made)[i] =
                Ui::HandleTable::Instance().Add(std::make_shared<Ui::Brush>(kColours[i], false, true));
        }
        return made;
    }();
    if (index < 0 || index >= static_cast<int>(kColours.size())) {
        return HBRUSH();
    }
    return HBRUSH((*brushes)[static_cast<size_t>(index)]);
}

// Answers from fixed values, except for the work area, which can also be set. The second parameter
// is ignored, so actions that take their input there are not served by it.
BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT winIni) {
    switch (action) {
    case SPI_GETBORDER:
        return Give<int>(data, 1);
    case SPI_GETKEYBOARDSPEED:
        return Give<UINT>(data, 31);
    case SPI_GETKEYBOARDDELAY:
        return Give<int>(data, 1);
    case SPI_ICONHORIZONTALSPACING:
    case SPI_ICONVERTICALSPACING:
        // Reports the spacing through `data`; a new spacing cannot be set with these actions.
        return Give<int>(data, 75);
    case SPI_GETICONTITLEWRAP:
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETHOTTRACKING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETUIEFFECTS:
    case SPI_GETSHOWIMEUI:
        return Give<BOOL>(data, TRUE);
    case SPI_GETMENUDROPALIGNMENT:
    case SPI_GETKEYBOARDPREF:
    case SPI_GETSCREENREADER:
    case SPI_GETACTIVEWINDOWTRACKING:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETCURSORSHADOW:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
        return Give<BOOL>(data, FALSE);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        return Give<UINT>(data, kHoverSize);
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
        return Give<UINT>(data, kHoverTime);
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
        return Give<UINT>(data, kWheelLines);
    case SPI_GETMOUSESPEED:
        return Give<int>(data, 10);
    case SPI_GETCARETWIDTH:
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT:
        return Give<UINT>(data, 1);
    case SPI_GETICONTITLELOGFONT:
        return Give<LOGFONTW>(data, Tahoma(false));
    case SPI_GETWORKAREA:
        return Give<RECT>(data, Ui::PrimaryWorkArea());
    // Changes the primary monitor alone. The generation is left as it is, so monitor handles in
    // use stay valid.
    case SPI_SETWORKAREA: {
        if (!data) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        RECT work = *static_cast<const RECT*>(data);
        {
            Display& display = TheDisplay();
            std::lock_guard<std::mutex> guard(display.lock);
            const RECT& screen = display.monitors.front().rect;
            // Left is limited to the screen first, then right to the range from left to the
            // screen's edge, so the result is never inverted. On a 1280x800 screen (-10, 0, 2000,
            // 770) becomes (0, 0, 1280, 770).
            work.left = std::clamp(work.left, screen.left, screen.right);
            work.right = std::clamp(work.right, work.left, screen.right);
            work.top = std::clamp(work.top, screen.top, screen.bottom);
            work.bottom = std::clamp(work.bottom, work.top, screen.bottom);
            display.monitors.front().work = work;
        }
        // Sent after the lock is released, because a window that reacts by asking for the work
        // area takes that same lock.
        if (winIni & SPIF_SENDCHANGE) {
            Announce(SPI_SETWORKAREA);
        }
        return TRUE;
    }
    case SPI_GETHIGHCONTRAST: {
        auto* contrast = static_cast<HIGHCONTRASTW*>(data);
        // The caller must fill in cbSize beforehand; it is the sole check that the buffer has the
        // expected layout.
        if (!contrast || contrast->cbSize != sizeof(HIGHCONTRASTW)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        contrast->dwFlags = 0;
        contrast->lpszDefaultScheme = nullptr;
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
        UINT full = sizeof(NONCLIENTMETRICSW);
        // Two sizes are accepted: the full structure and the older one that lacks the last int,
        // iPaddedBorderWidth.
        if (!metrics || (metrics->cbSize != full && metrics->cbSize != full - sizeof(int))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        UINT size = metrics->cbSize;
        NONCLIENTMETRICSW made{};
        // The copy below overwrites the caller's cbSize too, so it has to carry the value the
        // caller passed in.
        made.cbSize = size;
        made.iBorderWidth = 1;
        made.iScrollWidth = kScrollBar;
        made.iScrollHeight = kScrollBar;
        made.iCaptionWidth = kCaptionButton;
        made.iCaptionHeight = kCaptionButton;
        made.lfCaptionFont = Tahoma(true);
        made.iSmCaptionWidth = kSmallCaptionButtonWidth;
        made.iSmCaptionHeight = kSmallCaptionButtonHeight;
        made.lfSmCaptionFont = Tahoma(true);
        made.iMenuWidth = kCaptionButton;
        made.iMenuHeight = kCaptionButton;
        made.lfMenuFont = Tahoma(false);
        made.lfStatusFont = Tahoma(false);
        made.lfMessageFont = Tahoma(false);
        // Copies no more than the size the caller declared, so the shorter structure is not
        // overrun; its missing last field is simply left out.
        std::copy_n(reinterpret_cast<const uint8_t*>(&made), size, reinterpret_cast<uint8_t*>(metrics));
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_SPI_VALUE);
        return FALSE;
    }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    // A rectangle of one pixel, because an empty one would overlap no monitor.
    return MonitorFor(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HMONITOR();
    }
    RECT area = *rect;
    // An empty or inverted rectangle has no area to compare, so its top left corner decides.
    if (area.right <= area.left || area.bottom <= area.top) {
        return MonitorFromPoint(POINT{area.left, area.top}, flags);
    }
    return MonitorFor(area, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) {
        // Without a window rectangle there is nothing to be nearest to, so both other flags lead
        // to the primary monitor.
        return flags == MONITOR_DEFAULTTONULL ? HMONITOR()
                                              : MonitorFor(RECT{0, 0, 1, 1}, MONITOR_DEFAULTTOPRIMARY);
    }
    // A minimized window is judged by the place it will be restored to, not by where its icon is.
    if (IsIconic(window)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(window, &placement);
        rect = placement.rcNormalPosition;
    }
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    // cbSize tells which of the two structures the caller passed; the device name is written only
    // for the longer one.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.lock);
    size_t index = 0;
    // Fails for a handle obtained before the last change of layout; callers have to fetch a new
    // one.
    if (!MonitorIndex(display, monitor, index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = display.monitors[index].rect;
    info->rcWork = display.monitors[index].work;
    info->dwFlags = index == 0 ? UINT{MONITORINFOF_PRIMARY} : 0u;
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        auto* extended = static_cast<MONITORINFOEXW*>(info);
        CopyDeviceName(index, extended->szDevice);
    }
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data) {
    // Enumeration for a device context is not supported, so `dc` must be null.
    if (dc || !callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<UiMonitor> monitors;
    uint32_t generation = 0;
    {
        Display& display = TheDisplay();
        std::lock_guard<std::mutex> guard(display.lock);
        // Copied together with the generation so that the callback runs without the lock and may
        // call the monitor functions itself. If it changes the layout, the remaining handles
        // belong to the old generation and GetMonitorInfoW refuses them.
        monitors = display.monitors;
        generation = display.generation;
    }
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT rect = monitors[i].rect;
        if (clip && Overlap(rect, *clip) == 0) {
            continue;
        }
        if (clip) {
            // With a clip rectangle the callback receives the shared part, not the full monitor;
            // monitors that share nothing were skipped above.
            rect = RECT{std::max(rect.left, clip->left), std::max(rect.top, clip->top),
                        std::min(rect.right, clip->right), std::min(rect.bottom, clip->bottom)};
        }
        if (!callback(MonitorHandle(generation, i), HDC(), &rect, data)) {
            break;
        }
    }
    return TRUE;
}

// Replaces the whole layout. The first monitor is the primary one and must have its top left
// corner at the origin; nine is the most the one-digit device names can tell apart.
BOOL SetDisplayMonitors(const UiMonitor* monitors, UINT count) {
    if (!monitors || count == 0 || count > 9 || monitors[0].rect.left != 0 || monitors[0].rect.top != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Display& display = TheDisplay();
    std::lock_guard<std::mutex> guard(display.lock);
    display.monitors.assign(monitors, monitors + count);
    // From here on handles made for the old layout are refused, even for a monitor that did not
    // change.
    ++display.generation;
    return TRUE;
}

BOOL EnumDisplayDevicesW(const char16_t* device, DWORD index, DISPLAY_DEVICEW* record, DWORD flags) {
    (void)flags;
    // Only the list of displays is offered, hence a null `device`; asking for what is attached to
    // one of them by name is an error.
    if (device != nullptr || record == nullptr || record->cb != sizeof(DISPLAY_DEVICEW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (index >= Monitors().size()) {
        // The normal end for a caller that counts `index` upwards, so no error is set.
        return FALSE;
    }
    *record = DISPLAY_DEVICEW{};
    record->cb = sizeof(DISPLAY_DEVICEW);
    CopyDeviceName(index, record->DeviceName);
    const std::u16string description = u"Velmora display";
    // The record was cleared as a whole above, which ends this string with a zero.
    std::copy(description.begin(), description.end(), record->DeviceString);
    record->StateFlags =
        DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (index == 0 ? DWORD{DISPLAY_DEVICE_PRIMARY_DEVICE} : 0u);
    return TRUE;
}

} // namespace Velmora
