// Window shapes, layered windows and top-most windows: what the pointer finds and what the screen
// shows.
#include "DriverTest.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Regions.h"

using namespace Velmora;

namespace {

// Leaves everything to the default procedure, which fills the window with its class brush. Each
// sheet is thus one flat colour that a single pixel can identify.
LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

class LayeredTest : public UiTest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // Static, so the classes are registered once per process and later tests reuse the result.
        // A failed assertion in SetUp keeps the test body from running.
        static bool registered =
            UiTest::RegisterTestClass(u"WhiteSheet", Plain, CreateSolidBrush(RGB(255, 255, 255))) &&
            UiTest::RegisterTestClass(u"RedSheet", Plain, CreateSolidBrush(RGB(255, 0, 0)));
        ASSERT_TRUE(registered);
    }
    // A popup without a frame has its client origin at its top left corner, so a screen point less
    // x and y is the point within the sheet.
    HWND Sheet(const char16_t* className, int x, int y, int width, int height, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, className, u"", WS_POPUP | WS_VISIBLE, x, y, width, height, HWND(),
                               HMENU(), nullptr, nullptr);
    }
    // The screen's pixel as last composed.
    static COLORREF ScreenPixel(int x, int y) {
        UiTestSession::Pump();
        EXPECT_TRUE(PresentScreen());
        HDC screen = GetDC(HWND());
        COLORREF colour = GetPixel(screen, x, y);
        ReleaseDC(HWND(), screen);
        return colour;
    }
};

TEST_F(LayeredTest, AWindowRegionsCutOutBelongsToTheWindowBeneath) {
    HWND below = Sheet(u"WhiteSheet", 100, 100, 200, 200);
    HWND above = Sheet(u"RedSheet", 100, 100, 200, 200);
    Settle();
    EXPECT_EQ(WindowFromPoint(POINT{105, 105}), above);
    // Region coordinates start at the window's own corner. The circle has its centre at 100, 100
    // and radius 100; screen point 105, 105 is 5, 5 here, about 134 from the centre and so
    // outside.
    HRGN round = CreateEllipticRgn(0, 0, 200, 200);
    // On success the region belongs to the window, so the test must neither use nor delete it from
    // here on.
    ASSERT_TRUE(SetWindowRgn(above, round, TRUE));
    EXPECT_FALSE(PtInRegion(round, 100, 100)) << "the runtime owns the region now";
    EXPECT_EQ(WindowFromPoint(POINT{105, 105}), below) << "a corner cut off";
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), above);
    EXPECT_EQ(ScreenPixel(105, 105), RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(200, 200), RGB(255, 0, 0));
    // GetWindowRgn fills a region that must already exist, hence the empty one. The copy stays the
    // caller's to delete.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(above, copy), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(copy, 100, 100));
    DeleteObject(HGDIOBJ(copy));
    EXPECT_FALSE(m_session.Snapshot(HWND(), u"window-region.png").empty());
    // A press in the cut-out goes to the window beneath.
    UiScript script(m_session);
    // Relative to the desktop window, 105, 105 is a screen point, so the script does not pick
    // either sheet itself.
    script.Click(GetDesktopWindow(), 105, 105).Run();
    EXPECT_EQ(GetActiveWindow(), below);
}

TEST_F(LayeredTest, ALayeredWindowIsLaidOverWhatIsBeneathAtItsAlpha) {
    Sheet(u"WhiteSheet", 100, 100, 200, 200);
    HWND red = Sheet(u"RedSheet", 150, 150, 100, 100, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(red, 0, 128, LWA_ALPHA));
    // The start values for alpha and flags differ from those expected, so a call that wrote
    // nothing would show.
    COLORREF key = 1;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(red, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    COLORREF blended = ScreenPixel(200, 200);
    EXPECT_EQ(GetRValue(blended), 255);
    // Red over white at 128 of 255 keeps 255 * 127 / 255 = 127 of the green and blue beneath. The
    // range up to 128 leaves room for rounding.
    EXPECT_GE(GetGValue(blended), 127);
    EXPECT_LE(GetGValue(blended), 128);
    EXPECT_GE(GetBValue(blended), 127);
    EXPECT_LE(GetBValue(blended), 128);
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), red) << "a see-through window still takes the pointer";
    EXPECT_FALSE(m_session.Snapshot(HWND(), u"layered-alpha.png").empty());
    HWND plain = Sheet(u"RedSheet", 400, 100, 50, 50);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA)) << "only for WS_EX_LAYERED";
}

TEST_F(LayeredTest, AColourKeyAndTransparencyLetThePointerThrough) {
    HWND below = Sheet(u"WhiteSheet", 100, 100, 200, 200);
    HWND keyed = Sheet(u"RedSheet", 100, 100, 200, 200, WS_EX_LAYERED);
    // The red background must be painted before the blue is drawn straight onto the window, or a
    // later erase would cover it.
    Settle();
    HDC dc = GetDC(keyed);
    // On the screen the blue square covers 150 to 250, so 120, 120 falls on red and 200, 200 on
    // blue.
    RECT inner{50, 50, 150, 150};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &inner, blue);
    ReleaseDC(keyed, dc);
    DeleteObject(HGDIOBJ(blue));
    // The alpha of 0 has no effect without LWA_ALPHA, so the blue stays fully opaque.
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(255, 0, 0), 0, LWA_COLORKEY));
    EXPECT_EQ(ScreenPixel(120, 120), RGB(255, 255, 255)) << "the red is keyed out";
    EXPECT_EQ(ScreenPixel(200, 200), RGB(0, 0, 255));
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), below);
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), keyed);
    EXPECT_FALSE(m_session.Snapshot(HWND(), u"layered-colour-key.png").empty());

    SetWindowLongPtrW(keyed, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    // This is the blue point that the keyed window took a moment ago, so the change comes from the
    // style and not from the colour key.
    EXPECT_EQ(WindowFromPoint(POINT{200, 200}), below) << "WS_EX_TRANSPARENT: the pointer goes through";
}

TEST_F(LayeredTest, UpdateLayeredWindowShowsAPictureWithItsOwnAlpha) {
    Sheet(u"WhiteSheet", 100, 100, 200, 200);
    HWND drag = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, u"RedSheet", u"", WS_POPUP | WS_VISIBLE, 0,
                                0, 10, 10, HWND(), HMENU(), nullptr, nullptr);
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, so the first 40 * 20 pixels are the
    // upper half.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 40 * 40; ++i) {
        pixels[i] =
            i < 40 * 20 ? 0x80000080u : 0; // the top half blue at half alpha, premultiplied; the rest clear
    }
    HDC memory = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(memory, HGDIOBJ(picture));
    POINT at{150, 150};
    SIZE size{40, 40};
    POINT from{0, 0};
    // A constant alpha of 255 leaves the pixels' own alpha as it is, and AC_SRC_ALPHA makes that
    // alpha count.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Also moves and resizes the window, from 10 by 10 at the origin to 40 by 40 at 150, 150.
    ASSERT_TRUE(UpdateLayeredWindow(drag, HDC(), &at, &size, memory, &from, 0, &blend, ULW_ALPHA));
    RECT rect{};
    GetWindowRect(drag, &rect);
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.right, 190);
    COLORREF half = ScreenPixel(160, 160);
    // At alpha 128 the white beneath adds 127 to each channel: red is 0 + 127, blue is 128 + 127 =
    // 255.
    EXPECT_NEAR(GetRValue(half), 127, 1);
    EXPECT_NEAR(GetBValue(half), 255, 1);
    EXPECT_EQ(ScreenPixel(160, 185), RGB(255, 255, 255)) << "clear pixels show what is beneath";
    EXPECT_NE(WindowFromPoint(POINT{160, 185}), drag) << "and let the pointer through";
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), drag);
    EXPECT_FALSE(m_session.Snapshot(HWND(), u"layered-picture.png").empty());
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(HGDIOBJ(picture));
}

TEST_F(LayeredTest, TopMostWindowsStayAboveTheOthers) {
    HWND top = Sheet(u"RedSheet", 100, 100, 100, 100, WS_EX_TOPMOST);
    HWND later = Sheet(u"WhiteSheet", 150, 150, 100, 100);
    Settle();
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), top) << "a window shown later stays below";
    // The desktop's first child is the highest window in the stacking order.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), top);
    // HWND_TOP raises a window within its own group, and the top-most group lies above the
    // ordinary one.
    SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), top);
    SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Leaving the top-most group puts a window at the head of the ordinary ones, so the other
    // sheet has to be raised again to cover it.
    SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), later);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), top);
    EXPECT_EQ(ScreenPixel(160, 160), RGB(255, 0, 0));
}

} // namespace
