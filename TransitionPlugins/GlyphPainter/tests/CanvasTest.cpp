// The canvas: sizes and mapping, the pending rectangle, redraws, painting and saving.
#include "PainterFixtures.h"

#include "Canvas.h"

#include "CoreKit/LString.h"
#include "QelThread/QelObservable.h"
#include "Utility/LGuid.h"
#include "TBaseU/TImageBMP.h"
#include "UiRuntime/Gdi.h"

#include <filesystem>
#include <string>

namespace Velmora::Testing {
namespace {

using CanvasTest = PainterTest;

// The tests reach the coordinate conversions through the concrete class. A canvas of another class
// makes the reference cast throw std::bad_cast, which fails the test.
Canvas& Own(ILCanvas* canvas) {
    return dynamic_cast<Canvas&>(*canvas);
}

TEST_F(CanvasTest, PictureOfTheScaledSizeFilledWithTheBackgroundAndKeptWhileItFits) {
    // With -1 for both device sizes the picture size comes from the scale: 768 * 640 / 768 = 640
    // and 576 * 480 / 576 = 480. The background is expected without any Redraw.
    ASSERT_TRUE(canvas->SetSize(768, 576, 640.0f / 768.0f, 480.0f / 576.0f, -1, -1, 24));
    TImage* picture = canvas->GetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 640);
    EXPECT_EQ(picture->GetHeight(), 480);
    EXPECT_EQ(PixelAt(*picture, 0, 0), kBackground);
    EXPECT_EQ(PixelAt(*picture, 639, 479), kBackground);
    // The same 640 x 480 is now given outright, with a different scale; only the picture's size
    // and depth decide whether it is kept.
    ASSERT_TRUE(canvas->SetSize(768, 576, 1.0f, 1.0f, 640, 480, 24));
    EXPECT_EQ(canvas->GetPicture(), picture) << "same size and depth keep the picture";
    ASSERT_TRUE(canvas->SetSize(768, 576, 1.0f, 1.0f, 640, 480, 32));
    EXPECT_EQ(canvas->GetPicture()->GetBitCount(), 32);
}

TEST_F(CanvasTest, SizesOutsideTheRangeAreRefusedAndLeaveTheMapping) {
    SizeCanvas(768, 576, 640.0f / 768.0f);
    struct Case {
        int width;
        int height;
        float scale;
    };
    // The cases are a zero or negative side, a side above 100000, and sides that leave the range
    // only after scaling: 768 * 0.0001 is below one pixel, 100000 * 1.5 is 150000.
    for (const Case& c : {Case{0, 576, 1.0f}, Case{768, 0, 1.0f}, Case{100001, 576, 1.0f}, Case{768, 576, 0.0001f},
                          Case{100000, 576, 1.5f}, Case{-5, 576, 1.0f}}) {
        EXPECT_FALSE(canvas->SetSize(c.width, c.height, c.scale, c.scale, -1, -1, 24)) << c.width << " " << c.scale;
        EXPECT_FALSE(canvas->SetScale(c.width, c.height, c.scale, c.scale));
        // 640 is the result under the mapping set at the start, so a refused call must not have
        // stored part of its arguments.
        EXPECT_EQ(Own(canvas).ToDeviceX(768), 640);
        EXPECT_EQ(Own(canvas).GetLogicalWidth(), 768);
    }
    // Both ends of the accepted range at once: 100000 wide and 1 high.
    EXPECT_TRUE(canvas->SetScale(100000, 1, 1.0f, 1.0f));
}

TEST_F(CanvasTest, ConversionsRoundPositiveValuesUp) {
    SizeCanvas();
    EXPECT_EQ(Own(canvas).ToDeviceX(767), 767);
    ASSERT_TRUE(canvas->SetScale(768, 576, 640.0f / 768.0f, 480.0f / 576.0f));
    struct Case {
        int value;
        int deviceX;
        int logicalX;
    };
    // At 5/6 scale, 768 / (5/6) = 921.6 becomes 922 and 1.2 becomes 2, while the exact 6 * 5/6 = 5
    // stays 5. Negative values end up nearer to zero than their ceiling: -5 gives -4 and -7.2
    // gives -6, as if a little less than one were added and the fraction cut off.
    for (const Case& c : {Case{768, 640, 922}, Case{1, 1, 2}, Case{0, 0, 0}, Case{6, 5, 8}, Case{-6, -4, -6}}) {
        EXPECT_EQ(Own(canvas).ToDeviceX(c.value), c.deviceX) << c.value;
        EXPECT_EQ(Own(canvas).ToLogicalX(c.value), c.logicalX) << c.value;
    }
    // The array form converts in place, x and y each by its own scale.
    POINT points[2] = {{768, 576}, {1, 1}};
    Own(canvas).ToDevice(points, 2);
    EXPECT_EQ(points[0].x, 640);
    EXPECT_EQ(points[0].y, 480);
    EXPECT_EQ(points[1].y, 1);
}

TEST_F(CanvasTest, InvalidationsMergeIntoOneRectangleUntilTheRedraw) {
    SizeCanvas();
    // Uses up whatever sizing left pending, so that the checks below see only their own
    // invalidations.
    canvas->Redraw();
    RECT pending{};
    EXPECT_FALSE(canvas->GetInvalidRect(pending));
    const RECT first{10, 10, 20, 20};
    const RECT second{100, 100, 110, 110};
    canvas->Invalidate(&first);
    canvas->Invalidate(&second);
    // The result is the bounding box of both rectangles, including the untouched area between
    // them: from 10 - 1 = 9 to 110 + 1 = 111.
    ASSERT_TRUE(canvas->GetInvalidRect(pending));
    // The margin is half of three device pixels in logical units: 1 at scale 1.
    EXPECT_EQ(pending.left, 9);
    EXPECT_EQ(pending.top, 9);
    EXPECT_EQ(pending.right, 111);
    EXPECT_EQ(pending.bottom, 111);
    canvas->Redraw();
    EXPECT_FALSE(canvas->GetInvalidRect(pending));

    // Lies wholly beyond the 768 x 576 picture, so nothing may become pending.
    const RECT outside{1000, 1000, 1010, 1010};
    canvas->Invalidate(&outside);
    EXPECT_FALSE(canvas->GetInvalidRect(pending));
    const RECT edge{-20, -20, 5, 5};
    canvas->Invalidate(&edge);
    ASSERT_TRUE(canvas->GetInvalidRect(pending));
    EXPECT_EQ(pending.left, 0) << "clipped to the picture";
    EXPECT_EQ(pending.right, 6);
}

TEST_F(CanvasTest, RedrawFillsOnlyThePendingRectangleAndDrawsNoPluginMenu) {
    SizeCanvas();
    ILStructMenu& pictureMenu = AddMenu(std::make_shared<PictureItem>(u"/red.png", Solid(4, 4, 255, 0, 0)));
    EXPECT_EQ(PixelAt(Draw(pictureMenu), 400, 300), (Rgb{255, 0, 0}));

    // The background is filled only where the pending rectangle lies; glyphs are painted whole.
    const RECT corner{0, 0, 10, 10};
    // Without a menu the redraw paints background alone, which shows exactly which pixels it
    // touched.
    canvas->SetMenu(nullptr);
    canvas->Invalidate(&corner);
    canvas->Redraw();
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 2, 2), kBackground);
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 400, 300), (Rgb{255, 0, 0}));

    // The overload taking two LGuid values makes a menu of creation type 2, the kind Redraw leaves
    // out.
    ILStructMenu& pluginMenu = *TopGroup().CreateStructMenu(
        nullptr, nullptr, std::make_shared<PictureItem>(u"/blue.png", Solid(4, 4, 0, 0, 255)), LGuid(), LGuid(),
        Box(0, 0, 0, 0), style);
    ASSERT_EQ(pluginMenu.GetCreationType(), 2);
    EXPECT_EQ(PixelAt(Draw(pluginMenu), 400, 300), kBackground) << "a plug-in menu is left as background";
    // Draw has already used up the pending rectangle, so RedrawAt needs a new one.
    canvas->Invalidate(nullptr);
    canvas->RedrawAt(LVideoTime());
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 400, 300), (Rgb{0, 0, 255})) << "RedrawAt draws every kind";
}

TEST_F(CanvasTest, TheObserverRedrawsTheWholeCanvas) {
    SizeCanvas();
    canvas->Redraw();
    // SetMenu by itself marks nothing as pending, so the Redraw that follows leaves the old
    // picture.
    canvas->SetMenu(&AddMenu(std::make_shared<PictureItem>(u"/green.png", Solid(2, 2, 0, 255, 0))));
    canvas->Redraw();
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 10, 10), kBackground) << "nothing was pending before the menu";
    QelObserver* observer = canvas->GetObserver();
    ASSERT_NE(observer, nullptr);
    QelObservable observable;
    // The update needs no Invalidate beforehand and is given no argument, yet the whole canvas
    // shows the menu afterwards.
    observer->update(observable, nullptr);
    EXPECT_EQ(PixelAt(*canvas->GetPicture(), 10, 10), (Rgb{0, 255, 0}));
}

TEST_F(CanvasTest, PaintCopiesTheDeviceAreaPlusOneWithinTheClipBox) {
    // Half scale gives a device area of 384 x 288, so (383, 287) is its last pixel, and (450, 350)
    // lies outside even with one more row and column.
    SizeCanvas(768, 576, 0.5f);
    ILStructMenu& menu = AddMenu(std::make_shared<PictureItem>(u"/white.png", Solid(2, 2, 255, 255, 255)));
    Draw(menu);
    TImage target = Solid(500, 400, 0, 0, 0);
    HDC dc = target.GetDC();
    ASSERT_TRUE(dc);
    canvas->Paint(dc);
    EXPECT_EQ(PixelAt(target, 383, 287), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(target, 450, 350), (Rgb{0, 0, 0})) << "beyond the device size plus one";
}

TEST_F(CanvasTest, SaveAsPictureWritesABmpAndRegistersIt) {
    SizeCanvas(64, 48);
    const std::string bytes = (std::filesystem::temp_directory_path() / "canvas-save").string();
    std::filesystem::create_directories(bytes);
    // Widens the path byte by byte, which is right only for a temporary folder with an ASCII name.
    const std::u16string folder(bytes.begin(), bytes.end());
    std::shared_ptr<ILAssetItemPicture> item = canvas->SaveAsPicture(LString(folder + u"/menu.bmp"));
    ASSERT_TRUE(item);
    EXPECT_EQ(dynamic_cast<ILAssetItem&>(*item).GetPathName().Text(), folder + u"/menu.bmp");
    // Reading the file back through a separate image object checks what is on disk, not the
    // canvas's own picture.
    TImageBMP back;
    ASSERT_EQ(back.Open((folder + u"/menu.bmp").c_str(), 1), 0);
    ASSERT_EQ(back.GetImage(0), 0);
    EXPECT_EQ(back.GetWidth(), 64);
    EXPECT_EQ(PixelAt(back, 10, 10), kBackground);

    // The folder is not created for the caller; a failed write gives a null item.
    EXPECT_FALSE(canvas->SaveAsPicture(LString(u"/no/such/folder/menu.bmp")));
}

} // namespace
} // namespace Velmora::Testing
