// The header strip, the picture preview and the drop relay on the scripted driver: the strip's lines,
// fill and title margins, a picture scaled to fit the preview, blocks the preview refuses, a real drag
// over a relay with and without its handler, and the strip above the preview compared exactly with
// tests/snapshots.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIHeaderWnd.h"

#include "MessageLogWindow.h"
#include "PkrMenusPage.h"
#include "ScrollTestSupport.h"

#include "Mfc/AfxOle.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

using PkrScrollTest::PixelOf;
using PkrScrollTest::SchemeColour;

// A packed 24-bit bitmap, bottom-up: the left half red, the right half blue.
std::vector<uint8_t> PackedTwoColourPicture(int width, int height) {
    // Rows of a bitmap are padded to a multiple of 4 bytes: a width of 50 needs 150 and takes 152,
    // while widths of 4 and 400 need no padding.
    const int stride = (width * 3 + 3) & ~3;
    // The pixels follow the header directly, as a 24-bit picture has no colour table. The zeros
    // leave the other two colour bytes of each pixel at 0, so the halves are pure red and pure
    // blue.
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride * height), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    // A positive height means that the bottom row comes first. The rows are alike, so the order
    // does not affect these tests.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(block.data(), &header, sizeof(header));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = block.data() + sizeof(header) + static_cast<size_t>(y * stride + x * 3);
            pixel[x < width / 2 ? 2 : 0] = 255; // bytes are blue, green, red
        }
    }
    return block;
}

class PkrHeaderStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        m_parent = PkrControlsTest::MakeMessageLogWindow({}, RECT{20, 20, 320, 250});
        ASSERT_TRUE(m_parent);
        m_parentWnd.Attach(m_parent);
    }
    void TearDown() override {
        // Detached first, because a CWnd destroys the window it still holds and this one is
        // destroyed by its handle on the next line.
        m_parentWnd.Detach();
        DestroyWindow(m_parent);
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    HWND m_parent{};
    CWnd m_parentWnd;
};

TEST_F(PkrHeaderStripTest, TheStripDrawsItsLinesAndKeepsTheTitleOutOfItsMargins) {
    UIHeaderWnd strip;
    ASSERT_TRUE(strip.Create(RECT{0, 0, 300, 24}, &m_parentWnd, 7));
    char16_t name[32] = {};
    GetWindowTextW(strip.GetSafeHwnd(), name, 32);
    EXPECT_EQ(std::u16string(name), u"PKR_HeaderWnd");
    const COLORREF line = SchemeColour(u"CR_FRAME_BK");
    const COLORREF base = SchemeColour(u"CR_DIALOG_BASE");
    // Paints at once; the pixels read below would otherwise come from a window not yet drawn.
    UpdateWindow(strip.GetSafeHwnd());
    EXPECT_EQ(PixelOf(strip.GetSafeHwnd(), 150, 0, false), line);
    EXPECT_EQ(PixelOf(strip.GetSafeHwnd(), 150, 23, false), line);
    EXPECT_EQ(PixelOf(strip.GetSafeHwnd(), 150, 12, false), base) << "no title: only the fill";

    // Longer than the 280 pixels between the margins, so the strip has to cut it and the text
    // reaches the right margin.
    strip.SetTitle(
        u"expl:///Home/Videos/Holidays/The long summer by the sea, all of it, day by day and more");
    UpdateWindow(strip.GetSafeHwnd());
    HDC dc = GetDC(strip.GetSafeHwnd());
    int inked = 0;
    int inkedNearRight = 0;
    // Rows 0 and 23 are left out, as they hold the frame lines and not the fill.
    for (int y = 1; y < 23; ++y) {
        for (int x = 0; x < 300; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            if (x < 10 || x >= 290) {
                EXPECT_EQ(pixel, base) << x << "," << y << " is in a margin";
            } else if (pixel != base) {
                ++inked;
                // Counts ink in the last ten columns before the margin, 280 to 289.
                inkedNearRight += x >= 280 ? 1 : 0;
            }
        }
    }
    ReleaseDC(strip.GetSafeHwnd(), dc);
    EXPECT_GT(inked, 100) << "the title is drawn";
    EXPECT_GT(inkedNearRight, 0) << "a long title runs up to the margin, ending in its ellipsis";
}

TEST_F(PkrHeaderStripTest, ThePreviewFitsThePictureAndShowsItsBackgroundElsewhere) {
    UIImageWnd preview;
    preview.SetBackgroundColor(SchemeColour(u"CR_DIALOG_BASE"));
    ASSERT_TRUE(preview.Create(RECT{50, 26, 250, 226}, &m_parentWnd, 8));
    const HWND window = preview.GetSafeHwnd();
    UpdateWindow(window);
    const COLORREF base = SchemeColour(u"CR_DIALOG_BASE");
    EXPECT_EQ(PixelOf(window, 100, 100, false), base) << "without a frame only the background";

    // Four rows of 12 bytes after the 40-byte header make 88. The first call offers 87, one byte
    // short of the pixels, and the second 39, one byte short of the header.
    const std::vector<uint8_t> short24 = PackedTwoColourPicture(4, 4);
    EXPECT_FALSE(preview.AddFrame(short24.data(), static_cast<int>(short24.size()) - 1, true))
        << "a block shorter than its pixels";
    EXPECT_FALSE(preview.AddFrame(short24.data(), 39, true));
    EXPECT_EQ(preview.GetFrameCount(), 0u);

    const std::vector<uint8_t> wide = PackedTwoColourPicture(400, 100);
    ASSERT_TRUE(preview.AddFrame(wide.data(), static_cast<int>(wide.size()), true));
    UpdateWindow(window);
    // The width decides: 200 / 400 halves the picture to 200 x 50, and (200 - 50) / 2 leaves 75
    // rows above it. Right and bottom lie just outside the picture.
    const RECT picture = preview.PictureRect();
    EXPECT_EQ(picture.left, 0);
    EXPECT_EQ(picture.top, 75);
    EXPECT_EQ(picture.right, 200);
    EXPECT_EQ(picture.bottom, 125) << "400 x 100 fills rows 75-124 of 200 x 200";
    // Rows 74 and 125 are the nearest ones outside the picture, 75 and 124 its first and last, so
    // an error of one row shows.
    EXPECT_EQ(PixelOf(window, 50, 74, false), base);
    EXPECT_EQ(PixelOf(window, 50, 75, false), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(window, 50, 124, false), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(window, 150, 100, false), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(window, 50, 125, false), base);

    UIHeaderWnd strip;
    ASSERT_TRUE(strip.Create(RECT{0, 0, 300, 24}, &m_parentWnd, 7));
    strip.SetTitle(u"expl:///Home/Videos/Holidays/The long summer by the sea, day by day.mpg");
    // Compared before the next frame is added, so the snapshot holds the wide picture.
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_header_strip_preview.png");

    // A tall picture takes the full height, centred across.
    const std::vector<uint8_t> tall = PackedTwoColourPicture(50, 100);
    ASSERT_TRUE(preview.AddFrame(tall.data(), static_cast<int>(tall.size()), true));
    // Small pictures are enlarged: 50 x 100 is doubled to 100 x 200, and (200 - 100) / 2 puts its
    // left edge at 50. The rectangle follows the newest frame, while the count keeps both.
    EXPECT_EQ(preview.PictureRect().left, 50);
    EXPECT_EQ(preview.PictureRect().right, 150);
    EXPECT_EQ(preview.GetFrameCount(), 2u);
}

// What a relay's handler is told.
class RecordingDropSink : public IUIDropSink {
public:
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD, CPoint point) override {
        events.push_back("enter");
        enterPoint = point;
        hasText = data->IsDataAvailable(CF_UNICODETEXT) != FALSE;
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override {
        events.push_back("over");
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(COleDataObject*, DROPEFFECT effect, CPoint point) override {
        events.push_back("drop");
        dropEffect = effect;
        dropPoint = point;
        return TRUE;
    }
    DROPEFFECT OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) override {
        events.push_back("dropex");
        // With -1 the framework goes on to call OnDrop, which is why "dropex" is recorded right
        // before "drop".
        return static_cast<DROPEFFECT>(-1); // OnDrop decides
    }
    void OnDragLeave() override { events.push_back("leave"); }
    DROPEFFECT OnDragScroll(DWORD, CPoint) override { return DROPEFFECT_NONE; }

    std::vector<std::string> events;
    CPoint enterPoint;
    CPoint dropPoint;
    bool hasText = false;
    // Not a valid effect, so a drop that never came cannot be taken for DROPEFFECT_NONE, which is
    // 0.
    DROPEFFECT dropEffect = 0xFF;
};

TEST_F(PkrHeaderStripTest, TheDropRelayPassesADragToItsHandlerAndRefusesWithoutOne) {
    ASSERT_TRUE(AfxOleInit());
    CWnd source;
    // Lies to the right of the target window without touching it, so the drag starts outside the
    // relay and has to enter it.
    source.Attach(PkrControlsTest::MakeMessageLogWindow({}, RECT{400, 20, 500, 120}));
    UIDropTarget relay;
    ASSERT_TRUE(relay.Register(&m_parentWnd));
    UiTestSession::Pump();
    // Runs the same drag for both cases, so the handler is the one difference between them.
    const auto drag = [&] {
        DROPEFFECT effect = 0xFF;
        UiScript script(m_session);
        script.Press(source.m_hWnd, 10, 10)
            .Call([&] {
                COleDataSource data;
                const std::u16string text = u"a clip";
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
                std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
                GlobalUnlock(block);
                // The source takes over the block, so it is not freed here.
                data.CacheGlobalData(CF_UNICODETEXT, block);
                effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
            })
            .MoveTo(m_parent, 30, 40)
            .MoveTo(m_parent, 60, 70)
            .Release(m_parent, 60, 70);
        script.Run();
        return effect;
    };
    EXPECT_EQ(drag(), DROPEFFECT_NONE) << "without a handler every drag is refused";

    RecordingDropSink sink;
    relay.SetHandler(&sink);
    EXPECT_EQ(drag(), DROPEFFECT_COPY);
    // Fatal, because the events are indexed from the end. The number of "over" events is left
    // open, so the test looks at the first and the last two.
    ASSERT_GE(sink.events.size(), 3u);
    EXPECT_EQ(sink.events.front(), "enter");
    EXPECT_EQ(sink.events[sink.events.size() - 2], "dropex");
    EXPECT_EQ(sink.events.back(), "drop");
    EXPECT_TRUE(sink.hasText);
    // The points arrive in the client coordinates of the window under the relay, the same ones the
    // script moved to.
    EXPECT_EQ(sink.enterPoint.x, 30);
    EXPECT_EQ(sink.enterPoint.y, 40);
    EXPECT_EQ(sink.dropPoint.x, 60);
    EXPECT_EQ(sink.dropEffect, DROPEFFECT_COPY);
    // The relay lets go of the window while OLE is still running and before TearDown destroys the
    // window.
    relay.Revoke();
    source.DestroyWindow();
    OleUninitialize();
}

// The controls tour's page three: the strip, the sorted header and the preview together.
TEST_F(PkrHeaderStripTest, TheToursMenusPage) {
    HWND window =
        PkrControlsTest::MakeMessageLogWindow({}, RECT{0, 0, PkrMenusPage::kWidth, PkrMenusPage::kHeight});
    ASSERT_TRUE(window);
    CWnd host;
    host.Attach(window);
    {
        // The inner block destroys the page while its host window still exists and is attached.
        PkrMenusPage page;
        ASSERT_TRUE(page.Create(&host, POINT{0, 0}));
        EXPECT_EQ(page.model.GetSortColumn(), 1);
        EXPECT_EQ(page.preview.GetFrameCount(), 1u);
        PkrScrollTest::CompareSnapshot(m_session, window, u"pkr_menus_page.png");
    }
    host.Detach();
    DestroyWindow(window);
}

} // namespace
