// The drawn scroll bar on the scripted driver: its fields, the arrow repeat on the test clock, the
// thumb drag with its snap-back and the extended position encoding on long ranges; the scrolling
// window's bar layout, wheel and keys; and the picture of both bars in every state, compared exactly
// with tests/snapshots (VELMORA_UPDATE_SNAPSHOTS=1 writes it afresh, for a person to look at first).
#include "controls/CScrollWnd.h"
#include "controls/DrawnScrollBar.h"
#include "controls/PKRResourceScope.h"
#include "PkrScrollPage.h"
#include "ScrollTestSupport.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora;
using PkrScrollTest::ScrollLog;
using PkrScrollTest::ScrollNote;

namespace {

// The arrows are 30 pixels long and the bar is 30 wide, so a bar from MakeVertical is 200 + 2 x 30
// = 260 long. In its own coordinates the first arrow is 0 to 30, the track 30 to 230 and the
// second arrow 230 to 260.
constexpr int kDrawnArrow = 30;
constexpr int kDrawnTrack = 200;

// The parent logs the notifications it receives, and the tests read them back through ScrollLog.
// PkrScrollWndTest builds on this fixture too, so a change to the parent's size or to the clean-up
// reaches both groups.
class PkrDrawnScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        m_parentWindow = PkrScrollTest::MakeLoggingParent(u"Bars", 420, 420);
        ASSERT_TRUE(m_parentWindow);
        m_parent.Attach(m_parentWindow);
    }
    void TearDown() override {
        m_parent.Detach();
        DestroyWindow(m_parentWindow);
        // The log outlives a single test, so it is emptied here; several tests compare its whole
        // content or its size.
        ScrollLog().clear();
    }
    // A vertical bar at (10, 10) with a 200-pixel track.
    void MakeVertical(DrawnScrollBar& bar, DWORD thumbMode = DrawnScrollBarWnd::kProportionalThumb,
                      SIZE thumb = SIZE{kDrawnArrow, kDrawnArrow}) {
        // A fatal assertion in a helper leaves the helper and not the test, so after a failed
        // Create the calling test still carries on.
        ASSERT_TRUE(bar.Create(DrawnScrollBarWnd::kVertical | thumbMode | WS_VISIBLE,
                               RECT{10, 10, 10 + kDrawnArrow, 10 + kDrawnTrack + 2 * kDrawnArrow}, &m_parent,
                               1, SIZE{kDrawnArrow, kDrawnArrow}, thumb));
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    HWND m_parentWindow{};
    CWnd m_parent;
};

TEST_F(PkrDrawnScrollBarTest, BothBarObjectsKeepTheLargestPositionOfTheirInfo) {
    DrawnScrollBar drawn;
    MakeVertical(drawn);
    SystemScrollBar system;
    ASSERT_TRUE(system.Create(SBS_VERT | WS_VISIBLE, RECT{100, 10, 117, 200}, &m_parent, 2));
    // Both kinds of bar go through the same checks by way of their common base, so a difference
    // between the drawn and the system bar shows up under its own trace name.
    for (ScrollBarObject* bar :
         {static_cast<ScrollBarObject*>(&drawn), static_cast<ScrollBarObject*>(&system)}) {
        SCOPED_TRACE(bar == &drawn ? "drawn" : "system");
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 999, 100, 0, 0};
        bar->SetScrollInfo(&info);
        // The last position is nMax - nPage + 1 = 999 - 100 + 1 = 900, where the page's end meets
        // the end of the range.
        EXPECT_EQ(bar->GetScrollLimit(), 900);
        // SetScrollPos returns the position from before the call, here 0, and holds the new one to
        // the limit: 950 becomes 900.
        EXPECT_EQ(bar->SetScrollPos(950), 0);
        EXPECT_EQ(bar->GetScrollPos(), 900);
        int minimum = -1;
        int maximum = -1;
        bar->GetScrollRange(&minimum, &maximum);
        EXPECT_EQ(minimum, 0);
        EXPECT_NE(bar->GetWindow()->GetSafeHwnd(), HWND());
    }
    char16_t title[16] = {};
    GetWindowTextW(drawn.GetWindow()->GetSafeHwnd(), title, 16);
    EXPECT_EQ(std::u16string(title), u"ScrollBar");
}

TEST_F(PkrDrawnScrollBarTest, InfoKeepsTheLargestPositionAndADisabledArrowPostsNothing) {
    DrawnScrollBar bar;
    MakeVertical(bar);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 999, 100, 0, 0};
    EXPECT_TRUE(bar.SetScrollInfo(&info));
    EXPECT_EQ(bar.GetScrollLimit(), 900);
    // The members start at -1 so that one the call leaves alone can be told from one it fills. The
    // mask that counts is the call's second argument; fMask in the struct stays 0.
    SCROLLINFO read{sizeof(SCROLLINFO), 0, -1, -1, 0, -1, -1};
    bar.GetScrollInfo(&read, SIF_RANGE | SIF_PAGE);
    EXPECT_EQ(read.nMin, 0);
    // 999 went in and 1000 comes back: the limit of 900 plus the page of 100.
    EXPECT_EQ(read.nMax, 1000);
    EXPECT_EQ(read.nPage, 100u);
    EXPECT_EQ(read.nPos, -1) << "only the masked members are filled";
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 950, 0};
    bar.SetScrollInfo(&info);
    EXPECT_EQ(bar.GetScrollPos(), 900);
    // The value returned is the old position, 900; the new one is held to the minimum, so -5
    // becomes 0.
    EXPECT_EQ(bar.SetScrollPos(-5), 900);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    // At 400 the arrow has room to scroll, so the empty log below is due to the disabled arrow and
    // not to a bar standing at its minimum.
    bar.SetScrollPos(400);

    bar.EnableScrollBar(ESB_DISABLE_LTUP);
    HWND window = bar.GetWindow()->GetSafeHwnd();
    UiScript script(m_session);
    script.Press(window, 15, 15).Advance(600).Release(window, 15, 15).Run();
    EXPECT_TRUE(ScrollLog().empty()) << "a disabled arrow starts no press";
    bar.EnableScrollBar(ESB_ENABLE_BOTH);
    EXPECT_TRUE(bar.Window().FirstArrowEnabled());
    // The two calls add up: disabling the first arrow does not enable the second again, although
    // each call names one arrow.
    bar.EnableScrollBar(ESB_DISABLE_RTDN);
    bar.EnableScrollBar(ESB_DISABLE_LTUP);
    EXPECT_FALSE(bar.Window().FirstArrowEnabled());
    EXPECT_FALSE(bar.Window().SecondArrowEnabled()) << "only ESB_ENABLE_BOTH enables";
}

TEST_F(PkrDrawnScrollBarTest, AHeldArrowRepeatsOnTheClockOnlyWhileThePointerStaysOnIt) {
    DrawnScrollBar bar;
    MakeVertical(bar);
    bar.SetScrollRange(0, 1000);
    HWND window = bar.GetWindow()->GetSafeHwnd();
    // The middle of the second arrow: 200 + 30 + 15 = 245, between 230 and 260.
    const int down = kDrawnTrack + kDrawnArrow + 15;
    UiScript script(m_session);
    uint64_t start = 0;
    std::vector<uint64_t> times;
    // Collects the line-down times afresh at each call, counted from the moment the script began,
    // so the expected lists below are plain milliseconds.
    const auto lineDowns = [&] {
        times.clear();
        for (const ScrollNote& note : ScrollLog()) {
            if (note.code == SB_LINEDOWN) {
                times.push_back(note.time - start);
            }
        }
        return times;
    };
    script.Call([&] { start = Os::MonotonicMilliseconds(); })
        .Press(window, 15, down)
        .Advance(500)
        .Advance(100)
        .Advance(100)
        .Call([&] {
            // The press itself scrolls at 0, the first repeat comes after 500 ms and the later
            // ones 100 ms apart.
            EXPECT_EQ(lineDowns(), (std::vector<uint64_t>{0, 500, 600, 700}));
            EXPECT_EQ(bar.Window().Tracker().GetKind(), ScrollBarTracker::SecondArrow);
        })
        .MoveTo(window, 15, 100)
        .Advance(100)
        .Advance(100)
        .Call([&] { EXPECT_EQ(lineDowns().size(), 4u) << "no repeat while the pointer is off the arrow"; })
        .MoveTo(window, 15, down)
        .Advance(100)
        .Call([&] {
            // The clock ran on to 900 while the pointer was on the track, and nothing was posted
            // for 800 and 900. Back on the arrow, the next tick is at 1000: the press was held all
            // along, and no new 500 ms delay starts.
            EXPECT_EQ(lineDowns(), (std::vector<uint64_t>{0, 500, 600, 700, 1000}));
        })
        .Release(window, 15, down)
        .Run();
    ASSERT_FALSE(ScrollLog().empty());
    EXPECT_EQ(ScrollLog().back().code, SB_ENDSCROLL);
    EXPECT_EQ(ScrollLog().back().message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(ScrollLog().back().from, window);
    EXPECT_EQ(bar.Window().Tracker().GetKind(), ScrollBarTracker::Idle);

    // The first arrow at the minimum: nothing but the end.
    ScrollLog().clear();
    UiScript atMinimum(m_session);
    // The line-downs above told the parent but did not move the bar, which still stands at 0.
    // There is nothing to scroll up to, yet the press still closes with its SB_ENDSCROLL.
    atMinimum.Press(window, 15, 15).Advance(500).Advance(100).Release(window, 15, 15).Run();
    ASSERT_EQ(ScrollLog().size(), 1u);
    EXPECT_EQ(ScrollLog()[0].code, SB_ENDSCROLL);

    // The page area below the thumb pages down at once and on the clock; at the end it stops.
    ScrollLog().clear();
    const RECT below = bar.Window().SecondPageRect();
    ASSERT_FALSE(IsRectEmpty(&below));
    int kind = -1;
    UiScript page(m_session);
    // One page-down comes with the press and one at 500 ms. Setting the position to 1000 then
    // leaves nothing below the thumb, so the tick at 600 posts nothing and the release adds the
    // end.
    page.Press(window, 15, below.top + 5)
        .Call([&] { kind = bar.Window().Tracker().GetKind(); })
        .Advance(500)
        .Call([&] { bar.SetScrollPos(1000); })
        .Advance(100)
        .Release(window, 15, below.top + 5)
        .Run();
    EXPECT_EQ(kind, ScrollBarTracker::SecondPage);
    std::vector<UINT> codes;
    for (const ScrollNote& note : ScrollLog()) {
        codes.push_back(note.code);
    }
    EXPECT_EQ(codes, (std::vector<UINT>{SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(PkrDrawnScrollBarTest, TheThumbFollowsWithinFortyPixelsAndSnapsBackBeyond) {
    DrawnScrollBar bar;
    MakeVertical(bar, DrawnScrollBarWnd::kFixedThumb, SIZE{kDrawnArrow, 20});
    // The 20-pixel thumb leaves 200 - 20 = 180 pixels of travel for 90 positions, so two pixels
    // make one position: a move of 18 gives 9, and one of 180 gives 90.
    bar.SetScrollRange(0, 90);
    HWND window = bar.GetWindow()->GetSafeHwnd();
    const RECT thumb = bar.Window().ThumbRect();
    EXPECT_EQ(thumb.top, kDrawnArrow);
    EXPECT_EQ(thumb.bottom - thumb.top, 20);
    const int y = kDrawnArrow + 10;
    std::vector<int> tracked;
    const auto tracks = [&] {
        tracked.clear();
        for (const ScrollNote& note : ScrollLog()) {
            if (note.code == SB_THUMBTRACK) {
                tracked.push_back(note.position);
            }
        }
        return tracked;
    };
    UiScript script(m_session);
    script.Press(window, 15, y)
        .MoveTo(window, 15, y + 18)
        .Call([&] { EXPECT_EQ(tracks(), std::vector<int>{9}); })
        .MoveTo(window, 15, y + 180)
        .MoveTo(window, kDrawnArrow + 39, y + 180) // 40 px beside the track: still tracking
        .MoveTo(window, kDrawnArrow + 40, y + 180) // 41 px beside: back where the drag began
        .Call([&] { EXPECT_EQ(bar.Window().TrackPosition(), 0); })
        .MoveTo(window, 15, y + 180)
        .Call([&] {
            // Five moves give four notes. Going 40 pixels beside the track leaves the position at
            // 90 and posts nothing; the snap-back posts 0, and returning to the track posts 90
            // again, so the drag was suspended and not ended.
            EXPECT_EQ(tracks(), (std::vector<int>{9, 90, 0, 90}));
        })
        .Release(window, 15, y + 180)
        .Run();
    ASSERT_GE(ScrollLog().size(), 2u);
    const ScrollNote& last = ScrollLog()[ScrollLog().size() - 1];
    // The release posts the final position first and the end of the scroll after it, so they are
    // the last two notes in that order.
    const ScrollNote& position = ScrollLog()[ScrollLog().size() - 2];
    EXPECT_EQ(position.code, SB_THUMBPOSITION);
    EXPECT_EQ(position.position, 90);
    EXPECT_EQ(last.code, SB_ENDSCROLL);
    // The bar takes over the position of the drag by itself when the thumb is released; the test
    // never sets it.
    EXPECT_EQ(bar.GetScrollPos(), 90);
}

TEST_F(PkrDrawnScrollBarTest, AHeldThumbStartsAtThePositionAndGoesWithItsBar) {
    // Held by pointer so that the callback can destroy the bar in the middle of the press; a local
    // object would live to the end of the test.
    auto bar = std::make_unique<DrawnScrollBar>();
    MakeVertical(*bar, DrawnScrollBarWnd::kFixedThumb, SIZE{kDrawnArrow, 20});
    bar->SetScrollRange(0, 90);
    bar->SetScrollPos(7);
    const RECT thumb = bar->Window().ThumbRect();
    HWND window = bar->GetWindow()->GetSafeHwnd();
    int tracked = -1;
    UiScript script(m_session);
    script.Press(window, 15, thumb.top + 5)
        .Call([&] {
            EXPECT_EQ(bar->Window().Tracker().GetKind(), ScrollBarTracker::Thumb);
            // Read before any move: a drag starts from the bar's position, 7, and not from 0.
            tracked = bar->Window().TrackPosition();
            bar.reset(); // the bar goes while its thumb is held: its press goes with it
        })
        .Run();
    EXPECT_EQ(tracked, 7);
    EXPECT_FALSE(IsWindow(window));
    // Neither a thumb note nor an SB_ENDSCROLL was posted, as the pointer never moved and the bar
    // went before a release.
    EXPECT_TRUE(ScrollLog().empty());
}

TEST_F(PkrDrawnScrollBarTest, LongRangesTravelInTheExtendedEncodingWithoutOverflow) {
    DrawnScrollBar bar;
    MakeVertical(bar, DrawnScrollBarWnd::kFixedThumb, SIZE{kDrawnArrow, 20});
    const int top = (1 << 28) + 10;
    bar.SetScrollRange(0, top);
    HWND window = bar.GetWindow()->GetSafeHwnd();
    const int y = kDrawnArrow + 10;
    UiScript script(m_session);
    script.Press(window, 15, y)
        .MoveTo(window, 15, y + 90)
        .Call([&] {
            ASSERT_FALSE(ScrollLog().empty());
            // (2^28 + 10) x 90 / 180 needs more than 32 bits on the way.
            EXPECT_EQ(ScrollLog().back().position, top / 2);
            EXPECT_EQ(bar.Window().TrackPosition(), top / 2);
        })
        .MoveTo(window, 15, y + 200) // past the end, within the track's 40 pixels
        .Release(window, 15, y + 200)
        .Run();
    // The last three notes are the final SB_THUMBTRACK, the SB_THUMBPOSITION and the SB_ENDSCROLL.
    ASSERT_GE(ScrollLog().size(), 3u);
    const size_t count = ScrollLog().size();
    // The extended form carries 28 bits of position, 13 in the low word and 15 in the high word.
    // The end of this range, 2^28 + 10, does not fit and is sent as 2^28 - 1, with every position
    // bit set; 0x4000 marks a track note and 0x6000 a final position.
    EXPECT_EQ(LOWORD(ScrollLog()[count - 3].wParam), 0x5FFF);
    EXPECT_EQ(HIWORD(ScrollLog()[count - 3].wParam), 0x7FFF);
    EXPECT_EQ(LOWORD(ScrollLog()[count - 2].wParam), 0x7FFF);
    EXPECT_EQ(HIWORD(ScrollLog()[count - 2].wParam), 0x7FFF);
    EXPECT_EQ(ScrollLog()[count - 1].wParam, static_cast<WPARAM>(SB_ENDSCROLL));

    // A proportional thumb of a long range: page x track passes 32 bits.
    DrawnScrollBar proportional;
    MakeVertical(proportional);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, (1 << 29) - 1, 1u << 28, 0, 0};
    proportional.SetScrollInfo(&info);
    // (2^29 - 1) - 2^28 + 1 = 2^28. The page is then half of page plus limit, so the thumb takes
    // half the track, 100 of 200 pixels.
    EXPECT_EQ(proportional.GetScrollLimit(), 1 << 28);
    EXPECT_EQ(proportional.Window().ThumbLength(), kDrawnTrack / 2);

    struct Case {
        WPARAM wParam;
        UINT code;
        int position;
    };
    // In the extended form the low word's lower 13 bits count steps of 32768: 0x4003 with 1696 is
    // 3 x 32768 + 1696 = 100000. A position up to 32767 can travel in the ordinary form, so 32767
    // and 32768 stand on either side of the border, and 2^28 is cut to the largest value that
    // fits.
    const Case cases[] = {
        {MAKEWPARAM(0x4003, 1696), SB_THUMBTRACK, 100000},
        {MAKEWPARAM(0x6003, 1696), SB_THUMBPOSITION, 100000},
        {MAKEWPARAM(SB_THUMBTRACK, 32767), SB_THUMBTRACK, 32767},
        {MAKEWPARAM(SB_LINEDOWN, 0), SB_LINEDOWN, 0},
        {EncodeScrollWParam(SB_THUMBTRACK, 1 << 28), SB_THUMBTRACK, (1 << 28) - 1},
        {EncodeScrollWParam(SB_THUMBPOSITION, 32768), SB_THUMBPOSITION, 32768},
    };
    for (const Case& c : cases) {
        // The starting values 99 and -1 occur in none of the cases, so an output the decoder left
        // untouched would fail the comparison.
        UINT code = 99;
        int position = -1;
        DecodeScrollWParam(c.wParam, &code, &position);
        EXPECT_EQ(code, c.code) << std::hex << c.wParam;
        EXPECT_EQ(position, c.position) << std::hex << c.wParam;
    }
}

// ---- The scrolling window ----

class PkrScrollWndTest : public PkrDrawnScrollBarTest {
protected:
    void MakeView(SIZE total) {
        ASSERT_TRUE(m_view.Create(WS_VISIBLE, RECT{10, 10, 210, 210}, &m_parent, 7));
        m_view.SetScrollSizes(MM_TEXT, total);
        // A view lays out its bars when a posted message arrives, so the queue has to be run
        // before the bars are looked at.
        UiTestSession::Pump();
    }
    SIZE ViewClient() const {
        RECT client{};
        m_view.GetClientRect(&client);
        return SIZE{client.right, client.bottom};
    }
    // Bar 0 is the horizontal one and bar 1 the vertical one. The top left corner is turned from
    // screen into parent coordinates, and the size, which is the same in both, is added to it.
    RECT BarInParent(int bar) const {
        RECT rect{};
        m_view.GetScrollBarObject(bar)->GetWindow()->GetWindowRect(&rect);
        POINT origin{rect.left, rect.top};
        ScreenToClient(m_parentWindow, &origin);
        return RECT{origin.x, origin.y, origin.x + rect.right - rect.left, origin.y + rect.bottom - rect.top};
    }
    bool BarShown(int bar) const {
        return m_view.GetScrollBarObject(bar)->GetWindow()->IsWindowVisible() != FALSE;
    }

    CScrollWnd m_view;
};

TEST_F(PkrScrollWndTest, TheBarsComeWithTheContentAndTheRecheckAddsTheSecond) {
    // 500 is higher than the 200-pixel view, so the vertical bar comes and takes 30 pixels. That
    // leaves 170 for a content 190 wide, so the horizontal bar is needed too, although 190 would
    // have fitted in 200.
    MakeView(SIZE{190, 500});
    EXPECT_STREQ(m_view.GetRuntimeClass()->m_lpszClassName, "CScrollWnd");
    EXPECT_EQ(CScrollWnd::WheelScrollLines(), 3);
    EXPECT_TRUE(BarShown(0));
    EXPECT_TRUE(BarShown(1));
    EXPECT_EQ(ViewClient().cx, 170);
    EXPECT_EQ(ViewClient().cy, 170);
    const RECT vertical = BarInParent(1);
    EXPECT_EQ(vertical.left, 180);
    EXPECT_EQ(vertical.top, 10);
    EXPECT_EQ(vertical.right - vertical.left, 30);
    EXPECT_EQ(vertical.bottom - vertical.top, 170);
    const RECT horizontal = BarInParent(0);
    EXPECT_EQ(horizontal.left, 10);
    EXPECT_EQ(horizontal.top, 180);
    EXPECT_EQ(horizontal.right - horizontal.left, 170);

    // A width of 160 fits beside the vertical bar, in 200 - 30 = 170, so the horizontal bar goes
    // and the vertical one grows over its place to 200. The view is visible, and the new layout
    // holds without running the queue.
    m_view.SetScrollSizes(MM_TEXT, SIZE{160, 500});
    EXPECT_FALSE(BarShown(0));
    EXPECT_TRUE(BarShown(1));
    EXPECT_EQ(ViewClient().cx, 170);
    EXPECT_EQ(ViewClient().cy, 200);
    EXPECT_EQ(BarInParent(1).bottom - BarInParent(1).top, 200);

    m_view.SetScrollSizes(MM_TEXT, SIZE{100, 100});
    EXPECT_FALSE(BarShown(0));
    EXPECT_FALSE(BarShown(1));
    EXPECT_EQ(ViewClient().cx, 200);
    EXPECT_EQ(ViewClient().cy, 200);
}

// A view that records its scroll notifications.
class NotingView : public CScrollWnd {
public:
    BOOL OnScrollNotify(int x, int y, int dx, int dy) override {
        notes.push_back({x, y, dx, dy});
        return TRUE;
    }
    std::vector<std::vector<int>> notes;
};

TEST_F(PkrScrollWndTest, AHiddenViewLaysItsBarsOutWhenShownAndNotifiesItsScrolls) {
    NotingView view;
    // Created without WS_VISIBLE; the content of 1000 would need a vertical bar at once in a
    // visible view.
    ASSERT_TRUE(view.Create(0, RECT{10, 10, 210, 210}, &m_parent, 8));
    view.SetScrollSizes(MM_TEXT, SIZE{100, 1000});
    CWnd* bar = view.GetScrollBarObject(1)->GetWindow();
    EXPECT_FALSE(bar->IsWindowVisible()) << "a hidden view shows no bar";
    view.ShowWindow(SW_SHOW);
    EXPECT_FALSE(bar->IsWindowVisible()) << "the layout waits for message 1324";
    UiTestSession::Pump();
    EXPECT_TRUE(bar->IsWindowVisible());
    // Switched on after the layout, so the notes hold just the two scrolls below.
    view.SetNotifyOnScroll(true);
    view.ScrollToPosition(POINT{0, 30});
    EXPECT_TRUE(view.OnScrollBy(SIZE{0, 15}));
    // Each note has the position before the scroll and the distance the content moves, which is
    // the scroll with its sign turned: scrolling down by 30 from 0 gives (0, 0, 0, -30).
    EXPECT_EQ(view.notes, (std::vector<std::vector<int>>{{0, 0, 0, -30}, {0, 30, 0, -15}}));
    view.ShowWindow(SW_HIDE);
    EXPECT_FALSE(bar->IsWindowVisible());

    // A press in the view takes the focus.
    view.ShowWindow(SW_SHOW);
    UiTestSession::Pump();
    // The focus is put elsewhere first, so that finding it on the view afterwards is the work of
    // the click.
    SetFocus(m_parentWindow);
    UiScript script(m_session);
    script.Click(view.GetSafeHwnd(), 20, 20).Run();
    EXPECT_EQ(GetFocus(), view.GetSafeHwnd());
}

TEST_F(PkrScrollWndTest, TheWheelScrollsThreeLinesAndAtMostAPage) {
    MakeView(SIZE{100, 1000});
    int mapMode = 0;
    SIZE total{};
    SIZE page{};
    SIZE line{};
    m_view.GetDeviceScrollSizes(mapMode, total, page, line);
    EXPECT_EQ(page.cy, 200);
    // A line is a tenth of the page, 200 / 10 = 20, and the wheel and key steps below follow from
    // these two sizes.
    EXPECT_EQ(line.cy, 20);
    m_view.SetFocus();
    HWND view = m_view.GetSafeHwnd();
    UiScript script(m_session);
    // One notch is 3 x 20 = 60. Four notches would be 240 but are cut to a page, 200. The keys
    // then go 200 + 20 = 220, 220 + 200 = 420, and back by a page and a line to 200.
    script.Wheel(view, 50, 50, -1)
        .Call([&] { EXPECT_EQ(m_view.GetScrollPosition().y, 60); })
        .Wheel(view, 50, 50, 1)
        .Call([&] { EXPECT_EQ(m_view.GetScrollPosition().y, 0); })
        .Wheel(view, 50, 50, -4)
        .Call([&] { EXPECT_EQ(m_view.GetScrollPosition().y, 200); })
        .Key(VK_DOWN)
        .Call([&] { EXPECT_EQ(m_view.GetScrollPosition().y, 220); })
        .Key(VK_NEXT)
        .Call([&] { EXPECT_EQ(m_view.GetScrollPosition().y, 420); })
        .Key(VK_PRIOR)
        .Key(VK_UP)
        .Run();
    EXPECT_EQ(m_view.GetScrollPosition().y, 200);
    EXPECT_EQ(m_view.GetScrollPosition().x, 0) << "no horizontal bar, no horizontal move";
}

TEST_F(PkrScrollWndTest, TheViewFollowsItsBarsThroughTheRouterAndReadsExtendedPositions) {
    MakeView(SIZE{100, 300000});
    ScrollBarObject* vertical = m_view.GetScrollBarObject(1);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(m_view.GetScrollBarObject(2), nullptr);
    HWND bar = vertical->GetWindow()->GetSafeHwnd();
    // The message goes to the parent with the bar's handle in lParam, as from the bar itself, and
    // carries 3 x 32768 + 1696 = 100000, more than the 16 bits of an ordinary position.
    PostMessageW(m_parentWindow, WM_VSCROLL, MAKEWPARAM(0x4003, 1696), static_cast<LPARAM>(bar.Value()));
    UiTestSession::Pump();
    EXPECT_EQ(m_view.GetScrollPosition().y, 100000);
    EXPECT_TRUE(ScrollLog().empty()) << "the router sends the bar's messages to the view, not the parent";

    // A click on the bar's second arrow, with the focus taken at the end.
    HWND other = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 300, 300, 50, 20, m_parentWindow,
                                 nullptr, nullptr, nullptr);
    SetFocus(other);
    RECT client{};
    GetClientRect(bar, &client);
    UiScript script(m_session);
    // 10 pixels above the bar's bottom is on its second arrow; one click moves a line of 20, from
    // 100000 to 100020.
    script.Click(bar, 15, client.bottom - 10).Run();
    EXPECT_EQ(m_view.GetScrollPosition().y, 100020);
    EXPECT_EQ(GetFocus(), m_view.GetSafeHwnd());
    DestroyWindow(other);

    // The y of -10 is held to 0. The x of 50 is dropped as well, because a content 100 wide fits
    // in the view and leaves nothing to scroll sideways.
    m_view.ScrollToPosition(POINT{50, -10});
    EXPECT_EQ(m_view.GetScrollPosition().y, 0);
    EXPECT_EQ(m_view.GetScrollPosition().x, 0);
}

// ---- Pictures ----

TEST_F(PkrDrawnScrollBarTest, BothBarsInEveryStateLookAsCommitted) {
    DrawnScrollBar vertical;
    ASSERT_TRUE(
        vertical.Create(DrawnScrollBarWnd::kVertical | DrawnScrollBarWnd::kProportionalThumb | WS_VISIBLE,
                        RECT{10, 10, 27, 170}, &m_parent, 1, SIZE{17, 17}, SIZE{17, 17}));
    DrawnScrollBar horizontal;
    ASSERT_TRUE(horizontal.Create(DrawnScrollBarWnd::kProportionalThumb | WS_VISIBLE, RECT{40, 10, 200, 27},
                                  &m_parent, 2, SIZE{17, 17}, SIZE{17, 17}));
    for (DrawnScrollBar* bar : {&vertical, &horizontal}) {
        // The track is 160 - 2 x 17 = 126 long and the page a quarter of the range, so the thumb
        // is about 31 pixels and starts near 17 + 95 x 30 / 75 = 55. The press at 70 further down
        // relies on this to hit the thumb.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 25, 30, 0};
        bar->SetScrollInfo(&info);
    }
    // Four columns of 200 pixels: normal, hot, pressed and disabled. In each, the vertical bar
    // stands at 10 and the horizontal one at 40, so they do not overlap.
    PkrScrollTest::Album album(4 * 200, 170);
    // The queue is run first so that pending paints are finished before the bars are copied.
    const auto take = [&](int column) {
        UiTestSession::Pump();
        album.Take(vertical.GetWindow()->GetSafeHwnd(), column * 200 + 10, 5);
        album.Take(horizontal.GetWindow()->GetSafeHwnd(), column * 200 + 40, 5);
    };
    HWND verticalWindow = vertical.GetWindow()->GetSafeHwnd();
    HWND horizontalWindow = horizontal.GetWindow()->GetSafeHwnd();
    UiScript script(m_session);
    script.MoveTo(m_parentWindow, 300, 300)
        .Call([&] { take(0); })
        // hot: the pointer over each bar in turn, on its second arrow
        .MoveTo(verticalWindow, 8, 150)
        .Call([&] {
            // The pointer can be over one bar at a time, so the hot and pressed columns are filled
            // one bar per step and not with take.
            UiTestSession::Pump();
            album.Take(verticalWindow, 200 + 10, 5);
        })
        .MoveTo(horizontalWindow, 150, 8)
        .Call([&] {
            UiTestSession::Pump();
            album.Take(horizontalWindow, 200 + 40, 5);
        })
        // pressed: the horizontal bar's second arrow held, then the vertical bar's thumb
        .Press(horizontalWindow, 150, 8)
        .Call([&] {
            UiTestSession::Pump();
            album.Take(horizontalWindow, 400 + 40, 5);
        })
        .Release(horizontalWindow, 150, 8)
        .Press(verticalWindow, 8, 70)
        .Call([&] {
            // Makes sure the press landed on the thumb; on the track beside it the picture would
            // show another state.
            EXPECT_EQ(vertical.Window().Tracker().GetKind(), ScrollBarTracker::Thumb);
            UiTestSession::Pump();
            album.Take(verticalWindow, 400 + 10, 5);
        })
        .Release(verticalWindow, 8, 70)
        .MoveTo(m_parentWindow, 300, 300)
        .Call([&] {
            vertical.GetWindow()->EnableWindow(FALSE);
            horizontal.GetWindow()->EnableWindow(FALSE);
            take(3);
        })
        .Run();
    PkrScrollTest::CompareAlbum(m_session, album, u"pkr_drawn_scroll_bars.png");
}

// Page two of the controls tour: the view with both bars, the skinned list box and the combo box.
TEST_F(PkrDrawnScrollBarTest, TheToursScrollPageLooksAsCommitted) {
    HWND window =
        PkrScrollTest::MakeLoggingParent(u"Page two", PkrScrollPage::kWidth, PkrScrollPage::kHeight);
    ASSERT_TRUE(window);
    CWnd host;
    host.Attach(window);
    {
        // The page lives in a block of its own, so it is destroyed while the host is still
        // attached and its window exists; the host is detached and the window destroyed after
        // that.
        PkrScrollPage page;
        ASSERT_TRUE(page.Create(&host, POINT{0, 0}));
        EXPECT_EQ(page.view.GetScrollPosition().x, 60);
        EXPECT_EQ(page.view.GetScrollPosition().y, 40);
        EXPECT_TRUE(page.view.GetScrollBarObject(0)->GetWindow()->IsWindowVisible());
        EXPECT_TRUE(page.view.GetScrollBarObject(1)->GetWindow()->IsWindowVisible());
        EXPECT_EQ(page.listPainter.GetHandler(), ScrollBarPainter::Handler::ListBox);
        PkrScrollTest::CompareSnapshot(m_session, window, u"pkr_scroll_page.png");
    }
    host.Detach();
    DestroyWindow(window);
}

} // namespace
