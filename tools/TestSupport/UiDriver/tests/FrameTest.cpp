// The runtime's own frames: their sizes, hit codes and pixels, the move and size loops, the caption
// buttons; and the classic metrics, colours, parameters and monitors.
#include "DriverTest.h"

#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"

#include <string>

using namespace Velmora;
using UiTest::Log;
using UiTest::Logged;

namespace {

// Holds the runtime's window frames and display settings to fixed numbers: rectangles, hit codes,
// pixels, messages and metrics. Windows are placed at known screen positions, so the expected
// values follow from the frame's widths. Simple tests ask a window directly, while drags and
// button presses are played by a UiScript whose Press starts a nested loop; the steps after it run
// inside that loop until a release or Escape ends it. Two tests change the work area or the
// monitors, which they can do because each test has a session of its own.
constexpr COLORREF kFace = RGB(212, 208, 200);
// Also the value the metrics test expects for COLOR_HIGHLIGHT.
constexpr COLORREF kActiveCaption = RGB(10, 36, 106);
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);

// The helpers use two coordinate systems: Hit takes screen points, while FramePixel counts from
// the window's own top left corner, frame included. Screen point (366, 113) on a window at (100,
// 100) is frame pixel (266, 13).
class FrameTest : public UiTest::DriverTest {
protected:
    // A shown framed window of the logging class, with a title.
    HWND Framed(const char16_t* title, int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW,
                DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, UiTest::LoggingClass(), title, style | WS_VISIBLE, x, y, width,
                               height, HWND(), HMENU(), nullptr, nullptr);
    }
    static LRESULT Hit(HWND window, int x, int y) {
        // The message is sent straight to the window, so no pointer has to move and points outside
        // the window can be asked about too.
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    }
    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    static COLORREF FramePixel(HWND window, int x, int y) {
        // A window DC covers the frame as well as the client area, which a client DC would not. It
        // is released before returning, so callers own nothing.
        HDC dc = GetWindowDC(window);
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }
};

void ExpectRect(const RECT& rect, int left, int top, int right, int bottom) {
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

TEST_F(FrameTest, AdjustWindowRectExAddsTheFrameTheStyleAsksFor) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT want;
    };
    // Each rectangle is the outer frame around a 100 x 100 client area. A sizing frame of 4 and a
    // caption of 19 give -23 at the top, and a menu of 19 more gives -42. A dialog frame of 3
    // gives -22 with the normal caption and -19 with the tool window's caption of 16. A plain
    // border adds 1 and a client edge 2 on each side.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 104, 104}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 104, 104}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, FALSE, {-3, -22, 103, 103}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 101, 101}},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 102, 102}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU,
         WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME,
         FALSE,
         {-3, -19, 103, 103}},
        {WS_POPUP, 0, FALSE, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case, because AdjustWindowRectEx changes the rectangle in place.
        RECT rect{0, 0, 100, 100};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
        ExpectRect(rect, c.want.left, c.want.top, c.want.right, c.want.bottom);
    }
}

TEST_F(FrameTest, TheDefaultHitTestNamesEveryPartOfTheFrame) {
    HWND window = Framed(u"Parts", 100, 100, 300, 200);
    Settle();
    struct Case {
        int x;
        int y;
        LRESULT code;
    };
    // The window spans (100, 100) to (400, 300); its sizing frame is 4 wide, its caption below it 19
    // high, its buttons at the caption's right.
    const Case cases[] = {
        {200, 110, HTCAPTION},    {250, 200, HTCLIENT},      {101, 200, HTLEFT},         {398, 200, HTRIGHT},
        {250, 101, HTTOP},        {101, 101, HTTOPLEFT},     {398, 101, HTTOPRIGHT},     {250, 298, HTBOTTOM},
        {101, 298, HTBOTTOMLEFT}, {398, 298, HTBOTTOMRIGHT}, {110, 200 - 80, HTCAPTION}, {386, 113, HTCLOSE},
        {366, 113, HTMAXBUTTON},  {350, 113, HTMINBUTTON},   {99, 200, HTNOWHERE},       {120, 280, HTCLIENT},
    };
    for (const Case& c : cases) {
        // The caption begins at y 104 and the client area at 100 + 4 + 19 = 123, so y 120 is still
        // caption. At the left edge, x 101 is inside the frame and x 99 outside the window.
        EXPECT_EQ(Hit(window, c.x, c.y), c.code) << "at " << c.x << ", " << c.y;
    }
    // A fixed frame is a border all round; a help button stands where the boxes would.
    HWND dialog = Framed(u"Help", 500, 100, 200, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                         WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP);
    Settle();
    EXPECT_EQ(Hit(dialog, 501, 150), HTBORDER);
    EXPECT_EQ(Hit(dialog, 600, 101), HTBORDER);
    RECT frame = WindowRect(dialog);
    EXPECT_EQ(Hit(dialog, frame.right - 14, frame.top + 12), HTCLOSE);
    // The help button is 18 pixels left of the close button's point, the button width that
    // SM_CXSIZE reports.
    EXPECT_EQ(Hit(dialog, frame.right - 32, frame.top + 12), HTHELP);
    // A minimised window is all caption.
    ShowWindow(window, SW_MINIMIZE);
    RECT small = WindowRect(window);
    // On the window at its normal size, a point this close to the corner was HTTOPLEFT.
    EXPECT_EQ(Hit(window, small.left + 2, small.top + 2), HTCAPTION);
}

TEST_F(FrameTest, AnActiveFrameIsPaintedInTheClassicLookAndAnInactiveOneGreyed) {
    HWND window = Framed(u"Disc player", 100, 100, 300, 200);
    Settle();
    // The caption's colour depends on activation, so the pixel checks mean nothing unless this
    // window is active.
    ASSERT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(FramePixel(window, 0, 0), kFace) << "the outer light edge";
    EXPECT_EQ(FramePixel(window, 1, 1), RGB(255, 255, 255));
    // The window is 300 x 200, so (299, 199) is its last pixel and (298, 198) the one inside it.
    // The bottom right corner has a dark outer and a grey inner line, opposite the light ones at
    // the top left.
    EXPECT_EQ(FramePixel(window, 299, 199), RGB(64, 64, 64));
    EXPECT_EQ(FramePixel(window, 298, 198), RGB(128, 128, 128));
    EXPECT_EQ(FramePixel(window, 3, 100), kFace) << "the sizing band";
    // The caption fills rows 4 to 21, 18 in all. Its metric of 19 includes the face-coloured line
    // in row 22.
    EXPECT_EQ(FramePixel(window, 4, 21), kActiveCaption) << "the caption's gradient starts dark blue";
    EXPECT_EQ(FramePixel(window, 4, 22), kFace) << "the line below the caption";
    EXPECT_NE(FramePixel(window, 294, 12), kActiveCaption) << "the close button";
    // This only checks that a picture could be written; it is not compared with a committed one.
    EXPECT_FALSE(m_session.Snapshot(window, u"framed-active.png").empty());

    // Showing a second window takes the activation away from the first, whose same caption pixel
    // is then read again.
    HWND other = Framed(u"Other", 600, 400, 200, 150);
    Settle();
    ASSERT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(FramePixel(window, 4, 21), kInactiveCaption);
    EXPECT_FALSE(m_session.Snapshot(window, u"framed-inactive.png").empty());

    // A tool window's caption is small; a client edge is sunken.
    HWND tool = Framed(u"Tools", 100, 400, 200, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                       WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE);
    Settle();
    RECT client{};
    GetClientRect(tool, &client);
    // From the height of 120 go the top frame (4), the small caption (16), the bottom frame (4)
    // and the client edge, 2 above and 2 below (4), which leaves 92.
    EXPECT_EQ(client.bottom, 120 - 4 - 16 - 4 - 4);
    // The frame of 4 and the caption of 16 put the first pixel of the client edge at (4, 20).
    EXPECT_EQ(FramePixel(tool, 4, 20), RGB(128, 128, 128)) << "the client edge's shadow";
    EXPECT_FALSE(m_session.Snapshot(tool, u"framed-tool.png").empty());
    EXPECT_FALSE(m_session.Snapshot(HWND(), u"framed-screen.png").empty());
}

TEST_F(FrameTest, DraggingTheCaptionMovesTheWindowInTheMoveLoop) {
    HWND window = Framed(u"Move me", 100, 100, 300, 200);
    // The desktop's client points are screen points. Aiming at the window itself would not do,
    // since its client origin moves along during the drag.
    HWND desktop = GetDesktopWindow();
    Settle();
    std::vector<std::u16string> loops;
    UiScript script(m_session);
    // (200, 110) is on the caption, so handling the press enters the move loop, and the later
    // steps are fed from inside it.
    script.Press(desktop, 200, 110)
        .MoveTo(desktop, 230, 140)
        .Call([&] { loops = CurrentUiLoops(); })
        .MoveTo(desktop, 250, 160)
        .Release(desktop, 250, 160)
        .Run();
    // The move loop is nested in Run's loop, whose message handling started it; the outermost loop
    // is listed first.
    EXPECT_EQ(loops, (std::vector<std::u16string>{u"UiScript::Run", u"move loop"}));
    // The pointer travels from (200, 110) to (250, 160), so all four sides shift by 50.
    ExpectRect(WindowRect(window), 150, 150, 450, 350);
    std::vector<UINT> got =
        Log().Messages(window, {WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE, WM_CAPTURECHANGED});
    // Makes the indexed checks below valid. Only a minimum is required, as the number of WM_MOVING
    // messages is not what is tested.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front(), static_cast<UINT>(WM_ENTERSIZEMOVE));
    EXPECT_EQ(got[1], static_cast<UINT>(WM_MOVING));
    EXPECT_EQ(got.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(FrameTest, EscapeEndsTheMoveLoopWhereItStarted) {
    HWND window = Framed(u"Stay", 100, 100, 300, 200);
    HWND desktop = GetDesktopWindow();
    Settle();
    UiScript script(m_session);
    RECT during{};
    // The pointer moves by (60, 60), and the window has already followed when `during` is read.
    // Escape then puts it back. The release comes after the loop has ended and only lets the
    // button up again.
    script.Press(desktop, 200, 110)
        .MoveTo(desktop, 260, 170)
        .Call([&] { during = WindowRect(window); })
        .Key(VK_ESCAPE)
        .Release(desktop, 260, 170)
        .Run();
    ExpectRect(during, 160, 160, 460, 360);
    ExpectRect(WindowRect(window), 100, 100, 400, 300);
}

TEST_F(FrameTest, DraggingACornerSizesTheWindowWithinItsTrackSizes) {
    HWND window = Framed(u"Size me", 100, 100, 300, 200);
    HWND desktop = GetDesktopWindow();
    Settle();
    std::vector<std::u16string> loops;
    UiScript script(m_session);
    // The press is on the bottom right corner and the pointer moves by (20, 30). The right and
    // bottom sides follow to 420 and 330, while the top left corner stays.
    script.Press(desktop, 398, 298)
        .MoveTo(desktop, 418, 328)
        .Call([&] { loops = CurrentUiLoops(); })
        .Release(desktop, 418, 328)
        .Run();
    EXPECT_EQ(loops, (std::vector<std::u16string>{u"UiScript::Run", u"size loop"}));
    ExpectRect(WindowRect(window), 100, 100, 420, 330);
    std::vector<Logged> sizing = Of(window, {WM_SIZING});
    ASSERT_FALSE(sizing.empty());
    EXPECT_EQ(sizing[0].wParam, static_cast<WPARAM>(WMSZ_BOTTOMRIGHT));
    // Dragging the left edge far to the right stops at the smallest track width.
    UiScript shrink(m_session);
    // The window now spans x 100 to 420. Moving its left edge by 299 would leave it 21 wide, so
    // the minimum track width takes over. The right side must stay at 420, since only the dragged
    // edge may give way.
    shrink.Press(desktop, 101, 200).MoveTo(desktop, 400, 200).Release(desktop, 400, 200).Run();
    RECT rect = WindowRect(window);
    EXPECT_EQ(rect.right, 420);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXMINTRACK));
}

TEST_F(FrameTest, TheCaptionButtonsMinimiseMaximiseAndClose) {
    HWND window = Framed(u"Buttons", 100, 100, 300, 200);
    HWND desktop = GetDesktopWindow();
    Settle();
    EXPECT_EQ(FramePixel(window, 258, 6), kFace) << "the maximise button stands out";
    EXPECT_EQ(FramePixel(window, 273, 19), RGB(64, 64, 64));
    bool pressedLooks = false;
    UiScript script(m_session);
    // The button is held over the maximise button, so the next step runs inside the caption
    // button's loop and can look at the pressed state.
    script.Press(desktop, 366, 113)
        .Call([&] {
            pressedLooks = CurrentUiLoops().back() == u"caption button";
            // Pressing swaps the edges: the corner that was light turns grey and the dark one
            // turns white.
            EXPECT_EQ(FramePixel(window, 258, 6), RGB(128, 128, 128)) << "pressed, it is sunken";
            EXPECT_EQ(FramePixel(window, 273, 19), RGB(255, 255, 255));
            EXPECT_FALSE(m_session.Snapshot(window, u"framed-maximise-pressed.png").empty());
        })
        .Release(desktop, 366, 113)
        .Run();
    EXPECT_TRUE(pressedLooks);
    // The command takes effect on the release, so this is checked after Run.
    EXPECT_TRUE(IsZoomed(window));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT zoomed = WindowRect(window);
    // A maximised window is larger than the work area by its frame of 4 on each side, which puts
    // the frame just off the screen.
    EXPECT_EQ(zoomed.left, work.left - 4);
    EXPECT_EQ(zoomed.right, work.right + 4);

    // A double click on the caption restores it.
    UiScript restore(m_session);
    // A client y of -10 is above the client area, in the caption. The clock moves only 100 ms
    // between the clicks, within the double-click time of 500 ms, and the first click leaves the
    // window in place, so both hit the same point.
    restore.Click(window, 200, -10).Advance(100).Click(window, 200, -10).Run();
    EXPECT_FALSE(IsZoomed(window));
    ExpectRect(WindowRect(window), 100, 100, 400, 300);

    // A press on a button released away from it does nothing.
    UiScript away(m_session);
    // The press is on the minimise button and the release in the client area, which cancels the
    // command.
    away.Press(desktop, 350, 113).MoveTo(desktop, 250, 200).Release(desktop, 250, 200).Run();
    EXPECT_FALSE(IsIconic(window));

    Log().Clear();
    UiScript close(m_session);
    close.Click(desktop, 386, 113).Run();
    EXPECT_FALSE(IsWindow(window));
    std::vector<UINT> got = Log().Messages(window, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    // The close button goes the usual way: a system command, then WM_CLOSE, then destruction. A
    // window procedure can therefore step in at WM_CLOSE.
    EXPECT_EQ(got, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(FrameTest, AltF4AsksTheTopWindowToClose) {
    HWND window = Framed(u"Keys", 100, 100, 300, 200);
    Settle();
    UiScript script(m_session);
    // Alt has to be held while F4 is pressed and released, so it is split into KeyDown and KeyUp
    // around the whole Key step. The final KeyUp keeps Alt from staying down.
    script.KeyDown(VK_MENU).Key(VK_F4).KeyUp(VK_MENU).Run();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FrameTest, TheMetricsAreTheClassicOnesAt96Dpi) {
    // These two are the screen size that UiTestSession passes to the runtime.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXSIZE), 18);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kFace);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), kActiveCaption);
    // An unknown index gives 0, which is also the value of black. GetSysColorBrush tells the two
    // apart, as it returns null for the same index.
    EXPECT_EQ(GetSysColor(99), 0u);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_TRUE(face);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face) << "shared";
    EXPECT_FALSE(GetSysColorBrush(99));
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(FrameTest, SystemParametersAnswerTheWorkAreaTheWheelAndTheFonts) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    ExpectRect(work, 0, 0, 1280, 800);
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // One less than SM_CYCAPTION, which also counts the line below the caption.
    EXPECT_EQ(metrics.iCaptionHeight, 18);
    EXPECT_EQ(std::u16string(metrics.lfCaptionFont.lfFaceName), u"Tahoma");
    EXPECT_EQ(metrics.lfCaptionFont.lfWeight, FW_BOLD);
    // A negative height asks for the character height in pixels: 8 points at 96 dpi are 10.67,
    // rounded to 11.
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -11);
    // A structure size that fits no known layout is refused with ERROR_INVALID_PARAMETER. The last
    // error is cleared before each failing call, so the value read afterwards must come from that
    // call.
    metrics.cbSize = 12;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 12, &metrics, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(0x7777, 0, &lines, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SPI_VALUE));

    // A new work area bounds maximised windows and is announced.
    HWND window = Framed(u"Work", 100, 100, 300, 200);
    Settle();
    RECT smaller{0, 0, 1280, 770};
    // SPIF_SENDCHANGE asks for the WM_SETTINGCHANGE message that the next line looks for.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &smaller, SPIF_SENDCHANGE));
    EXPECT_EQ(Log().Messages(window, {WM_SETTINGCHANGE}), (std::vector<UINT>{WM_SETTINGCHANGE}));
    ShowWindow(window, SW_MAXIMIZE);
    // The new work area ends at 770, and the maximised frame reaches 4 beyond it.
    EXPECT_EQ(WindowRect(window).bottom, 774);
}

TEST_F(FrameTest, MonitorsAnswerForPointsRectanglesAndWindows) {
    HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(primary);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(primary, &info));
    ExpectRect(info.rcMonitor, 0, 0, 1280, 800);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    EXPECT_EQ(std::u16string(info.szDevice), u"\\\\.\\DISPLAY1");
    // x 2000 is beyond the only monitor, which ends at 1280. The same point belongs to a monitor
    // once the second one is added below.
    EXPECT_FALSE(MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL));
    EXPECT_EQ(MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONEAREST), primary);

    // A second monitor to the right.
    UiMonitor monitors[] = {{{0, 0, 1280, 800}, {0, 0, 1280, 770}},
                            {{1280, 0, 2304, 768}, {1280, 0, 2304, 768}}};
    ASSERT_TRUE(SetDisplayMonitors(monitors, 2));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    HMONITOR right = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(right);
    // Of its 300 columns, 80 lie on the left monitor and 220 on the right.
    RECT straddling{1200, 100, 1500, 300};
    EXPECT_EQ(MonitorFromRect(&straddling, MONITOR_DEFAULTTONULL), right) << "it overlaps the right one most";
    HWND window = Framed(u"Right", 1400, 100, 300, 200);
    Settle();
    EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), right);
    int count = 0;
    // The callback is a plain function pointer, so the lambda can capture nothing and gets the
    // counter's address through LPARAM.
    EnumDisplayMonitors(
        HDC(), nullptr,
        [](HMONITOR, HDC, RECT*, LPARAM data) -> BOOL {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
    UiMonitor offOrigin[] = {{{10, 0, 1280, 800}, {10, 0, 1280, 800}}};
    // A set whose only monitor starts at x 10 is refused, as none covers the origin. The earlier
    // pair stays in force, which the device list below relies on.
    EXPECT_FALSE(SetDisplayMonitors(offOrigin, 1));

    // The display devices follow the monitors: the first attached and primary, then the others.
    const DWORD kAttached = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
    const struct {
        DWORD index;
        BOOL found;
        const char16_t* name;
        // Index 2 is past the last monitor, so the call fails and the zeroed structure keeps its
        // empty name and flags.
        DWORD flags;
    } devices[] = {{0, TRUE, u"\\\\.\\DISPLAY1", kAttached | DISPLAY_DEVICE_PRIMARY_DEVICE},
                   {1, TRUE, u"\\\\.\\DISPLAY2", kAttached},
                   {2, FALSE, u"", 0}};
    for (const auto& expected : devices) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof device;
        EXPECT_EQ(EnumDisplayDevicesW(nullptr, expected.index, &device, 0), expected.found) << expected.index;
        EXPECT_EQ(std::u16string(device.DeviceName), expected.name);
        EXPECT_EQ(device.StateFlags, expected.flags);
    }
    DISPLAY_DEVICEW unsized{};
    unsized.cb = 8;
    SetLastError(0);
    EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, &unsized, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DISPLAY_DEVICEW named{};
    named.cb = sizeof named;
    // Passing a device name asks for the monitors attached to it, not for the adapters, and this
    // query finds none.
    EXPECT_FALSE(EnumDisplayDevicesW(u"\\\\.\\DISPLAY1", 0, &named, 0)) << "the monitors of a device";
}

} // namespace
