// The framed list boxes, the check-box list control and the segmented progress bar: edges, row
// heights and colours, stripes that follow scrolling, check clicks, the bar's shade, band and marks.
#include "ReelcraftShell/TolvaneLists.h"
#include "ReelcraftShell/WindowUtilities.h"

#include "ShellControlsTesting.h"

#include <vector>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using ShellTesting::PixelOf;
using ListsTest = ShellTesting::ReelcraftResControlsTest;

CRect ClientRectIn(CWnd& window, CWnd& parent) {
    CRect rect;
    window.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

TEST_F(ListsTest, FramedListBoxesDrawTheirRowsInsideFourEdges) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(420, 200));
    TolvaneListBoxEx bullets;
    TolvaneListBoxHasString stripes;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;
    ASSERT_TRUE(bullets.Create(style, CRect(20, 20, 200, 150), &panel, 1001));
    ASSERT_TRUE(stripes.Create(style, CRect(230, 20, 400, 150), &panel, 1002));
    for (CWnd* list : {static_cast<CWnd*>(&bullets), static_cast<CWnd*>(&stripes)}) {
        Font(*list);
    }
    for (const char16_t* text :
         {u"Chapter 1\tOpening", u"Chapter 2 with a long name that wraps onto a second line", u"Chapter 3"}) {
        bullets.AddString(text);
    }
    for (int i = 0; i < 10; ++i) {
        stripes.AddString(CString(u"Track ") + CString(std::u16string(1, static_cast<char16_t>(u'0' + i))));
    }
    bullets.CreateBorder();
    stripes.CreateBorder();
    EXPECT_EQ(bullets.SendMessage(LB_GETITEMHEIGHT), 36);
    EXPECT_EQ(stripes.SendMessage(LB_GETITEMHEIGHT), 18);
    // The edges one pixel outside the list box, in the parent.
    const struct {
        int id;
        CRect rect;
    } edges[] = {{100, CRect(19, 19, 20, 151)},
                 {101, CRect(19, 19, 201, 20)},
                 {102, CRect(200, 19, 201, 151)},
                 {103, CRect(19, 150, 201, 151)}};
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.id);
        EXPECT_EQ(bullets.Edge(edge.id - 100).GetDlgCtrlID(), edge.id);
        EXPECT_EQ(bullets.Edge(edge.id - 100).GetParent(), &panel);
        EXPECT_EQ(ClientRectIn(bullets.Edge(edge.id - 100), panel), edge.rect);
    }
    bullets.SetCurSel(1);
    stripes.SetCurSel(2);
    Compare(panel.m_hWnd, "list_boxes");
    // Rows by index: even grey, odd white, the selection blue; bullets in the line colour.
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 9), Tolvane::kEvenRow);
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 27), Tolvane::kWhite);
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 45), Tolvane::kSelectedRow);
    EXPECT_EQ(PixelOf(bullets.m_hWnd, 8, 17), Tolvane::kLine);
    EXPECT_EQ(PixelOf(bullets.m_hWnd, 100, 40), Tolvane::kSelectedRow);

    // Scrolled by one row, each row keeps the colour of its index, and so does the empty part below.
    stripes.SendMessage(LB_SETTOPINDEX, 1);
    stripes.UpdateWindow();
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 9), Tolvane::kWhite);        // item 1
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 27), Tolvane::kSelectedRow); // item 2
    stripes.ResetContent();
    stripes.AddString(u"Only");
    stripes.UpdateWindow();
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 9), Tolvane::kEvenRow);
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 27), Tolvane::kWhite);
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 45), Tolvane::kEvenRow);

    // The striped box's edges follow its enabling and showing.
    stripes.EnableWindow(FALSE);
    for (int side = 0; side < 4; ++side) {
        EXPECT_FALSE(stripes.Edge(side).IsWindowEnabled());
    }
    stripes.UpdateWindow();
    EXPECT_EQ(PixelOf(stripes.m_hWnd, 100, 60), Tolvane::kDisabledBack);
    stripes.ShowWindow(SW_HIDE);
    for (int side = 0; side < 4; ++side) {
        EXPECT_FALSE(stripes.Edge(side).IsWindowVisible());
    }
    stripes.EnableWindow(TRUE);
    stripes.ShowWindow(SW_SHOW);
    EXPECT_TRUE(stripes.Edge(0).IsWindowVisible());
    EXPECT_TRUE(stripes.Edge(0).IsWindowEnabled());
    panel.DestroyWindow();
}

// What the parent of the list hears: check changes and the list's clicks.
class CheckRecorder : public CSubclassWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> changes;
    int clicks = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == Reelcraft::WM_LIST_CHECK_CHANGED) {
            changes.emplace_back(wParam, lParam);
            return 0;
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CLICK) {
            ++clicks;
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ListsTest, ACheckSquareClickTogglesAndTellsTheParentOtherClicksSelect) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(320, 160));
    TolvaneListCtrlEx list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(10, 10, 310, 150),
                            &panel, 1010));
    Font(list);
    list.Tolvane();
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, u"Title", 0, 180);
    list.InsertColumn(1, u"Length", 0, 100);
    const char16_t* titles[] = {u"Birthday", u"Holiday at the sea", u"School play", u"Garden"};
    const char16_t* lengths[] = {u"12:04", u"48:30", u"31:12", u"05:55"};
    for (int i = 0; i < 4; ++i) {
        list.InsertItem(i, titles[i]);
        list.SetItemText(i, 1, lengths[i]);
    }
    list.SetCheck(2, TRUE);
    CheckRecorder recorder;
    ASSERT_TRUE(recorder.HookWindow(&panel));
    const CRect square = list.CheckSquare(1);
    ASSERT_FALSE(square.IsRectEmpty());
    CRect bounds;
    ASSERT_TRUE(list.GetItemRect(1, &bounds, 0));
    EXPECT_EQ(square,
              CRect(bounds.left + 1, bounds.top + 1, bounds.left + bounds.Height() - 1, bounds.bottom - 1));
    UiScript script(m_session);
    script.Click(list.m_hWnd, square.CenterPoint().x, square.CenterPoint().y)
        .Call([&] {
            EXPECT_TRUE(list.GetCheck(1));
            ASSERT_EQ(recorder.changes.size(), 1u);
            EXPECT_EQ(recorder.changes[0], std::make_pair(WPARAM{1}, LPARAM{1}));
            EXPECT_EQ(recorder.clicks, 0); // the toggle goes no further
        })
        .Click(list.m_hWnd, 120, square.CenterPoint().y + bounds.Height() * 2) // item 3's title
        .Call([&] {
            EXPECT_EQ(recorder.changes.size(), 1u);
            EXPECT_EQ(recorder.clicks, 1);
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
            EXPECT_FALSE(list.GetCheck(3));
            Compare(panel.m_hWnd, "check_list");
        })
        .Click(list.m_hWnd, square.CenterPoint().x, square.CenterPoint().y + bounds.Height()) // item 2's box
        .Click(list.m_hWnd, bounds.left, square.CenterPoint().y) // item 1, left of its square: no toggle
        .Run();
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(recorder.clicks, 2);
    EXPECT_FALSE(list.GetCheck(2));
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1], std::make_pair(WPARAM{2}, LPARAM{0}));
    recorder.HookWindow(HWND{});
    panel.DestroyWindow();
}

TEST_F(ListsTest, TheSegmentedBarShowsShadeBandAndMarksOverTheLooksBar) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(240, 90));
    TolvaneProgressCtrlEx bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 38), &panel, 1020));
    bar.SetRange(0, 100);
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE), 0);
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE), 100);
    bar.SetPos(40);
    bar.SetShadePos(70);
    bar.SetImagePos(20);
    bar.SetMarkCount(3);
    bar.SetMark(0, 25);
    bar.SetMark(1, 50);
    bar.SetMark(2, 75);
    bar.SetMark(3, 90); // one past the last: ignored
    bar.SetMark(-1, 90);
    EXPECT_EQ(bar.GetMarkCount(), 3);
    EXPECT_EQ(bar.Painter().GetMark(2), 75);
    Compare(panel.m_hWnd, "progress_segments");
    EXPECT_EQ(bar.Painter().GetLastBar(), CRect(0, 0, 80, 18));
    EXPECT_EQ(PixelOf(bar.m_hWnd, 120, 9), Tolvane::kShade);             // past the bar, within the shade
    EXPECT_EQ(PixelOf(bar.m_hWnd, 150, 9), Tolvane::kWhite);             // past the shade
    EXPECT_NE(PixelOf(bar.m_hWnd, 20, 9), Tolvane::kBar);                // the band over the bar
    EXPECT_EQ(PixelOf(bar.m_hWnd, 60, 9), Tolvane::kBar);                // the bar past the band
    EXPECT_EQ(PixelOf(bar.m_hWnd, 25 * 200 / 100 + 1, 9), RGB(0, 0, 0)); // the marks
    EXPECT_EQ(PixelOf(bar.m_hWnd, 75 * 200 / 100 + 1, 9), RGB(0, 0, 0));

    // Reset forgets positions and marks but keeps the range.
    bar.Reset();
    EXPECT_EQ(bar.GetShadePos(), 0);
    EXPECT_EQ(bar.GetImagePos(), 0);
    EXPECT_EQ(bar.GetMarkCount(), 0);
    EXPECT_EQ(bar.Painter().GetLastBar(), CRect());
    EXPECT_EQ(bar.Painter().GetRangeLow(), 0);
    EXPECT_EQ(bar.Painter().GetRangeHigh(), 100);
    bar.SetShadePos(500); // beyond the range: held to the bar's width
    bar.Invalidate();
    bar.UpdateWindow();
    EXPECT_EQ(PixelOf(bar.m_hWnd, 198, 9), Tolvane::kShade);

    // A range with nothing in it draws no shade, band or marks.
    bar.SetRange(50, 50);
    bar.SetMarkCount(1);
    bar.SetMark(0, 50);
    bar.Invalidate();
    bar.UpdateWindow();
    EXPECT_EQ(PixelOf(bar.m_hWnd, 120, 9), Tolvane::kWhite);
    bar.Animate();
    EXPECT_EQ(bar.Painter().AnimationStep(), 1);
    panel.DestroyWindow();
}

} // namespace
} // namespace Velmora
