// The report view's column header on the scripted driver: dragging a column's edge (never below 10,
// following the cursor when the view is scrolled), clicking titles to sort, double-clicking an edge,
// what the list view hears of each, the sort marks' pixels, and the sorted header compared exactly
// with tests/snapshots.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIColumnHeader.h"

#include "MessageLogWindow.h"
#include "ScrollTestSupport.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora;

namespace {

using HeaderNote = PkrControlsTest::LoggedMessage;

// The parent is 320 by 40 and the header takes its top 18 rows. A point at y 30 is therefore off
// the header but still over the parent. The window logs only the three notifications listed here.
HWND MakeHeaderParent() {
    return PkrControlsTest::MakeMessageLogWindow({UIColumnHeader::kWidthChangedMessage,
                                                  UIColumnHeader::kDividerDoubleClickMessage,
                                                  UIColumnHeader::kTitleClickedMessage},
                                                 RECT{10, 10, 330, 50});
}

// Title clicks report these ids, while width changes and edge double clicks report the column's
// index.
constexpr uint32_t kSizeColumn = 0x8F0003ED;
constexpr uint32_t kDateColumn = 0x8F0003E8;

// The three columns are 100, 80 and 110 wide, so their edges start at x 100, 180 and 290, with 30
// pixels of bare header to the right. The header holds a pointer to the model, so the model is
// declared first and destroyed last.
class PkrColumnHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        m_model.AddColumn(UIHeaderColumn(static_cast<uint32_t>(-3), 100, u"Name", 0));
        m_model.AddColumn(UIHeaderColumn(kSizeColumn, 80, u"Size", 2));
        m_model.AddColumn(UIHeaderColumn(kDateColumn, 110, u"Modified", 3));
        m_parent = MakeHeaderParent();
        ASSERT_TRUE(m_parent);
        // Create needs a CWnd as parent, so the raw window is wrapped for the length of the test.
        m_parentWnd.Attach(m_parent);
        ASSERT_TRUE(m_header.Create(RECT{0, 0, 320, 18}, &m_parentWnd, 5));
    }
    void TearDown() override {
        m_header.DestroyWindow();
        // Detaching first leaves the wrapper without a handle, so its destructor has no window
        // left to destroy.
        m_parentWnd.Detach();
        DestroyWindow(m_parent);
    }
    // Pumping delivers what is still queued before the log is read. Swapping empties the shared
    // log, so each call returns just what arrived since the one before.
    std::vector<HeaderNote> Heard() {
        UiTestSession::Pump();
        std::vector<HeaderNote> heard;
        heard.swap(PkrControlsTest::MessageLog());
        return heard;
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    UIColumnModel m_model;
    UIColumnHeader m_header{&m_model};
    HWND m_parent{};
    CWnd m_parentWnd;
};

TEST_F(PkrColumnHeaderTest, DraggingAnEdgeSetsTheWidthNeverBelowTen) {
    const HWND header = m_header.GetSafeHwnd();
    EXPECT_EQ(m_header.HitTestDivider(POINT{97, 9}), 0) << "3 px left of the edge";
    EXPECT_EQ(m_header.HitTestColumn(POINT{95, 9}), 0);
    std::vector<int> widths;
    UiScript script(m_session);
    // The new width is the cursor's x less the column's left, not the old width plus the distance
    // moved: a press at 97 moved to 60 gives 60, not 63. At x 3 the limit of 10 takes over.
    script.Press(header, 97, 9)
        .MoveTo(header, 60, 9)
        .Call([&] { widths.push_back(m_model.GetColumnWidth(0)); })
        .MoveTo(header, 3, 9)
        .Call([&] {
            widths.push_back(m_model.GetColumnWidth(0));
            EXPECT_TRUE(m_header.IsResizing());
        })
        .Release(header, 3, 9);
    script.Run();
    EXPECT_EQ(widths, (std::vector<int>{60, 10}));
    EXPECT_EQ(m_model.GetColumnWidth(0), 10) << "never below 10";
    const std::vector<HeaderNote> heard = Heard();
    ASSERT_EQ(heard.size(), 3u) << "two while dragging, one at the end";
    for (const HeaderNote& note : heard) {
        EXPECT_EQ(note, (HeaderNote{UIColumnHeader::kWidthChangedMessage, 0, 0}));
    }
    EXPECT_FALSE(m_header.IsResizing());
    EXPECT_NE(GetCapture(), header);

    // A press on an edge held until the double-click time passes starts the drag too.
    UiScript held(m_session);
    // Column 0 is now 10 wide, so column 1's edge is at 90 and the press lands 2 pixels left of
    // it. No move is sent: time alone starts the drag. The release at 200 then gives 200 - 10 =
    // 190.
    held.Press(header, 10 + 80 - 2, 9)
        .Advance(GetDoubleClickTime() + 10)
        .Call([&] { EXPECT_TRUE(m_header.IsResizing()); })
        .Release(header, 200, 9);
    held.Run();
    EXPECT_EQ(m_model.GetColumnWidth(1), 190);

    // Scrolled by 50, the dragged edge follows the cursor.
    m_model.Broadcast(UIColumnHeader::kScrollMessage, 50, 0);
    EXPECT_EQ(m_header.GetScrollOffset(), 50);
    // Content x 200 is shown at 150 once the view is scrolled by 50.
    const int shownEdge = 10 + 190 - 50;
    UiScript scrolled(m_session);
    scrolled.Press(header, shownEdge - 1, 9).MoveTo(header, 260, 9).Release(header, 260, 9);
    scrolled.Run();
    // Column 1 starts at 10 - 50 = -40 in the window, so an edge at 260 means a width of 300.
    // Leaving out the scroll offset would give 250.
    EXPECT_EQ(m_model.GetColumnWidth(1), 260 - (10 - 50));
    EXPECT_EQ(m_header.HitTestDivider(POINT{260, 9}), 1) << "the edge is under the cursor";
    // The notes of the last two drags are thrown away so that the final comparison sees only the
    // quick clicks.
    Heard();

    // A quick click on an edge lets the mouse go; the next click elsewhere works as ever.
    m_model.Broadcast(UIColumnHeader::kScrollMessage, 0, 0);
    UiScript quick(m_session);
    // x 9 is on the edge at 10, and x 100 is inside column 1, which now runs from 10 to 310. The
    // edge click adds nothing to the log, so only the title's note is expected.
    quick.Click(header, 9, 9).Call([&] { EXPECT_NE(GetCapture(), header); }).Click(header, 100, 9);
    quick.Run();
    EXPECT_EQ(Heard(), (std::vector<HeaderNote>{{UIColumnHeader::kTitleClickedMessage, kSizeColumn, 0}}));
}

TEST_F(PkrColumnHeaderTest, TitleClicksSortAndEdgeDoubleClicksAskForAFit) {
    const HWND header = m_header.GetSafeHwnd();
    UiScript script(m_session);
    // The 1000 ms pauses keep the clicks from pairing up as double clicks. Repeated clicks on
    // column 1 report the directions 0, 1 and 0.
    script.Click(header, 130, 9)
        .Advance(1000)
        .Click(header, 130, 9)
        .Advance(1000)
        .Click(header, 130, 9)
        .Advance(1000)
        .Click(header, 40, 9);
    script.Run();
    // The note carries the id as an unsigned 32-bit value, so -3 is expected as 0xFFFFFFFD and
    // must not be sign-extended to 64 bits.
    EXPECT_EQ(Heard(), (std::vector<HeaderNote>{{UIColumnHeader::kTitleClickedMessage, kSizeColumn, 0},
                                                {UIColumnHeader::kTitleClickedMessage, kSizeColumn, 1},
                                                {UIColumnHeader::kTitleClickedMessage, kSizeColumn, 0},
                                                {UIColumnHeader::kTitleClickedMessage,
                                                 static_cast<WPARAM>(static_cast<uint32_t>(-3)), 0}}))
        << "another column's title keeps the direction";
    // The model keeps the sort column as an index, not as the id that the note carries.
    EXPECT_EQ(m_model.GetSortColumn(), 0);

    // A title pressed and released outside the header still sorts; pushed only while inside.
    UiScript outside(m_session);
    outside.Press(header, 250, 9)
        .Call([&] { EXPECT_EQ(m_model.GetColumn(2).state, UIHeaderColumn::kPushed); })
        .MoveTo(header, 250, 30)
        .Call([&] { EXPECT_EQ(m_model.GetColumn(2).state, UIHeaderColumn::kNormal); })
        .Release(header, 250, 30)
        .Advance(1000);
    outside.Run();
    EXPECT_EQ(Heard(), (std::vector<HeaderNote>{{UIColumnHeader::kTitleClickedMessage, kDateColumn, 0}}));

    // Double clicks on edges: the index, and 1 for the sort column.
    UiScript twice(m_session);
    // The clicks hit the edges at 100 and 290, and the pause keeps the two pairs apart. Column 2
    // became the sort column in the step before, so its note carries 1 and column 0's carries 0.
    // No title note comes with either.
    twice.Click(header, 98, 9).Click(header, 98, 9).Advance(1000).Click(header, 288, 9).Click(header, 288, 9);
    twice.Run();
    EXPECT_EQ(Heard(), (std::vector<HeaderNote>{{UIColumnHeader::kDividerDoubleClickMessage, 0, 0},
                                                {UIColumnHeader::kDividerDoubleClickMessage, 2, 1}}));
}

// The order of the steps matters: each look is set up on the same header, and the snapshot shows
// the result of all of them, with column 1's mark pointing down and column 2 hot.
TEST_F(PkrColumnHeaderTest, TheSortMarkAndTheLooksOfEachState) {
    const HWND header = m_header.GetSafeHwnd();
    const COLORREF frame = PkrScrollTest::SchemeColour(u"CR_FRAME_BK");
    const auto pixel = [&](int x, int y) { return PkrScrollTest::PixelOf(header, x, y, false); };
    m_model.SetSortColumn(1);
    UpdateWindow(header);
    // The header is painted before the call returns, so the pixels read next show the new sort
    // column.
    RedrawWindow(header, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
    // Pointing up: rows 1, 3, 5 and 7 wide from y 7 around the column's right - 10 (x 170).
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(pixel(170 - row, 7 + row), frame);
        EXPECT_EQ(pixel(170 + row, 7 + row), frame);
        EXPECT_NE(pixel(170 - row - 1, 7 + row), frame);
        EXPECT_NE(pixel(170 + row + 1, 7 + row), frame);
    }
    EXPECT_EQ(pixel(105, 9), PkrScrollTest::SchemeColour(u"CR_HEADER_COLOR_INNER_NORMAL")) << "the face";
    EXPECT_EQ(pixel(300, 9), PkrScrollTest::SchemeColour(u"CR_HEADER_COLOR_BK")) << "past the last column";

    // Pointing down with the direction set: 7 pixels from right - 13, narrowing.
    m_model.SetDirection(1);
    RedrawWindow(header, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
    // Row 0 runs from 167 to 173 at y 7 and row 3 is x 170 alone at y 10, the reverse of the mark
    // pointing up.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(pixel(167 + row, 7 + row), frame);
        EXPECT_EQ(pixel(173 - row, 7 + row), frame);
        EXPECT_NE(pixel(174 - row, 7 + row), frame);
    }

    UiScript script(m_session);
    script.MoveTo(header, 250, 9)
        .MoveTo(header, 251, 9)
        .Call([&] {
            EXPECT_EQ(m_model.GetColumn(2).state, UIHeaderColumn::kHot);
            // The hot state only marks the column in the model, so the pending paint is carried
            // out before its face is read at x 200, inside column 2.
            UpdateWindow(header);
            EXPECT_EQ(pixel(200, 9), PkrScrollTest::SchemeColour(u"CR_HEADER_COLOR_INNER_HOT"));
            PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_column_header.png");
        })
        .MoveTo(header, 150, 30)
        .Call(
            [&] { EXPECT_EQ(m_model.GetColumn(2).state, UIHeaderColumn::kNormal) << "all normal outside"; });
    script.Run();

    // A header with no columns paints only its background.
    UIColumnModel empty;
    // This header sits at y 20 to 38, below the first one. It is created after the snapshot and so
    // does not appear in it.
    UIColumnHeader bare(&empty);
    ASSERT_TRUE(bare.Create(RECT{0, 20, 320, 38}, &m_parentWnd, 6));
    UpdateWindow(bare.GetSafeHwnd());
    EXPECT_EQ(PkrScrollTest::PixelOf(bare.GetSafeHwnd(), 5, 5, false),
              PkrScrollTest::SchemeColour(u"CR_HEADER_COLOR_BK"));
    // -1 means that no column is under the point.
    EXPECT_EQ(bare.HitTestColumn(POINT{5, 5}), -1);
}

} // namespace
