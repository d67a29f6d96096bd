// The list view's model on the scripted driver with fake cells: what each added item reports, select
// and clear, the layout of every view mode and the header above the report, column fitting and
// sorting from the header, the group builders, the refresh from the source, thumbnails of the current
// source only, the enable message and the tour page's picture of four modes.
#include "controls/PKRResourceScope.h"
#include "controls/UIListGroup.h"
#include "controls/UIListViewCtrl.h"

#include "browser/PKRDiskCache.h"
#include "browser/PKRItemRenderer.h"

#include "ListViewTestSupport.h"
#include "MessageLogWindow.h"
#include "PkrListPage.h"
#include "ScrollTestSupport.h"

#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Velmora;
using namespace Velmora::PkrListTest;

namespace {

using Heard = PkrControlsTest::LoggedMessage;

// RECT has no equality operator, so the four edges are compared one by one; a rectangle shifted by
// a single pixel on one side fails.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each test builds a fresh control with Make, feeds it with Add or raw messages to the inner or
// outer window, and reads what the parent heard through Log. The control and its parent are torn
// down by Destroy, whether from TearDown or from a second Make.
class PkrListViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(PKRGetResourceModule(), nullptr); }
    // The windows go here rather than in the member destructors, while the session, the resource
    // scope and the items are still alive.
    void TearDown() override { Destroy(); }

    // The outer control at (0, 0) of a logging parent, `width` x `height`.
    void Make(int width, int height, int preselectAll = 0, int single = 0) {
        // Some tests call Make twice to get a control of another size or with other flags, so
        // whatever the previous call built has to go first.
        Destroy();
        // The parent is 40 larger than the control each way, so the control never fills it. Only
        // the two listed messages are asked for in the log.
        m_parent = PkrControlsTest::MakeMessageLogWindow(
            {UIListViewWnd::kSelectionMessage, UIListViewWnd::kFoldersChangedMessage},
            RECT{0, 0, width + 40, height + 40});
        ASSERT_TRUE(m_parent);
        m_parentWnd.Attach(m_parent);
        m_view = std::make_unique<UIListViewCtrl>(PkrScrollTest::SchemeColour(u"CR_BASIC_WHITE"),
                                                  preselectAll, 0, single);
        // SetItemProvider returns the provider it replaces and leaves it to the caller, hence the
        // delete. This must come before any item is added, or those cells would not be
        // CountedCells.
        delete m_view->SetItemProvider(new CountedCellFactory);
        ASSERT_TRUE(m_view->Create(RECT{0, 0, width, height}, &m_parentWnd, 7));
        // Throws away whatever creation itself sent, so that a test's first Log holds only the
        // effects of its own steps.
        Log();
    }
    // Takes the control down before its parent. Each half checks its own handle, so this also
    // works twice in a row, before the first Make, or when Make stopped partway.
    void Destroy() {
        if (m_view) {
            m_view->DestroyWindow();
            m_view.reset();
        }
        if (m_parent) {
            // The wrapper lets go of the handle before the window is destroyed, so it never refers
            // to a dead window and can be attached again by the next Make.
            m_parentWnd.Detach();
            DestroyWindow(m_parent);
            m_parent = HWND();
        }
    }
    UIListViewWnd& Inner() { return *m_view->GetInnerWindow(); }
    HWND InnerHandle() { return Inner().GetSafeHwnd(); }
    // Delivers an item the way a source does: item in wParam, source in lParam. SendMessage
    // returns only after the view has handled it, so the cell can be inspected at once. A null
    // source fits a view on which no source was set.
    void Add(PKRViewItem* item, PKRViewSource* source = nullptr) {
        SendMessageW(InnerHandle(), kPKRItemAdded, reinterpret_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(source));
    }
    // Pumps first so that posted messages arrive too, then swaps the log with an empty vector.
    // Each call therefore returns only what came in since the one before, and comparing the result
    // also resets the log for the next step.
    std::vector<Heard> Log() {
        UiTestSession::Pump();
        std::vector<Heard> heard;
        heard.swap(PkrControlsTest::MessageLog());
        return heard;
    }
    // The expected message: the selected count in wParam and the total in lParam, so Selection(0,
    // 2) reads as none of two.
    static Heard Selection(int selected, int total) {
        return Heard{UIListViewWnd::kSelectionMessage, static_cast<WPARAM>(selected),
                     static_cast<LPARAM>(total)};
    }

    // Members are destroyed in reverse order, so the session declared first outlives the scope,
    // the items and the view that depend on it.
    UiTestSession m_session;
    PKRResourceScope m_scope;
    ItemShelf m_items;
    HWND m_parent{};
    CWnd m_parentWnd;
    std::unique_ptr<UIListViewCtrl> m_view;
};

TEST_F(PkrListViewTest, AddedItemsReportTheCountsAndSelectAllClearsAndDeletes) {
    Make(600, 400);
    EXPECT_EQ(m_view->GetTypeCode(), 0x42524F20u);
    EXPECT_EQ(Inner().GetTypeCode(), 0x42524F20u);
    CString name;
    Inner().GetWindowText(name);
    EXPECT_TRUE(name == u"Image Render Window");
    EXPECT_STREQ(m_view->GetRuntimeClass()->m_lpszClassName, "UIListViewCtrl");
    EXPECT_NE(Inner().GetToolTip(), nullptr) << "the list view shows tips";

    // The counter is static and shared by all tests, so the check after Clear compares with this
    // value instead of with zero.
    const int before = CountedCell::Alive();
    Add(m_items.Make(u"a"));
    Add(m_items.Make(u"b"));
    Add(nullptr);
    Add(m_items.Make(u"no cell", 0));
    EXPECT_EQ(Log(), (std::vector<Heard>{Selection(0, 1), Selection(0, 2), Selection(0, 2)}))
        << "none for a null item; a factory's refusal still reports";
    EXPECT_EQ(m_view->GetCount(), 2);
    // No source has been set on the view, so any non-null source is a foreign one. The item is
    // dropped, yet the unchanged counts are still reported once.
    FakeSource other;
    Add(m_items.Make(u"elsewhere"), &other);
    EXPECT_EQ(m_view->GetCount(), 2) << "another source adds nothing";
    EXPECT_EQ(Log(), (std::vector<Heard>{Selection(0, 2)}));

    m_view->SelectAll();
    EXPECT_EQ(Log(), (std::vector<Heard>{Selection(2, 2)}));
    PKRViewItemArray selected;
    m_view->GetSelected(selected);
    EXPECT_EQ(selected.GetCount(), 2u);
    m_view->DeselectAll();
    EXPECT_EQ(Log(), (std::vector<Heard>{Selection(0, 2)}));
    // Clear deletes the cells but not the items behind them; the shelf still holds a reference to
    // each.
    m_view->Clear();
    EXPECT_EQ(m_view->GetCount(), 0);
    EXPECT_EQ(CountedCell::Alive(), before) << "every cell deleted";

    // With preselect-all each new cell is selected and the total is the selected count.
    Make(600, 400, 1);
    Add(m_items.Make(u"a"));
    Add(m_items.Make(u"b"));
    EXPECT_EQ(Log(), (std::vector<Heard>{Selection(1, 1), Selection(2, 2)}));
    EXPECT_TRUE(Inner().GetCell(1)->m_selected);
}

// Walks one set of six cells through the modes by SetViewMode alone, without adding them again, so
// every case also checks that the layout is redone on a switch.
TEST_F(PkrListViewTest, EachModeLaysTheCellsOutAndTheReportShowsItsHeader) {
    struct Case {
        int mode;
        size_t cell;
        RECT target;
        int columns;
    };
    // In thumbnails a cell is 114 wide from x = 8: five end at 578 and a sixth would end at 692,
    // past 600. Cell 5 therefore opens the second row at 10 + 114 = 124. Large cells are 171 wide,
    // three fit, and cell 3 starts at 10 + 171 = 181. Rows are 57 high and reach the right edge;
    // report lines are 18 high without the margin of 10.
    const std::vector<Case> cases = {
        {UIListViewWnd::kThumbnails, 5, RECT{8, 124, 122, 238}, 5},
        {UIListViewWnd::kLargeThumbnails, 3, RECT{8, 181, 179, 352}, 3},
        {UIListViewWnd::kRows, 0, RECT{8, 10, 600, 67}, 1},
        {UIListViewWnd::kRows, 4, RECT{8, 10 + 57 * 4, 600, 67 + 57 * 4}, 1},
        {UIListViewWnd::kReport, 0, RECT{0, 0, 592, 18}, 1},
        {UIListViewWnd::kReport, 5, RECT{0, 18 * 5, 592, 18 * 5 + 18}, 1},
    };
    Make(600, 400);
    UIColumnModel* columns = m_view->GetViewState();
    // A column's id is the property it shows. The name property is -3, which as an unsigned id
    // becomes 0xFFFFFFFD. The two columns add up to 280, while the report's cells are still
    // expected to be 592 wide.
    columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(-3), 200, u"Name", 0));
    columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(kSizeProperty), 80, u"Size", 2));
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f"}) {
        Add(m_items.Make(name));
    }
    for (const Case& each : cases) {
        // Puts mode and cell into any failure message, since all cases share the same
        // expectations: cell 5 of a mode shows as the mode times 100 plus 5.
        SCOPED_TRACE(each.mode * 100 + static_cast<int>(each.cell));
        m_view->SetViewMode(each.mode);
        EXPECT_EQ(Inner().GetColumnCount(), each.columns);
        // The target is where the layout wants the cell. Its current rectangle may still be
        // gliding there, so checking that one here would depend on the animation.
        EXPECT_TRUE(SameRect(Inner().GetCell(each.cell)->GetTargetRect(), each.target));
        RECT header{};
        RECT inner{};
        // GetWindowRect gives screen coordinates. They can be compared with plain offsets because
        // the parent and the control both sit at 0, 0.
        m_view->GetHeader()->GetWindowRect(&header);
        Inner().GetWindowRect(&inner);
        const bool report = each.mode == UIListViewWnd::kReport;
        EXPECT_EQ(m_view->GetHeader()->IsWindowVisible() != FALSE, report);
        EXPECT_EQ(inner.top, report ? 18 : 0) << "the inner window below the header";
        if (report) {
            EXPECT_EQ(header.bottom - header.top, 18);
            EXPECT_EQ(header.right - header.left, 600);
        }
    }

    // A window narrower than a cell places nothing; adding a cell there still works (one column).
    Make(100, 300);
    Add(m_items.Make(u"a"));
    // A copy taken before the second add, so the later comparison shows whether that add moved the
    // first cell's target. At a width of 100 a 114 wide cell does not fit even once.
    const RECT first = Inner().GetCell(0)->GetTargetRect();
    Add(m_items.Make(u"b"));
    EXPECT_EQ(m_view->GetCount(), 2);
    EXPECT_TRUE(SameRect(Inner().GetCell(0)->GetTargetRect(), first)) << "nothing placed";
    EXPECT_GE(Inner().GetCell(1)->GetCellRect().left, 100) << "placed beyond the right edge";
}

TEST_F(PkrListViewTest, NewCellsGlideInFromTheRightOnTheTick) {
    Make(600, 400);
    Add(m_items.Make(u"a"));
    UIListCell* cell = Inner().GetCell(0);
    EXPECT_EQ(cell->GetCellRect().left, 600) << "placed beyond the client's right edge";
    EXPECT_EQ(cell->GetCellRect().top, 10) << "at its row's height";
    int ticks = 0;
    // Each pass sends the tick and then steps the cells once more itself, until AnimateCells
    // returns false. The way from 600 to 8 is 592, which plain halving brings below 1 in ten
    // steps, so the limit of 40 only stops a glide that never settles.
    while (SendMessageW(InnerHandle(), UIListViewWnd::kTickMessage, 0, 0) == 0 && Inner().AnimateCells() &&
           ticks < 40) {
        ++ticks;
    }
    EXPECT_TRUE(SameRect(cell->GetCellRect(), RECT{8, 10, 122, 124}));
    // Guards against a cell that jumps straight to its place, which would pass the rectangle check
    // above.
    EXPECT_GT(ticks, 2) << "in halving steps";
}

// Sends the outer control the messages its header would send, with no mouse involved, and reads
// the results from the column model, the recorded sorts and the order of the cells.
TEST_F(PkrListViewTest, FittingAndSortingFromTheHeader) {
    Make(600, 400);
    UIColumnModel* columns = m_view->GetViewState();
    columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(-3), 100, u"Name", 0));
    columns->AddColumn(UIHeaderColumn(static_cast<uint32_t>(kSizeProperty), 80, u"Size", 2));
    m_view->SetViewMode(UIListViewWnd::kReport);
    auto* source = new FakeSource;
    m_view->SetSource(source);
    for (const char16_t* name : {u"b", u"c", u"a"}) {
        // The source has to be the one just set on the view; with another one the items would be
        // dropped and there would be nothing to fit or sort.
        Add(m_items.Make(name), source);
    }
    m_items.Make(u"folder", kFolderKind);
    Add(m_items.Make(u"zfolder", kFolderKind), source);
    const HWND outer = m_view->GetSafeHwnd();

    // One double click on a divider: the column's index in wParam, the adjust flag in lParam, and
    // the width the model must hold afterwards.
    struct Fit {
        WPARAM column;
        LPARAM adjust;
        int width;
    };
    for (const Fit& fit : {Fit{0, 0, 58}, Fit{1, 0, 30}}) {
        SendMessageW(outer, UIColumnHeader::kDividerDoubleClickMessage, fit.column, fit.adjust);
        EXPECT_EQ(columns->GetColumnWidth(static_cast<int>(fit.column)), fit.width);
    }
    // The loop left this column at 30. Widening it to 80 first makes the adjusted result of 40 a
    // shrink from its starting width.
    columns->SetColumnWidth(1, 80);
    SendMessageW(outer, UIColumnHeader::kDividerDoubleClickMessage, 1, 1);
    EXPECT_EQ(columns->GetColumnWidth(1), 40) << "30 + 10 with adjust, below its width";
    // Index 7 is past the two columns and 0x12345 is the id of neither. Both messages must leave
    // the model as it is.
    SendMessageW(outer, UIColumnHeader::kDividerDoubleClickMessage, 7, 0);
    SendMessageW(outer, UIColumnHeader::kTitleClickedMessage, 0x12345, 0);
    EXPECT_EQ(columns->GetColumnCount(), 2u) << "an index or id the model lacks is ignored";

    // Setting the source and adding items may have sorted already; emptying the record makes the
    // counts below belong to the clicks alone.
    source->sorts.clear();
    // A title click carries the column's property id, not its index, and the direction in lParam:
    // 0 ascending, 1 descending. The cast through uint32_t keeps -3 at 0xFFFFFFFD; a direct cast
    // would extend the sign in a 64-bit WPARAM.
    SendMessageW(outer, UIColumnHeader::kTitleClickedMessage, static_cast<WPARAM>(static_cast<uint32_t>(-3)),
                 0);
    ASSERT_EQ(source->sorts.size(), 1u);
    EXPECT_FALSE(source->sorts[0].descending);
    EXPECT_EQ(source->sorts[0].mode, 8);
    EXPECT_EQ(source->sorts[0].property, -3);
    EXPECT_FALSE(source->sorts[0].grouping);
    EXPECT_EQ(CellNames(Inner()), (std::vector<std::u16string>{u"zfolder", u"a", u"b", u"c"}))
        << "folders first";

    SendMessageW(outer, UIColumnHeader::kTitleClickedMessage, static_cast<WPARAM>(static_cast<uint32_t>(-3)),
                 1);
    ASSERT_EQ(source->sorts.size(), 2u);
    EXPECT_TRUE(source->sorts[1].descending) << "the array passed from last to first";
    // Descending is the exact reverse of the ascending order, so the folder ends up last instead
    // of staying in front.
    EXPECT_EQ(CellNames(Inner()), (std::vector<std::u16string>{u"c", u"b", u"a", u"zfolder"}));
    EXPECT_TRUE(m_view->GetDescending());
    EXPECT_EQ(columns->GetDirection(), 1u);
    EXPECT_EQ(m_view->GetSortProperty(), -3);

    // Sort mode 8 is the only mode that sorts.
    m_view->SetSortMode(3, true);
    // Still the order left by the descending click, although mode 3 was set with true.
    EXPECT_EQ(CellNames(Inner()), (std::vector<std::u16string>{u"c", u"b", u"a", u"zfolder"}));
    m_view->SetSource(nullptr);
    EXPECT_EQ(m_view->GetCount(), 0);
}

// Needs no window: the builders work on a plain array of cells, so this is a TEST without the
// fixture.
TEST(PkrListGroupTest, BuildersAndTheirGroups) {
    // The properties that have a builder; 0xFFFFFFFD is the name's -3 in unsigned form.
    for (uint32_t property : {0xFFFFFFFDu, 0x8F0003E8u, 0x8F0003EDu, 0x8F0003EEu, 0x8F000002u}) {
        SCOPED_TRACE(property);
        auto builder = UIListGroupBuilder::Create(property);
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->GetProperty(), property);
    }
    // Null is the normal answer for a property that cannot be grouped. Two of these ids lie
    // directly beside valid ones, 0x8F0003E8 and 0x8F000002, so a builder chosen by range instead
    // of exact id would fail here.
    for (uint32_t property : {0u, 500u, 0x8F0003E9u, 0x8F000003u}) {
        EXPECT_EQ(UIListGroupBuilder::Create(property), nullptr) << property;
    }

    ItemShelf items;
    // The builders get raw pointers, so the cells must stay alive somewhere. Declared after the
    // items, this vector is destroyed first, and no cell outlives the item it shows.
    std::vector<std::unique_ptr<CountedCell>> owned;
    const auto cellsOf = [&](const std::vector<PKRViewItem*>& contents) {
        std::vector<UIListCell*> cells;
        for (PKRViewItem* item : contents) {
            owned.push_back(std::make_unique<CountedCell>());
            owned.back()->SetContent(item);
            cells.push_back(owned.back().get());
        }
        return cells;
    };
    // Build splits groups that are already there, so it is given one untitled group covering all
    // the cells, starting at 0.
    const auto build = [](uint32_t property, const std::vector<UIListCell*>& cells) {
        std::vector<UIListGroup> groups{UIListGroup{0, static_cast<int>(cells.size()), {}, {}}};
        UIListGroupBuilder::Create(property)->Build(cells, groups);
        return groups;
    };

    // The first letter counts without regard to case: apple and Avocado share A as cells 0 and 1,
    // and banana starts B at index 2.
    std::vector<UIListGroup> groups =
        build(0xFFFFFFFDu, cellsOf({items.Make(u"apple"), items.Make(u"Avocado"), items.Make(u"banana")}));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].title, u"A");
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_EQ(groups[1].title, u"B");
    EXPECT_EQ(groups[1].first, 2);
    EXPECT_EQ(groups[1].count, 1);

    // Each range includes its lower bound and excludes its upper one, and the bounds grow
    // eightfold: 1024, 1024 * 8 = 8192, 8192 * 8 = 65536. So 8191 is the last size in the second
    // range and 8192 the first in the third.
    groups =
        build(0x8F0003EDu, cellsOf({items.Make(u"s", kFileKind, 1023), items.Make(u"t", kFileKind, 1024),
                                    items.Make(u"u", kFileKind, 8191), items.Make(u"v", kFileKind, 8192)}));
    ASSERT_EQ(groups.size(), 3u) << "1023 and 1024 fall apart; 8191 joins 1024";
    EXPECT_EQ(groups[0].title, u"0 bytes - 1.00 KB");
    EXPECT_EQ(groups[1].title, u"1.00 KB - 8.00 KB");
    EXPECT_EQ(groups[1].count, 2);
    EXPECT_EQ(groups[2].title, u"8.00 KB - 64.0 KB");

    FakeItem* morning = items.Make(u"m");
    FakeItem* evening = items.Make(u"e");
    FakeItem* nextMonth = items.Make(u"n");
    // Twelve hours apart on one day must group together, while the same day number and hour in
    // April must not; the whole date decides, not the time or the day alone.
    morning->SetDate(2024, 3, 5, 8);
    evening->SetDate(2024, 3, 5, 20);
    nextMonth->SetDate(2024, 4, 5, 8);
    groups = build(0x8F0003E8u, cellsOf({morning, evening, nextMonth}));
    ASSERT_EQ(groups.size(), 2u) << "one day, then the same day a month later";
    // The titles are checked only for being present and different, not for how the date is
    // written.
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_FALSE(groups[0].title.empty());
    EXPECT_NE(groups[0].title, groups[1].title);

    // Undated cells before any dated one join the first group, holding only themselves.
    groups = build(0x8F0003E8u, cellsOf({items.Make(u"x"), items.Make(u"y"), morning}));
    // Items get a date only through SetDate, so x and y have none. They fill the starting group,
    // and morning, at index 2, opens its own.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, 0);
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_EQ(groups[1].first, 2);

    // MakeProperties stores no type text, so only these two items have one and the third cell is
    // without.
    FakeItem* typed = items.Make(u"t1");
    typed->GetProperties()->SetString(kTypeProperty, u"Movie");
    FakeItem* typed2 = items.Make(u"t2");
    typed2->GetProperties()->SetString(kTypeProperty, u"movie");
    groups = build(0x8F0003EEu, cellsOf({typed, typed2, items.Make(u"none")}));
    ASSERT_EQ(groups.size(), 3u) << "texts compare with case; no text starts an untitled group";
    EXPECT_EQ(groups[2].title, u"");

    // Unlike the build helper, this passes no starting group. Without cells Build returns false
    // and must not invent a group.
    std::vector<UIListGroup> none;
    EXPECT_FALSE(UIListGroupBuilder::Create(0xFFFFFFFDu)->Build({}, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(PkrListViewTest, TheGroupedModeSortsWithGroupingAndLaysGroupsOut) {
    Make(600, 500);
    auto* source = new FakeSource;
    m_view->SetSource(source);
    for (const char16_t* name : {u"banana", u"apple", u"cherry", u"Avocado"}) {
        Add(m_items.Make(name), source);
    }
    EXPECT_EQ(Inner().GetGroups().size(), 1u) << "one untitled group outside the grouped mode";
    EXPECT_EQ(Inner().GetGroups()[0].count, 4);
    // Entering the grouped mode sorts by itself, with grouping on. No sort property was set, so
    // the -3 checked below is the view's default.
    m_view->SetViewMode(UIListViewWnd::kGroups);
    ASSERT_FALSE(source->sorts.empty());
    EXPECT_TRUE(source->sorts.back().grouping);
    EXPECT_EQ(source->sorts.back().property, -3);
    const std::vector<UIListGroup>& groups = Inner().GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, u"A");
    // A group is its 28 high title plus its rows: A holds apple and Avocado in one row, so it runs
    // from 10 to 10 + 28 + 114 = 152. Its cells start at 8 + 5 = 13 and 10 + 28 = 38.
    EXPECT_TRUE(SameRect(groups[0].rect, RECT{8, 10, 600, 10 + 114 + 28}));
    EXPECT_TRUE(SameRect(Inner().GetCell(0)->GetTargetRect(), RECT{13, 38, 127, 152}))
        << "28 lower, indent 5";
    EXPECT_TRUE(SameRect(Inner().GetCell(1)->GetTargetRect(), RECT{127, 38, 241, 152}));
    EXPECT_EQ(groups[1].rect.top, 10 + 114 + 28);
    // Banana would fit beside the first two, but its group begins at 152, so the cell lies at 152
    // + 28 = 180 and ends at 294.
    EXPECT_TRUE(SameRect(Inner().GetCell(2)->GetTargetRect(),
                         RECT{13, 114 + 28 + 10 + 28, 127, 114 * 2 + 28 + 10 + 28}))
        << "a group starts a row";

    // A sort property without a builder shows one untitled group.
    m_view->SetSortProperty(0x12345, true);
    ASSERT_EQ(Inner().GetGroups().size(), 1u);
    EXPECT_EQ(Inner().GetGroups()[0].title, u"");
}

TEST_F(PkrListViewTest, ARefreshTakesTheSourcesChangesAndPreselects) {
    Make(600, 400);
    auto* source = new FakeSource;
    m_view->SetSource(source);
    FakeItem* gone = m_items.Make(u"gone.jpg");
    Add(m_items.Make(u"kept.jpg"), source);
    Add(gone, source);
    // Drops the reports of the two adds, so the next Log holds only what the refresh sends.
    Log();
    source->removed = {gone};
    source->added = {m_items.Make(u"new.jpg"), m_items.Make(u"Folder", kFolderKind)};
    source->UrlsToSelect() = {u"FILE:///C:/NEW.JPG"};
    SendMessageW(InnerHandle(), UIListViewWnd::kItemsChangedMessage, 0, 0);
    EXPECT_EQ(source->rereads, 1);
    // Without sorting, the remaining cells keep their places and the added ones follow in the
    // order handed over, the folder last.
    EXPECT_EQ(CellNames(Inner()), (std::vector<std::u16string>{u"kept.jpg", u"new.jpg", u"Folder"}));
    EXPECT_TRUE(Inner().GetCell(1)->m_selected) << "preselected without regard to case";
    // The wish is used up by the refresh, so a later one does not select the same item again.
    EXPECT_TRUE(source->UrlsToSelect().empty());
    EXPECT_EQ(Log(),
              (std::vector<Heard>{Selection(1, 3), Heard{UIListViewWnd::kFoldersChangedMessage, 0, 0}}));

    // Reload 1 takes the lists as they are; a sorting refresh sorts and tells of no folder.
    source->added = {m_items.Make(u"another", kFolderKind)};
    // This time the outer window gets the message, and it is posted, so nothing has happened until
    // the pump below runs.
    PostMessageW(m_view->GetSafeHwnd(), UIListViewWnd::kItemsChangedMessage, 1, 1);
    UiTestSession::Pump();
    EXPECT_EQ(source->rereads, 1);
    // Folders come first, then names without regard to case: another before Folder, though a
    // capital F has the lower character code. The selection made earlier survives the sort, hence
    // one of four below.
    EXPECT_EQ(CellNames(Inner()),
              (std::vector<std::u16string>{u"another", u"Folder", u"kept.jpg", u"new.jpg"}));
    EXPECT_EQ(Log(), (std::vector<Heard>{Selection(1, 4)}));
}

TEST_F(PkrListViewTest, ThumbnailsOfTheCurrentSourceOnlyMarkTheirCell) {
    Make(600, 400);
    const std::string root = TestSupport::MakeScratchFolder("pkr-list-cache");
    PKRDiskCache cache(Os::Utf8ToUtf16(root).c_str());
    Inner().SetDiskCache(&cache);
    auto* source = new FakeSource;
    m_view->SetSource(source);
    FakeItem* item = m_items.Make(u"pic.jpg");
    Add(m_items.Make(u"other.jpg"), source);
    Add(item, source);
    // The cache's index for the item is what the thumbnail message carries in wParam; the view has
    // to get from there to the cell showing that item.
    const int index = cache.RegisterItem(item);
    ASSERT_GE(index, 0);
    // Adding and laying out may have marked the cells already. With the flags cleared, a mark
    // found later can only come from the messages below.
    for (UIListCell* cell : Inner().GetCells()) {
        cell->m_dirty = false;
    }
    FakeSource stranger;
    SendMessageW(InnerHandle(), UIListViewWnd::kThumbnailReadyMessage, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&stranger));
    EXPECT_FALSE(Inner().GetCell(1)->m_dirty) << "another source's picture is ignored";
    // The right source, but an index no item was registered under; the view must get past it
    // without a cell to mark.
    SendMessageW(InnerHandle(), UIListViewWnd::kThumbnailReadyMessage, static_cast<WPARAM>(index + 5),
                 reinterpret_cast<LPARAM>(source));
    SendMessageW(InnerHandle(), UIListViewWnd::kThumbnailReadyMessage, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(source));
    EXPECT_TRUE(Inner().GetCell(1)->m_dirty);
    EXPECT_FALSE(Inner().GetCell(0)->m_dirty);
    // The view lets go of its cells before the item's cache entry is given back.
    m_view->SetSource(nullptr);
    cache.UnregisterItem(index);
}

TEST_F(PkrListViewTest, TheEnableMessageReachesTheChildren) {
    Make(300, 200);
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables. It keeps its contents between runs of the test, hence the clear.
    static std::vector<WPARAM> heard;
    heard.clear();
    HWND child =
        CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, InnerHandle(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(child);
    // Sits in front of the child's own window procedure, notes the wParam of each enable message
    // and passes every message on, so the child behaves as before.
    struct Listener : CSubclassWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == UIItemViewWnd::kEnableMessage) {
                heard.push_back(wParam);
            }
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        }
    } listener;
    listener.HookWindow(CWnd::FromHandle(child));
    EXPECT_TRUE(Inner().IsViewEnabled());
    // A wParam of 0 disables. The view answers 1, remembers the state, and the child hears the
    // same wParam exactly once.
    EXPECT_EQ(SendMessageW(InnerHandle(), UIItemViewWnd::kEnableMessage, 0, 0), 1);
    EXPECT_FALSE(Inner().IsViewEnabled());
    EXPECT_EQ(heard, (std::vector<WPARAM>{0}));
    EXPECT_EQ(SendMessageW(InnerHandle(), UIItemViewWnd::kThumbnailFailedMessage, 0, 0), 1);
    // The hook comes off while the child still exists, and before the listener itself leaves
    // scope.
    listener.HookWindow(nullptr);
    DestroyWindow(child);
}

TEST_F(PkrListViewTest, TheTourPageShowsFourModes) {
    // The page builds its own lists, so Make is not called and TearDown finds nothing to destroy.
    // The result is compared with the stored picture.
    PkrScrollTest::CompareTourPage<PkrListPage>(m_session, u"List page", u"pkr_list_modes.png");
}

} // namespace
