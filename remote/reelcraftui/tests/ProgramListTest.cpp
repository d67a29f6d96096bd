// The program list's orders, pages, focus moves, ticks, selection and texts.
#include "ProgramList.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

// Drives a program list the way the control would and reads the result back from its view. Items
// are added first, then Fill builds the rows, and paging, focus moves and ticks work on what is
// shown. The view has seven rows, so the last possible first item is the count less 7. Row texts
// and the counter begin with a size digit that is not part of the words: "8T06" shows T06.
std::u16string Num(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// `count` items titled "T00".. with starts one day apart (item 0 the oldest).
void AddItems(CProgramList& list, int count) {
    for (int i = 0; i < count; ++i) {
        const std::u16string t = (i < 10 ? u"T0" : u"T") + Num(i);
        // Each item runs one hour, while its size is i + 1 MiB and its duration i + 1 minutes, so
        // a sum tells which items were counted.
        list.AddItem(u"/rec/" + t, t, {}, {}, u"4", {}, 1000000000 + i * 86400, 1000003600 + i * 86400,
                     uint64_t(i + 1) << 20, 60 * (i + 1));
    }
    list.Fill(true);
}

TEST(ProgramListTest, PagesAndArrows) {
    struct Case {
        int count;
        int from;
        int expected; // first after PageDown
    };
    // A page moves by six, keeping one row in sight, and stops at the count less 7. With 20 items
    // that gives 0, 6, 12, 13 and then stays; with 8 items the first step is already cut to 1.
    const Case cases[] = {{8, 0, 1}, {20, 0, 6}, {20, 6, 12}, {20, 12, 13}, {20, 13, 13}, {7, 0, 0}};
    for (const Case& c : cases) {
        CProgramList list;
        AddItems(list, c.count);
        // The start is reached by paging, so `from` must be a position that paging stops at or the
        // check below fails.
        while (list.First() < c.from) {
            list.PageDown();
        }
        ASSERT_EQ(list.First(), c.from) << c.count;
        list.PageDown();
        EXPECT_EQ(list.First(), c.expected) << c.count << " items from " << c.from;
        EXPECT_EQ(list.View().upArrow, c.expected > 0);
        EXPECT_EQ(list.View().downArrow, c.expected + 7 < c.count);
    }
    CProgramList eight;
    AddItems(eight, 8);
    EXPECT_TRUE(eight.View().downArrow);
    eight.PageDown();
    // By date the newest comes first: page two shows items 2 to 8 of the display order.
    EXPECT_EQ(eight.View().rows[0].text, u"8T06");
    EXPECT_EQ(eight.View().rows[6].text, u"8T00");
    eight.PageUp();
    EXPECT_EQ(eight.First(), 0);
}

TEST(ProgramListTest, OrdersByNameAndDate) {
    CProgramList list;
    list.AddItem(u"/a", u"News", u"Late", {}, u"1", {}, 300, 400, 0, 0);
    list.AddItem(u"/b", u"Alpha", {}, {}, u"1", {}, 100, 200, 0, 0);
    list.AddItem(u"/c", u"News", u"Early", {}, u"1", {}, 200, 300, 0, 0);
    list.SetSortMode(CProgramList::ByName);
    list.Fill(true);
    EXPECT_EQ(list.View().rows[0].text, u"8Alpha");
    // Of the two equal titles, the one added last, which starts at 200 and not 300, comes first.
    EXPECT_EQ(list.View().rows[1].text, u"8News - Early") << "of equal titles the later one shows first";
    EXPECT_EQ(list.View().rows[2].text, u"8News - Late");
    // Rows beyond the last item are hidden, though a wholly empty list keeps its rows visible.
    EXPECT_FALSE(list.View().rows[3].visible);
    list.SetSortMode(CProgramList::ByDate);
    list.Fill(true);
    EXPECT_EQ(list.View().rows[0].text, u"8News - Late");
    EXPECT_EQ(list.View().rows[2].text, u"8Alpha");
}

TEST(ProgramListTest, TicksCountOldestFirst) {
    CProgramList list;
    AddItems(list, 5);
    list.TakeRowCheck(0, true); // T04, the newest
    list.TakeRowCheck(2, true); // T02
    // A tick for a row that does not exist is ignored, so the count below stays at 2.
    list.TakeRowCheck(9, true); // no such row
    uint64_t size = 0;
    int64_t duration = 0;
    ASSERT_EQ(list.CountSelection(size, duration), 2);
    EXPECT_EQ(size, uint64_t(3 + 5) << 20);
    EXPECT_EQ(duration, 60 * (3 + 5));
    ProgramItem item;
    // The selection is numbered from the oldest, the reverse of the rows: T02 was ticked second
    // but is number 0.
    ASSERT_TRUE(list.GetSelected(0, item));
    EXPECT_EQ(item.title, u"T02");
    EXPECT_EQ(item.channelText, u" Ch 4");
    ASSERT_TRUE(list.GetSelected(1, item));
    EXPECT_EQ(item.title, u"T04");
    EXPECT_FALSE(list.GetSelected(2, item));
    EXPECT_FALSE(list.GetSelected(-1, item));
    // Filling again keeps the ticks.
    list.Fill(true);
    EXPECT_TRUE(list.View().rows[0].checked);
    EXPECT_FALSE(list.View().rows[1].checked);
    // Enter on a focused row toggles it.
    list.FocusElement(1);
    list.ClickFocused();
    EXPECT_TRUE(list.View().rows[1].checked);
    EXPECT_EQ(list.CountSelection(size, duration), 3);
}

TEST(ProgramListTest, FocusMovesAndScrolls) {
    CProgramList list;
    AddItems(list, 9);
    list.SetFocusState(1);
    EXPECT_EQ(list.View().focused, 0);
    // Size digit 7, then item 1 of 9.
    EXPECT_EQ(list.View().counter, u"71/9");
    for (int i = 0; i < 6; ++i) {
        list.MoveFocusDown();
    }
    EXPECT_EQ(list.View().focused, 6);
    // From the bottom row the focus stays where it is and the list scrolls under it, up to first
    // item 9 - 7 = 2.
    list.MoveFocusDown();
    EXPECT_EQ(list.First(), 1);
    list.MoveFocusDown();
    EXPECT_EQ(list.First(), 2);
    EXPECT_EQ(list.View().counter, u"79/9");
    list.MoveFocusDown();
    EXPECT_EQ(list.First(), 2) << "on the last item nothing moves";
    EXPECT_EQ(list.View().focused, 6);
    list.FocusElement(CProgramList::kUpArrow);
    // On an arrow there is no current item, so only the total follows the size digit.
    EXPECT_EQ(list.View().counter, u"79");
    list.MoveFocusDown();
    EXPECT_EQ(list.View().focused, 0);
    // At the top row, moving up scrolls back by one, from 2 to 1.
    list.MoveFocusUp();
    EXPECT_EQ(list.First(), 1);
    list.SetFocusState(0);
    EXPECT_FALSE(list.HasFocus());
    list.SetFocusState(1);
    EXPECT_EQ(list.View().focused, 0) << "the remembered element";
}

TEST(ProgramListTest, DetailAndEmptyList) {
    // 90061 seconds are 1 day, 1 hour, 1 minute and 1 second; days and seconds are dropped.
    EXPECT_EQ(DurationText(90061), u"01h 01m");
    EXPECT_EQ(DurationText(59), u"00h 00m");
    CProgramList list;
    // The size is one byte short of a MiB, which the detail rounds down to 0 MB.
    list.AddItem(u"/a", u"News", u"Late", u"Weather", u"1", {}, 1064403200, 1064406800, 1048575, 90061);
    list.Fill(true);
    list.FocusElement(0);
    EXPECT_EQ(list.View().detail[0], u"6News - Late");
    EXPECT_EQ(list.View().detail[1], u"8Weather");
    const std::u16string third = list.View().detail[2];
    // Only the end is compared; the date and time before it are left open.
    EXPECT_TRUE(third.ends_with(u" 01h 01m(0 MB)")) << std::string(third.begin(), third.end());

    CProgramList empty;
    empty.Fill(true);
    EXPECT_FALSE(empty.View().enabled);
    EXPECT_FALSE(empty.View().threeLineDetail);
    EXPECT_EQ(empty.View().detail[0], u"7No shows have been recorded.");
    for (const CProgramList::Row& row : empty.View().rows) {
        EXPECT_TRUE(row.visible);
        EXPECT_TRUE(row.text.empty());
    }
    // Starts at 1 so that the 0 checked below must have been written by the call.
    uint64_t size = 1;
    int64_t duration = 1;
    EXPECT_EQ(empty.CountSelection(size, duration), 0);
    EXPECT_EQ(size, 0u);
}

} // namespace
} // namespace Velmora
