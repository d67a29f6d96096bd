// The disc usage gauge's pies and texts, the pie regions' arcs, the progress view's bar and
// animation frames, and the snapshots of both (kept with $VELMORA_KEEP_SNAPSHOTS).
#include "DiscViews.h"

#include "Mfc/AfxWin.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Feeds fixed disc figures to the gauge's functions and compares the angles in degrees, where 90
// is twelve o'clock and a negative sweep runs clockwise. Pie regions are then probed point by
// point with the same angles. The last test opens windows: a page first, then the gauge and the
// progress view as its children, each given its values before it is redrawn and captured. Sizes
// are decimal, so 3 GB of a 4.7 GB disc sweep 3 / 4.7 * 360 = 229.8 degrees.
constexpr uint64_t GB = 1000000000ull;

TEST(DiscViewsTest, GaugePiesPerDisc) {
    struct Case {
        const char* what;
        int type, status;
        uint64_t estimate, used, capacity;
        bool cannotFit;
        bool drawn;
        // The estimate runs clockwise from twelve o'clock and the used part the other way, so the
        // two pies meet only when the disc is full. On the appendable disc 1 GB gives -76.6 and 2
        // GB used give +153.2.
        double estimateSweep, usedSweep;
        bool overflow;
        // The overflow starts where the used pie ends and covers what goes beyond 360 degrees.
        // With 6 GB on 4 GB used, the start is 90 + 306.4 = 396.4 and the sweep is 10 / 4.7 * 360
        // - 360 = 405.96, clockwise.
        double overflowStart, overflowSweep;
        // Set when the overflow alone is more than a full turn: 405.96 degrees is, 99.6 is not.
        bool whole;
        const char* text;
    };
    // The used size counts only for status 1: with status 2 the 2 GB used are left out of both the
    // pie and the text. With type 0 the given 8.5 GB capacity gives way to 4.7.
    const Case cases[] = {
        {"blank, 3.0 of 4.7", 1, 0, 3 * GB, 0, 4700000000ull, false, true, -229.8, 0, false, 0, 0, false,
         "3.0 / 4.7 GB"},
        {"blank, 6.0 of 4.7", 1, 0, 6 * GB, 0, 4700000000ull, false, true, -459.6, 0, true, 90, -99.6, false,
         "6.0 / 4.7 GB"},
        {"no disc: against 4.7", 0, 4, 2 * GB, 3 * GB, 8500000000ull, false, true, -153.2, 0, false, 0, 0, false,
         "2.0 / 4.7 GB"},
        {"written, to be overwritten", 1, 2, 1 * GB, 2 * GB, 4700000000ull, false, true, -76.6, 0, false, 0, 0,
         false, "1.0 / 4.7 GB"},
        {"appendable", 1, 1, 1 * GB, 2 * GB, 4700000000ull, false, true, -76.6, 153.2, false, 0, 0, false,
         "3.0 / 4.7 GB"},
        {"appendable, runs past a whole disc", 1, 1, 6 * GB, 4 * GB, 4700000000ull, false, true, -459.6, 306.4,
         true, 396.4, -405.96, true, "10.0 / 4.7 GB"},
        {"cannot fit", 1, 0, 3 * GB, 0, 4700000000ull, true, false, 0, 0, false, 0, 0, false, "3.0 / 4.7 GB"},
        {"no capacity", 1, 1, 3 * GB, 0, 0, false, false, 0, 0, false, 0, 0, false, "3.0 / 0.0 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiscUsage usage;
        usage.mediaType = c.type;
        usage.mediaStatus = c.status;
        usage.estimate = c.estimate;
        usage.used = c.used;
        usage.capacity = c.capacity;
        usage.cannotFit = c.cannotFit;
        const GaugePies pies = ComputeGaugePies(usage);
        EXPECT_EQ(pies.drawn, c.drawn);
        // The table holds angles rounded to one or two decimals, hence the tolerance; 229.787 is
        // listed as 229.8.
        EXPECT_NEAR(pies.estimateSweep, c.estimateSweep, 0.05);
        EXPECT_NEAR(pies.usedSweep, c.usedSweep, 0.05);
        EXPECT_EQ(pies.overflow, c.overflow);
        EXPECT_NEAR(pies.overflowStart, c.overflowStart, 0.05);
        EXPECT_NEAR(pies.overflowSweep, c.overflowSweep, 0.05);
        EXPECT_EQ(pies.overflowWhole, c.whole);
        // The text is checked for undrawn gauges too, as it still shows the sizes when there is no
        // pie. The expected text is plain ASCII, so widening it char by char is enough.
        EXPECT_EQ(GaugeSizeText(pies), std::u16string(c.text, c.text + strlen(c.text)));
    }
    EXPECT_EQ(GaugeCountText(1), u"1 program");
    EXPECT_EQ(GaugeCountText(2), u"2 programs");
    EXPECT_EQ(GaugeDurationText(3660), u"1 hour 1 minute");
    EXPECT_EQ(GaugeDurationText(25 * 3600 + 120), u"1 hour 2 minutes"); // the days are dropped
    // Zero takes the singular form, just as one does.
    EXPECT_EQ(GaugeDurationText(2 * 3600), u"2 hours 0 minute");
}

TEST(DiscViewsTest, PieRegionsFollowTheArc) {
    // A quarter from twelve o'clock clockwise: a point near the arc at 45 degrees lies inside, which
    // a pie cut by its chord would leave out.
    HRGN quarter = CreatePieRgn(50, 50, 50, 90, -90);
    ASSERT_TRUE(quarter);
    // The point is 33 right of and 33 above the centre, about 46.7 away. That is inside the radius
    // of 50 but beyond the chord, whose middle is only 35.4 away.
    EXPECT_TRUE(PtInRegion(quarter, 83, 17));
    EXPECT_TRUE(PtInRegion(quarter, 60, 40));
    EXPECT_FALSE(PtInRegion(quarter, 40, 40)); // the other side of twelve o'clock
    EXPECT_FALSE(PtInRegion(quarter, 60, 60)); // below three o'clock
    DeleteObject(HGDIOBJ(quarter));
    // 229.8 degrees clockwise ends in the lower left, short of nine o'clock.
    HRGN pie = CreatePieRgn(50, 50, 50, 90, -229.8);
    EXPECT_TRUE(PtInRegion(pie, 90, 50));
    EXPECT_TRUE(PtInRegion(pie, 50, 90));
    // This point lies about 218.7 degrees clockwise from twelve o'clock, within the 229.8; the
    // next one, at about 231.3, is already outside.
    EXPECT_TRUE(PtInRegion(pie, 30, 75));
    EXPECT_FALSE(PtInRegion(pie, 25, 70)); // just past the end
    EXPECT_FALSE(PtInRegion(pie, 15, 45));
    EXPECT_FALSE(PtInRegion(pie, 30, 20));
    DeleteObject(HGDIOBJ(pie));
    // An empty sweep yields a null region, so there is nothing to delete here.
    EXPECT_FALSE(CreatePieRgn(50, 50, 50, 90, 0));
}

class ViewsApp : public CWinApp {
public:
    ViewsApp() : CWinApp(u"Reelcraftui Views Test") {}
};

// Repaints the window at once and then captures it, so that the picture shows the values just set
// and not an earlier paint. An empty result from the capture fails the test.
void Snap(UiTestSession& session, CWnd& window, const char16_t* name) {
    RedrawWindow(window.m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(session.Snapshot(window.m_hWnd, name).empty());
}

TEST(DiscViewsTest, GaugeAndProgressWindows) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    ViewsApp app;
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0), u"page", WS_POPUP | WS_VISIBLE, 0, 0, 800, 450, HWND(),
                              HMENU()));
    // Declared before both views that are built on it, so it is destroyed after them.
    PictureCache pictures;
    CDVDInfoStatic gauge(pictures);
    ASSERT_TRUE(gauge.Create(&page, CRect(20, 220, 420, 420), 1));
    DiscUsage usage;
    usage.mediaType = 1;
    usage.mediaStatus = 0;
    usage.estimate = 3 * GB;
    usage.capacity = 4700000000ull;
    usage.count = 2;
    usage.duration = 3660;
    gauge.SetUsage(usage);
    Snap(session, gauge, u"reelcraftui-gauge");

    CProgressStatic progress(pictures, u"Creating DVD...");
    // The bar is 760 - 40 = 720 wide, the width passed to FilledWidth below.
    ASSERT_TRUE(progress.Create(&page, CRect(40, 300, 760, 380), 2));
    // Percentages outside 0 to 100 are clamped: 150 fills the full 720 and -5 fills nothing.
    progress.SetPercent(150);
    EXPECT_EQ(progress.Percent(), 100);
    EXPECT_EQ(CProgressStatic::FilledWidth(720, progress.Percent()), 720);
    progress.SetPercent(-5);
    EXPECT_EQ(CProgressStatic::FilledWidth(720, progress.Percent()), 0);
    progress.SetPercent(40);
    progress.SetText(u"Converting...", 1);
    progress.StartAnimation();
    EXPECT_TRUE(progress.Animating());
    // The animation timer's ticks turn the frames, 3 back to 0.
    for (int tick = 0; tick < 6; ++tick) {
        progress.SendMessage(WM_TIMER, CProgressStatic::kAnimationTimer, 0);
    }
    // Six ticks from frame 0 go 1, 2, 3, 0, 1, 2.
    EXPECT_EQ(progress.Frame(), 2);
    // Setting the same text and mode again leaves the frame alone, while a new text with a new
    // mode starts again at 0.
    progress.SetText(u"Converting...", 1);
    EXPECT_EQ(progress.Frame(), 2);
    progress.SetText(u"Writing...", 2);
    EXPECT_EQ(progress.Frame(), 0);
    progress.SendMessage(WM_TIMER, CProgressStatic::kAnimationTimer, 0);
    progress.StopAnimation();
    EXPECT_FALSE(progress.Animating());
    // The one tick after the reset gave frame 1, and stopping keeps it.
    EXPECT_EQ(progress.Frame(), 1);
    EXPECT_EQ(progress.Mode(), 2);
    Snap(session, progress, u"reelcraftui-progress");
    // The child views are destroyed before the page that is their parent.
    progress.DestroyWindow();
    gauge.DestroyWindow();
    page.DestroyWindow();
}

} // namespace
} // namespace Velmora
