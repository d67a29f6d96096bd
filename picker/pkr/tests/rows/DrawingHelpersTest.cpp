// The small drawing services: size fitting, colour triples, the white canvas, the rectangle setter, the
// state image strip, the caption band, the dragged files' contents, the auto-scroller's offsets and the
// one-time cleaner.
#include "RowFixture.h"

#include "browser/PKRDrawingHelpers.h"
#include "controls/PKRBitmaps.h"
#include "controls/PKRResourceScope.h"
#include "browser/PKRNames.h"
#include "pkr/PKRInitializer.h"
#include "sources/PKREnvironment.h"
#include "sources/PKRPath.h"

#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <cstring>
#include <filesystem>

namespace Velmora::PkrRowsTest {
namespace {

// A plain top-level window of `width` x `height` at 0, 0.
HWND MakePopup(int width, int height) {
    // The class is registered on each call; once it exists a repeat simply fails, and the window
    // is still created by name. WS_POPUP adds no border, so the client area has the full size. The
    // caller destroys the window.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"PkrHelpersTest";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"PkrHelpersTest", u"", WS_POPUP, 0, 0, width, height, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
}

TEST(PKRFitSizeTest, FitsKeepingTheAspect) {
    struct Case {
        int width, height, boxWidth, boxHeight;
        bool fits;
        int fitWidth, fitHeight;
    };
    // The tighter side sets the scale: 400x300 in 160x160 is scaled by 160/400, so 300 becomes
    // 120. A side that would round down to nothing is held at 1, as with 1x1000. A zero side in
    // the image or the box fails.
    const Case cases[] = {{400, 300, 160, 160, true, 160, 120}, {300, 400, 160, 160, true, 120, 160},
                          {1, 1000, 160, 160, true, 1, 160},    {1000, 1, 160, 160, true, 160, 1},
                          {160, 120, 72, 72, true, 72, 54},     {400, 0, 160, 160, false, 0, 0},
                          {400, 300, 160, 0, false, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that both outputs are written even on failure, where they become 0.
        int w = -1, h = -1;
        EXPECT_EQ(PKRFitSize(c.width, c.height, c.boxWidth, c.boxHeight, w, h), c.fits) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.fitHeight) << c.width << "x" << c.height;
    }
}

TEST(PKRRGBTest, ArithmeticLeavesTheRangeAndTheColourIsClamped) {
    EXPECT_EQ(PKRRGB(300, -5, 128).ToColorRef(), RGB(255, 0, 128));
    const PKRRGB a(RGB(200, 100, 50));
    EXPECT_EQ(a, PKRRGB(200, 100, 50));
    // Differences may go below zero: 200 - 250 gives -50. Clamping comes with the conversion to a
    // colour, so a sum of steps isn't cut off halfway.
    EXPECT_EQ(a - PKRRGB(250, 0, 50), PKRRGB(-50, 100, 0));
    EXPECT_EQ(PKRRGB(-50, 101, 7) * 0.5, PKRRGB(-25, 50, 3)) << "truncated toward zero";
    // Compared with a colour value, 300 counts as 255.
    EXPECT_FALSE(PKRRGB(300, 0, 0) != RGB(255, 0, 0));
    EXPECT_TRUE(a != RGB(200, 100, 51));
}

TEST(PKRWhiteCanvasTest, WhitensACanvasOfAnyEarlierSize) {
    // The canvas is shared and made by the first call. The width of 10 expected below therefore
    // relies on no earlier call in this process having made it with another size.
    PKRPrepareWhiteCanvas(10, 5);
    TImage& canvas = PKRGetWhiteCanvas();
    ASSERT_TRUE(canvas.IsValid());
    EXPECT_EQ(canvas.GetBitCount(), 24);
    // Dirtying each byte first proves that the second call whitens the canvas again and doesn't
    // rely on its first state.
    std::fill(canvas.GetBits(), canvas.GetBits() + canvas.GetSize(), uint8_t{0x12});
    PKRPrepareWhiteCanvas(300, 300);
    EXPECT_EQ(canvas.GetWidth(), 10) << "an existing canvas keeps its size";
    EXPECT_TRUE(std::all_of(canvas.GetBits(), canvas.GetBits() + canvas.GetSize(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(PKRPaintServicesTest, RectanglesArraysAndThemes) {
    PKRRect rect;
    rect.SetXYWH(10, 20, 30, 40);
    // Width and height become edges: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(static_cast<const RECT&>(rect), (RECT{10, 20, 40, 60}));
    PKRViewItemArrayFactory factory;
    std::unique_ptr<PKRViewItemArray> array(factory.Create());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetCount(), 0u);
    EXPECT_FALSE(PKRDisableWindowTheme(HWND()));
}

TEST_F(RowsTest, TheStripCutsTheStatesImagesByTheirPlaceFromTheTop) {
    // Bitmap 251 read as four stacked images: state 6 the bottom one, 3 to 5 none.
    PKRStateImageStrip strip;
    // The index is the state and the value its image's place from the top, counted from 1; 0 means
    // no image. Four images are named, so each is a quarter of the bitmap's height.
    const int order[7] = {1, 2, 3, 0, 0, 0, 4};
    ASSERT_TRUE(strip.Load(251, order));
    const std::unique_ptr<TImage> bitmap = PKRLoadBitmap(251, PKRGetResourceModule());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(strip.Height(), bitmap->GetHeight() / 4);
    EXPECT_EQ(strip.Header().biHeight, bitmap->GetHeight() / 4);
    EXPECT_EQ(strip.HeaderSize(), 40u);
    const size_t stride = static_cast<size_t>(bitmap->GetWidthBytes());
    ASSERT_NE(strip.Row(6), nullptr);
    // The strip's rows lie bottom-up, while GetLine counts from the top. The bottom image, state
    // 6, therefore comes first in memory and begins with the bitmap's last line; state 0, the top
    // one, starts three images later.
    EXPECT_EQ(std::memcmp(strip.Row(6), bitmap->GetLine(bitmap->GetHeight() - 1), stride), 0)
        << "the bottom image starts with the bitmap's last row";
    EXPECT_EQ(strip.Row(0), strip.Row(6) + 3 * static_cast<size_t>(strip.Height()) * stride);
    EXPECT_EQ(std::memcmp(strip.Row(0), bitmap->GetLine(strip.Height() - 1), stride), 0);
    // A state without an image and a state past the seventh both give null, so callers must test
    // the pointer before reading rows.
    EXPECT_EQ(strip.Row(3), nullptr);
    EXPECT_EQ(strip.Row(7), nullptr);

    const int none[7] = {};
    // Two images are named, but one has place 3, which lies outside a strip of two.
    const int tooFar[7] = {1, 3, 0, 0, 0, 0, 0};
    EXPECT_FALSE(strip.Load(251, none));
    EXPECT_FALSE(strip.Load(251, tooFar));
    EXPECT_FALSE(strip.Load(9999, order));
    EXPECT_NE(strip.Row(6), nullptr) << "a failed load keeps the strip";
}

TEST_F(RowsTest, TheCaptionBandRepeatsItsPictureAndStretchesItsEdges) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    HWND window = MakePopup(100, 60);
    ASSERT_TRUE(window);
    const TImage* image = PKRGetCaptionImage(true);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(PKRGetCaptionImage(false), nullptr);
    // Blackening the target first makes each pixel the band didn't touch read as 0, which the
    // checks above, below and beside it depend on.
    std::fill(target.GetBits(), target.GetBits() + target.GetSize(), uint8_t{0});
    PKRPaintCaptionBar(window, target.GetDC(), 0, 0, true);
    // The band runs from row 1 to the frame and caption's height, across the window's 100 pixels, the
    // picture repeated (its width divides neither edge's column from the other's pattern).
    const int band = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    // Pixels are three bytes in the order blue, green, red, hence the reversed indexes.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = target.GetLine(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    };
    for (int y = 1; y <= band; ++y) {
        EXPECT_NE(pixel(0, y), 0u) << y;
        // With the picture repeated from column 0, column 99 shows the picture's own column 99 %
        // width.
        EXPECT_EQ(pixel(99, y), pixel(99 % image->GetWidth(), y)) << y;
    }
    EXPECT_EQ(pixel(0, 0), 0u) << "above the band";
    EXPECT_EQ(pixel(0, band + 1), 0u) << "below the band";
    // The last copy starts at column 99 at the latest, so it ends before 100 plus one picture
    // width.
    EXPECT_EQ(pixel(100 + image->GetWidth(), 5), 0u) << "past the last copy";
    DestroyWindow(window);
}

TEST_F(RowsTest, DraggedFileContentsComeFromTheItemsPath) {
    const std::string folder = TestSupport::MakeScratchFolder("pkr-drag-contents");
    TestSupport::WriteFileBytes(folder + "/a.mpg", "movie bytes");
    const std::u16string path = PKRFromNativePath(Os::Utf8ToUtf16(folder + "/a.mpg"));
    auto items = std::make_unique<PKRViewItemArray>();
    // The two properties name different files on purpose: "movie bytes" can come only from
    // Location. The URL points at a path that the test doesn't create.
    items->Add(MakeItem(kPKRFileItemKind, [&](PKRPropertySet& p) {
        p.SetString(PKRPropertyId::Location, path.c_str());
        p.SetString(PKRPropertyId::ContentsUrl, u"file:///not/this/one.mpg");
    }));
    // The source takes over the array, so `items` is empty from here on.
    PKRFileDataSource source(std::move(items));
    const uint16_t contents = PKRGetRegisteredNames().fileContents;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(source.RenderFileData(contents, 0, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "movie bytes");
    // With one item, index 0 is the only valid one. An index on either side, another format number
    // or a source without an array yields false.
    EXPECT_FALSE(source.RenderFileData(contents, 1, bytes)) << "past the items";
    EXPECT_FALSE(source.RenderFileData(contents, -1, bytes));
    EXPECT_FALSE(source.RenderFileData(static_cast<uint16_t>(contents + 1), 0, bytes));
    PKRFileDataSource empty(nullptr);
    EXPECT_FALSE(empty.RenderFileData(contents, 0, bytes));
}

TEST_F(RowsTest, TheAutoScrollerMeasuresBeyondTheInnerEdges) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    HWND window = MakePopup(200, 100);
    ASSERT_TRUE(window);
    PKRAutoScroller scroller;
    scroller.SetTarget(window);
    // A null window doesn't clear the target; only stopping does, as the end of the test shows.
    scroller.SetTarget(HWND());
    EXPECT_EQ(scroller.Target(), window) << "a set target stays";
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(scroller.OffsetsOf(POINT{100, 50}).x, 0);
    EXPECT_EQ(scroller.OffsetsOf(POINT{-120, 50}).x, 135);
    EXPECT_EQ(scroller.OffsetsOf(POINT{10, 50}).x, 5);
    EXPECT_EQ(scroller.OffsetsOf(POINT{client.right - 5, 50}).x, -10);
    EXPECT_EQ(scroller.OffsetsOf(POINT{100, client.bottom + 20}).y, -35);
    // The farther out the pointer is, the shorter the interval: offsets 5, 60 and 135 give 100, 60
    // and 20 ms.
    EXPECT_EQ(PKRAutoScroller::IntervalFor(135), 20u) << "120 pixels out: every 20 ms";
    EXPECT_EQ(PKRAutoScroller::IntervalFor(5), 100u) << "10 pixels inside: every 100 ms";
    EXPECT_EQ(PKRAutoScroller::IntervalFor(60), 60u);
    scroller.Start(5, 0);
    EXPECT_TRUE(scroller.IsRunning());
    // Two zero offsets mean stop: the scroller ends its run and lets go of the target.
    scroller.Start(0, 0);
    EXPECT_FALSE(scroller.IsRunning());
    EXPECT_EQ(scroller.Target(), HWND());
    DestroyWindow(window);
}

TEST(PKRInitializerTest, DeletesThePickersTemporaryFolderOnlyWhileNoPickerRuns) {
    std::u16string temp;
    PKRGetTempFolder(temp);
    std::string native;
    // An ASSERT, because everything below is created and deleted under this path.
    ASSERT_TRUE(PKRToNativePath(temp, native));
    std::filesystem::create_directories(native + "/PKR-DataCache/00000001");
    TestSupport::WriteFileBytes(native + "/PKR-DataCache/00000001/a.jpg.pkr", "Qave");
    // A link inside leads outside: what it points at stays.
    const std::string outside = TestSupport::MakeScratchFolder("pkr-initializer-outside");
    TestSupport::WriteFileBytes(outside + "/keep", "x");
    // Deleting must remove the link itself and not walk through it, or `outside` would lose its
    // file.
    std::filesystem::create_directory_symlink(outside, native + "/link");
    {
        // The mutex lives only in this block and plays the running picker. While it is held,
        // Execute refuses and leaves the files; leaving the block releases it, and the second
        // initializer can go ahead.
        PKRInstanceMutex running;
        ASSERT_FALSE(running.IsOtherInstanceRunning());
        PKRInitializer initializer;
        EXPECT_FALSE(initializer.IsSafe());
        EXPECT_FALSE(initializer.Execute());
        EXPECT_TRUE(std::filesystem::exists(native + "/PKR-DataCache/00000001/a.jpg.pkr"));
    }
    PKRInitializer initializer;
    EXPECT_TRUE(initializer.IsSafe());
    EXPECT_TRUE(initializer.Execute());
    // symlink_status looks at the entry itself. A plain exists would follow the link and could
    // report it gone merely because its target was.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(native + "/PKR-DataCache")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(native + "/link")));
    EXPECT_TRUE(std::filesystem::exists(outside + "/keep"));
}

} // namespace
} // namespace Velmora::PkrRowsTest
