// The drag image on the scripted driver: moved to a client point of a window it puts its hot spot
// there, half transparent over what lies beneath with the colour key left out, never takes the
// mouse; without layered windows it is cut to the picture's rows. The screen with the drag image is
// compared exactly with tests/snapshots.
#include "controls/UIDragImageWnd.h"

#include "MessageLogWindow.h"
#include "ScrollTestSupport.h"

#include "TBaseU/TImage.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

using namespace Velmora;

namespace {

constexpr COLORREF kDragKey = RGB(0, 255, 0);

// A 24-bit picture: red, its first `keyColumns` columns and its last row the key colour.
void PaintDragPicture(TImage& picture, int width, int height, int keyColumns) {
    // A gtest ASSERT needs a function returning void, and its failure leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(picture.Create(width, height, 24));
    for (int row = 0; row < height; ++row) {
        uint8_t* line = picture.GetLine(row);
        for (int x = 0; x < width; ++x) {
            const bool key = x < keyColumns || row == height - 1;
            // The bytes of a 24-bit pixel lie blue, green, red: a key pixel is 0, 255, 0 and the
            // others are 0, 0, 255, which is red.
            line[x * 3 + 0] = 0;
            line[x * 3 + 1] = key ? 255 : 0;
            line[x * 3 + 2] = key ? 0 : 255;
        }
    }
}

// The screen's pixel as last composed.
COLORREF ScreenPixel(int x, int y) {
    // Pending paints go first, then the windows are composed, then the screen is read; in another
    // order the pixel could come from an older picture.
    UiTestSession::Pump();
    EXPECT_TRUE(PresentScreen());
    HDC screen = GetDC(HWND());
    const COLORREF pixel = GetPixel(screen, x, y);
    ReleaseDC(HWND(), screen);
    return pixel;
}

class PkrDragImageTest : public ::testing::Test {
protected:
    UiTestSession m_session;
};

TEST_F(PkrDragImageTest, TheHotSpotSitsOnTheClientPointHalfTransparentWithTheKeyLeftOut) {
    // The window logs just the button press. Its client area begins at screen point 100, 100,
    // which the sums below add to the client points.
    HWND parent = PkrControlsTest::MakeMessageLogWindow({WM_LBUTTONDOWN}, RECT{100, 100, 400, 300});
    ASSERT_TRUE(parent);
    CWnd parentWnd;
    parentWnd.Attach(parent);
    TImage picture;
    PaintDragPicture(picture, 40, 30, 5);
    UIDragImageWnd drag;
    ASSERT_TRUE(drag.IsLayered());
    ASSERT_TRUE(drag.Create(&picture, &parentWnd, 10, 8, kDragKey));
    // The hot spot 10, 8 goes to client point 60, 50, so the image's corner is at screen 150, 142.
    drag.MoveTo(&parentWnd, POINT{60, 50});
    drag.ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow(drag.GetSafeHwnd());
    UiTestSession::Pump();
    RECT placed{};
    GetWindowRect(drag.GetSafeHwnd(), &placed);
    EXPECT_EQ(placed.left, 100 + 60 - 10);
    EXPECT_EQ(placed.top, 100 + 50 - 8);
    EXPECT_EQ(placed.right - placed.left, 40) << "as large as the picture";

    // Screen 160, 150 is picture pixel 10, 8: past the 5 key columns and above the last row, so it
    // is red. Half of it over white keeps red at 255 and brings green and blue to 127 or 128,
    // depending on rounding.
    const COLORREF hotSpot = ScreenPixel(160, 150);
    EXPECT_EQ(GetRValue(hotSpot), 255);
    EXPECT_TRUE(GetGValue(hotSpot) == 127 || GetGValue(hotSpot) == 128) << GetGValue(hotSpot);
    EXPECT_TRUE(GetBValue(hotSpot) == 127 || GetBValue(hotSpot) == 128) << GetBValue(hotSpot);
    // Two columns in is one of the key columns, so the white window shows through unchanged.
    EXPECT_EQ(ScreenPixel(placed.left + 2, 150), RGB(255, 255, 255)) << "the key colour is left out";
    EXPECT_EQ(ScreenPixel(placed.right + 2, 150), RGB(255, 255, 255)) << "beside it the window beneath";

    // Moving again keeps the hot spot under the point; the image takes no clicks.
    drag.MoveTo(&parentWnd, POINT{200, 120});
    GetWindowRect(drag.GetSafeHwnd(), &placed);
    EXPECT_EQ(placed.left, 100 + 200 - 10);
    EXPECT_EQ(placed.top, 100 + 120 - 8);
    UiScript script(m_session);
    // The click falls on a red pixel of the image, not on one the key leaves out, so it tests that
    // even the visible part lets the mouse through.
    script.Click(parent, 200, 120).Call([&] {
        PkrScrollTest::CompareSnapshot(m_session, HWND(), u"pkr_drag_image.png");
    });
    script.Run();
    ASSERT_EQ(PkrControlsTest::MessageLog().size(), 1u) << "the click under the image reaches the window";
    EXPECT_EQ(PkrControlsTest::MessageLog()[0].lParam, MAKELPARAM(200, 120));

    drag.DestroyWindow();
    // The wrapper gives up the handle before the window is destroyed, so it is not left holding a
    // dead one.
    parentWnd.Detach();
    DestroyWindow(parent);
}

TEST_F(PkrDragImageTest, WithoutLayeringTheWindowIsCutToThePictureRows) {
    TImage picture;
    PaintDragPicture(picture, 20, 10, 3);
    HRGN region = UIDragImageWnd::RegionOfPicture(picture, kDragKey);
    RECT box{};
    // Rows 0 to 8 have the same span, x 3 to 19, and so join into one rectangle. Right and bottom
    // are exclusive: 20 and 9.
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION) << "rows 0-8 from x 3 to the end";
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 9) << "the key row is left out";
    // The caller owns the region and deletes it before the variable takes the next one.
    DeleteObject(HGDIOBJ(region));

    TImage keyOnly;
    // With 8 key columns in a picture 8 wide, every pixel has the key colour.
    PaintDragPicture(keyOnly, 8, 4, 8);
    region = UIDragImageWnd::RegionOfPicture(keyOnly, kDragKey);
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION) << "nothing shows of a picture of the key alone";
    DeleteObject(HGDIOBJ(region));
    region = UIDragImageWnd::RegionOfPicture(keyOnly, UIDragImageWnd::kNoColourKey);
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION) << "without a key every row shows";
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 4);
    DeleteObject(HGDIOBJ(region));

    HWND parent = PkrControlsTest::MakeMessageLogWindow({}, RECT{100, 100, 400, 300});
    CWnd parentWnd;
    parentWnd.Attach(parent);
    // Passing false turns layering off, so the image becomes a child window cut by a region, with
    // no blending.
    UIDragImageWnd drag(false);
    EXPECT_FALSE(drag.IsLayered());
    ASSERT_TRUE(drag.Create(&picture, &parentWnd, 4, 4, kDragKey));
    drag.MoveTo(&parentWnd, POINT{50, 40});
    drag.ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow(drag.GetSafeHwnd());
    RECT placed{};
    GetWindowRect(drag.GetSafeHwnd(), &placed);
    EXPECT_EQ(placed.left, 100 + 50 - 4) << "a child placed in its parent's client coordinates";
    // Column 5, row 2 is pure red; blended over white it would have green and blue near 127.
    // Column 1 is a key column, cut out of the window, so the parent's white is seen.
    EXPECT_EQ(ScreenPixel(placed.left + 5, placed.top + 2), RGB(255, 0, 0)) << "opaque";
    EXPECT_EQ(ScreenPixel(placed.left + 1, placed.top + 2), RGB(255, 255, 255)) << "cut away";
    drag.DestroyWindow();
    parentWnd.Detach();
    DestroyWindow(parent);
}

} // namespace
