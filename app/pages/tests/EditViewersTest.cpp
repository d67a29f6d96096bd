// The edit pages' small windows: the framed thumbnail host of the dialogs, the picture window of the
// frame lists, and the movie edit page's monitor idle over the workflow core.
#include "ReelcraftPages/AssetItemListViewer.h"
#include "ReelcraftPages/DlgThumbnailViewer.h"
#include "ReelcraftPages/EditMonitorWnd.h"

#include "PagesTesting.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "Mfc/AfxWin.h"
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Velmora {
namespace {

// The tests create real child windows on a visible popup parent, force a paint and compare single
// pixels with expected colours. The fixture starts the UI session, makes the parent and, through
// MakeStatic, supplies the controls that a dialog template would otherwise provide. The picture
// window is also checked through its pure rectangle arithmetic, without painting. The monitor test
// additionally creates the workflow core, which has to be released after the monitor is gone.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFrame = RGB(170, 177, 187);

class EditViewersTest : public testing::Test {
protected:
    // The order matters: the session comes first, then the common controls, then the parent
    // window. A failed ASSERT here makes googletest skip the test body, so no test runs without
    // its parent.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(InitCommonControls());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Viewers", WS_POPUP | WS_VISIBLE, 40, 40, 480, 320, HWND(),
                                      HMENU()));
    }
    void TearDown() override {
        // Destroying the parent also destroys its child windows, so a control from MakeStatic
        // needs no cleanup of its own.
        m_parent.DestroyWindow();
        // Drops the temporary CWnd wrappers MFC makes for bare handles, so none is carried over
        // into the next test.
        CWnd::DeleteTempMap();
    }
    // A static control of the parent, as a dialog's template makes it.
    HWND MakeStatic(int id, const CRect& place) {
        // The rectangle holds corners while the call wants a size: (10, 10, 110, 70) becomes a 100
        // x 60 control. For a child window the menu argument carries the control id, which
        // SubclassDlgItem later searches for.
        return CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.Width(),
                               place.Height(), m_parent.m_hWnd, HMENU(static_cast<uint32_t>(id)), nullptr,
                               nullptr);
    }

    // Declared before the parent, so the session is constructed first and destroyed last.
    UiTestSession m_session;
    CWnd m_parent;
};

TEST_F(EditViewersTest, ThumbnailViewerIsAOnePixelFrameAroundWhite) {
    ASSERT_TRUE(IsWindow(MakeStatic(1201, CRect(10, 10, 110, 70))));
    DlgThumbnailViewer viewer;
    ASSERT_TRUE(viewer.SubclassDlgItem(1201, &m_parent));
    PagesTesting::PaintNow(viewer.m_hWnd);
    const struct {
        int x, y;
        COLORREF colour;
    } points[] = {
        {0, 0, kFrame},   {50, 0, kFrame}, {99, 30, kFrame}, {0, 59, kFrame},
        {99, 59, kFrame}, {1, 1, kWhite},  {50, 30, kWhite}, {98, 58, kWhite},
    };
    // The control is 100 x 60, so column 99 and row 59 are its last. (1, 1) and (98, 58) are the
    // innermost corners right next to the frame, which pins its thickness to one pixel.
    for (const auto& point : points) {
        EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, point.x, point.y), point.colour)
            << point.x << "," << point.y;
    }
    PagesTesting::WriteSnapshot(m_session, viewer.m_hWnd, "DlgThumbnailViewer");

    // Resized: the frame follows the new edges.
    viewer.SetWindowPos(nullptr, 0, 0, 140, 90, SWP_NOMOVE | SWP_NOZORDER);
    PagesTesting::PaintNow(viewer.m_hWnd);
    // At 140 x 90 the frame lies on column 139 and row 89. (99, 45) and (70, 59) were on the old
    // right and bottom edges, so white there shows that the old frame was painted over.
    EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, 139, 45), kFrame);
    EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, 99, 45), kWhite);
    EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, 70, 89), kFrame);
    EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, 70, 59), kWhite);

    // Two by two pixels: all frame.
    ASSERT_TRUE(IsWindow(MakeStatic(1202, CRect(200, 10, 202, 12))));
    DlgThumbnailViewer tiny;
    ASSERT_TRUE(tiny.SubclassDlgItem(1202, &m_parent));
    PagesTesting::PaintNow(tiny.m_hWnd);
    // In a 2 x 2 window each pixel touches an edge, which leaves no inside to fill with white.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(PagesTesting::PixelAt(tiny.m_hWnd, x, y), kFrame) << x << "," << y;
        }
    }
}

TEST_F(EditViewersTest, PictureWindowFitsThePictureAndFillsTheRestBlack) {
    // Declared before the viewer, so the picture still exists for as long as the viewer may hold
    // its address.
    TImage picture;
    ASSERT_TRUE(picture.Create(200, 100, 24));
    for (int row = 0; row < 100; ++row) {
        uint8_t* line = picture.GetLine(row);
        for (int x = 0; x < 200; ++x) {
            // The bytes of a pixel are stored blue, green, red, so these three read as RGB(0xF0,
            // 0x80, 0x20).
            line[3 * x] = 0x20;
            line[3 * x + 1] = 0x80;
            line[3 * x + 2] = 0xF0;
        }
    }
    const COLORREF shown = RGB(0xF0, 0x80, 0x20);
    AssetItemListViewer viewer;
    ASSERT_TRUE(viewer.Create(CRect(20, 20, 120, 120), &m_parent, 1300));
    PagesTesting::PaintNow(viewer.m_hWnd);
    EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, 50, 50), kBlack); // nothing to show yet
    viewer.SetImage(&picture);
    PagesTesting::PaintNow(viewer.m_hWnd);
    // The 200 x 100 picture is halved to 100 x 50 in the 100 x 100 window. That leaves 25 black
    // rows above and below, so the picture covers rows 25 to 74 over the full width.
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, x, 24), kBlack) << x;
        EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, x, 25), shown) << x;
        EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, x, 74), shown) << x;
        EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, x, 75), kBlack) << x;
    }
    EXPECT_EQ(AssetItemListViewer::ImageRect(200, 100, CRect(0, 0, 100, 100)), CRect(0, 25, 100, 75));
    // One factor for both sides (fitted width over picture width): the height may pass the window's by
    // rounding, and then starts at the top.
    EXPECT_EQ(AssetItemListViewer::ImageRect(90, 160, CRect(0, 0, 160, 90)), CRect(54, 0, 105, 91));
    // The factor divides by the picture's width, so a width of zero has none and yields an empty
    // rectangle.
    EXPECT_TRUE(AssetItemListViewer::ImageRect(0, 10, CRect(0, 0, 10, 10)).IsRectEmpty());
    PagesTesting::WriteSnapshot(m_session, viewer.m_hWnd, "AssetItemListViewer");
    viewer.SetImage(nullptr);
    PagesTesting::PaintNow(viewer.m_hWnd);
    EXPECT_EQ(PagesTesting::PixelAt(viewer.m_hWnd, 50, 50), kBlack);
    viewer.DestroyWindow();
}

TEST_F(EditViewersTest, MonitorWithoutAMovieShowsTheCameraPictureScaledToItsSize) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    ILDiscFlowKeeper* facade = CreateDiscFlowKeeper();
    ASSERT_NE(facade, nullptr);
    {
        // The picture as the data folder has it, for comparison.
        std::u16string drive;
        std::u16string folder;
        // Only the drive and folder of the executable are kept; the idle picture's relative name
        // is appended to them.
        CRFile::SplitPath(CRCommonAPI::GetExePath().c_str(), &drive, &folder, nullptr, nullptr);
        TImageBMP expected;
        ASSERT_GE(expected.Open((drive + folder + EditMonitorWnd::kIdlePicture).c_str(), 1, -1, 0), 0);
        ASSERT_GE(expected.GetImage(0), 0);
        // The window below is 320 wide too, so picture and window coordinates match one to one and
        // pixels can be compared directly.
        ASSERT_EQ(expected.GetWidth(), 320);
        auto pictureAt = [&](int x, int y) {
            const uint8_t* pixel = expected.GetLine(y) + 3 * x;
            return RGB(pixel[2], pixel[1], pixel[0]);
        };

        EditMonitorWnd monitor(facade);
        ASSERT_TRUE(monitor.Create(CRect(0, 0, 320, 240), &m_parent, 1400));
        EXPECT_TRUE(monitor.HasIdlePicture());
        CString title;
        monitor.GetWindowText(title);
        EXPECT_EQ(title, CString(u"EditMonitorWnd"));
        PagesTesting::PaintNow(monitor.m_hWnd);
        for (const CPoint point : {CPoint(0, 0), CPoint(185, 111), CPoint(240, 120), CPoint(319, 239)}) {
            EXPECT_EQ(PagesTesting::PixelAt(monitor.m_hWnd, point.x, point.y), pictureAt(point.x, point.y))
                << point.x << "," << point.y;
        }
        PagesTesting::WriteSnapshot(m_session, monitor.m_hWnd, "EditMonitorWnd-idle");

        // Half the size: the picture stretched over it.
        monitor.SetWindowPos(nullptr, 0, 0, 160, 120, SWP_NOMOVE | SWP_NOZORDER);
        PagesTesting::PaintNow(monitor.m_hWnd);
        TImage half;
        ASSERT_TRUE(half.Create(160, 120, 24));
        // The expected pixels come from a real stretch into a 160 x 120 image, because picking
        // each second source pixel by hand could differ from what stretching produces.
        ASSERT_TRUE(expected.Stretch(half.GetDC(), 0, 0, 160, 120, SRCCOPY));
        for (const CPoint point : {CPoint(0, 0), CPoint(92, 55), CPoint(120, 60), CPoint(159, 119)}) {
            const uint8_t* pixel = half.GetLine(point.y) + 3 * point.x;
            EXPECT_EQ(PagesTesting::PixelAt(monitor.m_hWnd, point.x, point.y),
                      RGB(pixel[2], pixel[1], pixel[0]))
                << point.x << "," << point.y;
        }
        monitor.DestroyWindow();
    }
    // Runs after the inner scope has ended, so the monitor that was given the core is already
    // destroyed.
    PagesTesting::ReleaseCore(facade);
}

} // namespace
} // namespace Velmora
