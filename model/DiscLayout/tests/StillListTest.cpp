// Albums and stills: rotation, display rule, order, thumbnails, sorting, the keeper and the walk.
#include "MenuTestDoubles.h"
#include "StillListKeeper.h"
#include "StructStill.h"
#include "StructStillList.h"

#include "DiscLayout/ILStructSlideShow.h"

#include "CoreKit/Exceptions.h"
#include "os/DateFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora::Testing {
namespace {

// Fixture with a keeper and one empty album at index 0. Tests that need more albums make them on
// the same keeper, so their indexes start at 1.
class StillListTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        keeper.MakeStillList();
    }
    StructStillList& album() { return keeper.stillListAt(0); }
    void fill(std::initializer_list<const char16_t*> paths) {
        for (const char16_t* path : paths) {
            album().MakeStructStill(MakePicture(path));
        }
    }
    // Reads the paths back by index, so a whole order can be compared in one step and a failure
    // prints both sequences.
    std::vector<std::u16string> order() {
        std::vector<std::u16string> paths;
        for (unsigned i = 0; i < album().GetStillCount(); ++i) {
            paths.push_back(album().GetStructStill(i)->GetPathName().Text());
        }
        return paths;
    }

    StillListKeeper keeper;
};

// One angle in units where 3600 is a full turn and 900 a quarter. It holds the value given, the
// value kept after normalising, and the number of whole quarter turns in it.
struct RotationCase {
    int given;
    int stored;
    int quarterTurns;
};

class StillRotationTest : public StillListTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(StillRotationTest, RotationIsNormalisedToQuarterTurns) {
    auto picture = MakePicture(u"/p/a.jpg");
    album().MakeStructStill(picture);
    ILStructStill* still = album().GetStructStill(0);
    still->SetRotation(GetParam().given);
    EXPECT_EQ(still->GetRotation(), GetParam().stored);
    EXPECT_EQ(still->GetQuarterTurns(), GetParam().quarterTurns);
    // The still writes the normalised angle through to its picture, not the raw one: -900 arrives
    // there as 2700.
    EXPECT_EQ(picture->GetPictureTag(), GetParam().stored);
}

// Full turns are added or taken off until the angle lies from 0 to 3599: -4500 + 7200 = 2700 and
// 7300 - 7200 = 100, while 3600 becomes 0. Quarter turns round down, so 1799 counts as 1 and 100
// as 0.
INSTANTIATE_TEST_SUITE_P(Angles, StillRotationTest,
                         ::testing::Values(RotationCase{-900, 2700, 3}, RotationCase{3600, 0, 0},
                                           RotationCase{900, 900, 1}, RotationCase{-4500, 2700, 3},
                                           RotationCase{1799, 1799, 1}, RotationCase{7300, 100, 0}));

TEST_F(StillListTest, SettingTheSameRotationChangesNothing) {
    auto picture = MakePicture(u"/p/a.jpg");
    album().MakeStructStill(picture);
    ILStructStill* still = album().GetStructStill(0);
    still->SetRotation(900);
    album().ClearModified();
    still->ClearModified();
    // Taken after the first rotation has been written, so any further write to the picture shows
    // up as a higher count.
    const int writes = picture->tagWrites;
    // 4500 normalises to 900, which is already stored. The comparison must therefore come after
    // normalising, or this call would write the tag and mark still and album.
    still->SetRotation(900 + 3600);
    EXPECT_EQ(picture->tagWrites, writes);
    EXPECT_FALSE(still->IsModified());
    EXPECT_FALSE(album().IsModified());
}

// A new still takes its date from the picture and is shown on the menu and in the slide show
// without being asked to. It does not become the thumbnail.
TEST_F(StillListTest, NewStillIsDatedAndCaptionedFromItsPicture) {
    const LDateTime date(2024, 3, 5, 14, 7, 39);
    album().MakeStructStill(MakeDatedPicture(u"/p/a.jpg", date));
    ILStructStill* still = album().GetStructStill(0);
    EXPECT_TRUE(still->GetDateTime() == date);
    EXPECT_TRUE(still->IsDisplayOnMenu());
    EXPECT_TRUE(still->IsInSlideShow());
    EXPECT_FALSE(still->IsThumbnail());
    Os::SystemTime time{};
    ASSERT_TRUE(date.GetSystemTime(time));
    char16_t day[64];
    // The expected day text comes from the same platform function and not from a literal, because
    // the short date depends on the locale of the machine.
    ASSERT_GT(Os::GetDateFormat(time, day, 64), 0);
    const std::u16string caption = still->GetCaption().Text();
    // rfind with start position 0 can match at the front alone, so this is a prefix test. The time
    // follows in a locale-dependent form, and for that reason just its minutes and seconds are
    // looked for.
    EXPECT_EQ(caption.rfind(std::u16string(day) + u" ", 0), 0u) << "the short date, then a blank";
    EXPECT_NE(caption.find(u"07"), std::u16string::npos) << "the minutes are shown";
    EXPECT_EQ(caption.find(u"39"), std::u16string::npos) << "the seconds are not";

    // A date far beyond any calendar has no system-time form.
    album().MakeStructStill(MakeDatedPicture(u"/p/b.jpg", LDateTime(1.0e12)));
    // The failed conversion leaves the caption empty, but the still is made all the same.
    EXPECT_TRUE(album().GetStructStill(1)->GetCaption().IsEmpty());
}

// An album that holds stills shows at least one of them on the menu. Here the shown still a is
// deleted while b and c are hidden, so b moves up to index 0 and is switched on.
TEST_F(StillListTest, DisplayRuleShowsTheFirstStillWhenNoneIsShown) {
    fill({u"/a", u"/b", u"/c"});
    album().GetStructStill(1)->SetDisplayOnMenu(false);
    album().GetStructStill(2)->SetDisplayOnMenu(false);
    album().DeleteStructStillAt(0);
    EXPECT_TRUE(album().GetStructStill(0)->IsDisplayOnMenu());
    EXPECT_EQ(album().GetDisplayedStillCount(), 1u);

    keeper.MakeStillList();
    album().GetStructStill(0)->SetDisplayOnMenu(true);
    album().GetStructStill(1)->SetDisplayOnMenu(false);
    // Moving the last shown still to another album has the same effect as deleting it: the hidden
    // still left behind is shown. The target album comes first in the call.
    album().MoveStructStill(keeper.GetStillList(1), album().GetStructStill(0));
    EXPECT_EQ(album().GetStillCount(), 1u);
    EXPECT_TRUE(album().GetStructStill(0)->IsDisplayOnMenu());
    ASSERT_EQ(keeper.GetStillList(1)->GetStillCount(), 1u);
    // The moved still must name its new album as parent, because marks climb through that link.
    EXPECT_EQ(keeper.GetStillList(1)->GetStructStill(0)->GetParent(), keeper.GetStillList(1));
}

struct OrderCase {
    unsigned from;
    unsigned to;
    std::vector<std::u16string> result;
};

class StillOrderTest : public StillListTest, public ::testing::WithParamInterface<OrderCase> {};

// The album is marked in all the cases, even for the move from 1 to 1 that leaves the order as it
// was.
TEST_P(StillOrderTest, MovesOneStill) {
    fill({u"a", u"b", u"c"});
    album().ClearModified();
    album().ChangeStillOrder(GetParam().from, GetParam().to);
    EXPECT_EQ(order(), GetParam().result);
    EXPECT_TRUE(album().IsModified());
}

// The still is taken out first and then put in at the target index. From 0 to 2 makes a, b, c into
// b, c, a, and from 2 to 0 makes it c, a, b.
INSTANTIATE_TEST_SUITE_P(Moves, StillOrderTest,
                         ::testing::Values(OrderCase{0, 2, {u"b", u"c", u"a"}},
                                           OrderCase{2, 0, {u"c", u"a", u"b"}},
                                           OrderCase{1, 1, {u"a", u"b", u"c"}}));

TEST_F(StillListTest, IndexErrorsCarryTheirMessages) {
    fill({u"a"});
    // Index 0 is valid here and 1 is not, so the target is checked as well as the source. Unlike
    // the audio list, the album does not clamp.
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { album().ChangeStillOrder(0, 1); },
                                                    "StructStillList::ChangeStillOrder");
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { album().GetStructStill(1); },
                                                    "StructStillList::GetStructStill");
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { album().SetThumbnailStillindex(1); },
                                                    "StructStillList::SetThumbnailStillindex");
    EXPECT_THROW(album().DeleteStructStillAt(1), ArrayIndexOutOfBoundsException);
    // With no stills left there is no thumbnail to give, so both thumbnail getters throw. The
    // thumbnail index getter still answers 0 for an empty album.
    album().DeleteAllStills();
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { album().GetThumbnailStill(); },
                                                    "StructStillList::GetThumbnailStill");
    std::shared_ptr<ILAssetItemPicture> picture;
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { album().GetThumbnailData(picture); },
                                                    "StructStillList::GetThumbnailData");
}

TEST_F(StillListTest, OneThumbnailIsMarked) {
    EXPECT_EQ(album().GetThumbnailStillIndex(), 0u);
    fill({u"a", u"b", u"c"});
    album().SetThumbnailStillindex(1);
    EXPECT_EQ(album().GetThumbnailStillIndex(), 1u);
    // Choosing a new thumbnail has to take the flag from still 1 before the count below can come
    // to one.
    album().SetThumbnailStillindex(2);
    unsigned marked = 0;
    for (unsigned i = 0; i < 3; ++i) {
        marked += album().GetStructStill(i)->IsThumbnail() ? 1 : 0;
    }
    EXPECT_EQ(marked, 1u);
    EXPECT_EQ(album().GetThumbnailStill(), album().GetStructStill(2));
    // Wrapping is the remainder by the number of stills: 4 in an album of 3 gives 1, and 2 stays
    // 2.
    EXPECT_EQ(album().WrapStillIndex(4), 1u);
    EXPECT_EQ(album().WrapStillIndex(2), 2u);
}

// Sorts 60 stills with two dates, 30 of each. The date decides first and the path decides between
// equal dates, so the result does not depend on the order of insertion.
TEST_F(StillListTest, SortingByDateKeepsPathOrderForEqualDates) {
    const LDateTime dates[] = {LDateTime(2021, 1, 1, 9, 0, 0), LDateTime(2020, 1, 1, 9, 0, 0)};
    // Enough stills of one date, inserted against path order, for an unstable sort to mix them.
    for (int i = 60; i > 0; --i) {
        // Letter and digit are the tens and units of i, so path order equals number order: 1 gives
        // a1, 10 gives b0 and 60 gives g0. The loop counts down to insert them backwards.
        const std::u16string path = u"/p/" + std::u16string(1, static_cast<char16_t>(u'a' + i / 10)) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u".jpg";
        // Even numbers get the 2021 date and odd ones the 2020 date, so neighbours in path order
        // differ in date.
        album().MakeStructStill(MakeDatedPicture(path.c_str(), dates[i % 2]));
    }
    album().SortStillsByDate();
    for (unsigned i = 1; i < album().GetStillCount(); ++i) {
        ILStructStill* before = album().GetStructStill(i - 1);
        ILStructStill* after = album().GetStructStill(i);
        ASSERT_FALSE(after->GetDateTime() < before->GetDateTime()) << i;
        if (after->GetDateTime() == before->GetDateTime()) {
            // Must be strictly less. The paths are all different, so a result of 0 or more means
            // that two stills of one date are in the wrong order.
            EXPECT_LT(before->GetPathName().CompareShellStringNoCase(after->GetPathName()), 0) << i;
        }
    }
    EXPECT_TRUE(album().GetStructStill(0)->GetDateTime() == dates[1]);
}

TEST_F(StillListTest, PathOrderIsTheShellOrder) {
    fill({u"/p/img10.jpg", u"/p/IMG2.jpg", u"/p/b.jpg"});
    album().SortStillsByPath();
    EXPECT_EQ(order().front(), u"/p/b.jpg");
}

// A second CreateSlideShow keeps the existing object and with it all its settings. To start afresh
// the show has to be deleted first.
TEST_F(StillListTest, SlideShowIsMadeOnceAndDeleted) {
    album().CreateSlideShow();
    ILStructSlideShow* first = album().GetSlideShow();
    album().CreateSlideShow();
    EXPECT_EQ(album().GetSlideShow(), first);
    album().DeleteSlideShow();
    EXPECT_EQ(album().GetSlideShow(), nullptr);
}

TEST_F(StillListTest, KeeperDeletesSelectsAndReorders) {
    keeper.MakeStillList();
    keeper.MakeStillList();
    keeper.stillListAt(0).SetName(u"A");
    keeper.stillListAt(1).SetName(u"B");
    keeper.stillListAt(2).SetName(u"C");
    keeper.ClearModified();
    // Deleting at an index that does not exist is quietly ignored and sets no mark, while reading
    // at such an index throws.
    keeper.DeleteStillList(7);
    EXPECT_EQ(keeper.GetStillListCount(), 3u);
    EXPECT_FALSE(keeper.IsModified());
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { keeper.GetStillList(3); },
                                                    "StillListKeeper::GetStillList");

    // A, B, C becomes B, C, A. An album's list index follows its place in the keeper.
    keeper.ChangeStillListOrder(0, 2);
    EXPECT_EQ(keeper.stillListAt(2).GetName(), u"A");
    EXPECT_EQ(keeper.stillListAt(2).GetListIndex(), 2u);
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { keeper.ChangeStillListOrder(3, 0); },
                                                    "StillListKeeper::ChangeStillListOrder");

    // With nothing selected, asking for the index throws, but asking for the album gives null.
    // Callers can test the pointer before they ask for the index.
    expectThrowWith<NoSuchElementException>([&] { keeper.GetSelectedStillListIndex(); },
                                            "StillListKeeper::GetSelectedStillListIndex");
    keeper.SelectStillList(1);
    EXPECT_EQ(keeper.GetSelectedStillListIndex(), 1u);
    // Removes C at index 1 and drops the selection with it. The album that moves up into index 1
    // is not selected in its place.
    keeper.DeleteSelectedStillList();
    EXPECT_EQ(keeper.GetSelectedStillList(), nullptr);
    EXPECT_EQ(keeper.GetStillListCount(), 2u);
    EXPECT_TRUE(keeper.IsModified());
    // The trash album belongs to the keeper but is not one of its numbered albums, so it has no
    // index to give.
    EXPECT_THROW(keeper.GetListIndex(keeper.GetTrashStillList()), NoSuchElementException);
}

// The keeper shows a mark from two sources: its albums, and a mark of its own that is set when
// stills are deleted. After stills are made, clearing the album is enough. After a deletion the
// keeper itself must be cleared.
TEST_F(StillListTest, DeletingStillsSetsTheKeepersMarkButMakingDoesNot) {
    keeper.ClearModified();
    fill({u"a", u"b"});
    album().ClearModified();
    EXPECT_FALSE(keeper.IsModified());
    album().DeleteStructStill(album().GetStructStill(0));
    album().ClearModified();
    EXPECT_TRUE(keeper.IsModified()) << "the albums-changed mark outlives the album's own";
    keeper.ClearModified();
    EXPECT_FALSE(keeper.IsModified());
}

// A changed caption marks the still and its album. The climb ends there, since an album has no
// parent link to its keeper.
TEST_F(StillListTest, StillMarksStopAtTheAlbum) {
    fill({u"a"});
    keeper.ClearModified();
    album().ClearModified();
    album().GetStructStill(0)->SetCaption(u"x");
    EXPECT_TRUE(album().GetStructStill(0)->IsModified());
    EXPECT_TRUE(album().IsModified());
    EXPECT_EQ(album().GetParent(), nullptr);
}

TEST_F(StillListTest, WalkVisitsStillsThenTheSlideShow) {
    fill({u"a", u"b"});
    album().CreateSlideShow();
    RecordingVisitor visitor;
    album().Accept(visitor);
    // Stills come in index order and the slide show last. Its empty audio list is still entered
    // and left, so a visitor must not expect an entry inside.
    const std::vector<std::string> expected = {"+StillList", "+Still",     "-Still",     "+Still",
                                               "-Still",     "+SlideShow", "+AudioList", "-AudioList",
                                               "-SlideShow", "-StillList"};
    EXPECT_EQ(visitor.calls, expected);
}

// The search by identifier needs the very item, while the search by picture compares paths. A
// second picture with the same path is therefore found by path at album 1, still 1, but not by its
// own identifier.
TEST_F(StillListTest, KeeperFindsStillsByIdAndByPath) {
    keeper.MakeStillList();
    auto picture = MakePicture(u"/p/find.jpg");
    keeper.stillListAt(1).MakeStructStill(MakePicture(u"/p/other.jpg"));
    keeper.stillListAt(1).MakeStructStill(picture);
    StillListPosition position;
    ASSERT_TRUE(keeper.FindByItemId(picture->GetID(), position));
    EXPECT_EQ(position.list, 1u);
    EXPECT_EQ(position.still, 1u);
    auto samePath = MakePicture(u"/p/find.jpg");
    StillListPosition byPath;
    ASSERT_TRUE(keeper.FindByPicture(*samePath, byPath));
    EXPECT_EQ(byPath.still, 1u);
    EXPECT_FALSE(keeper.FindByItemId(samePath->GetID(), position));
}

} // namespace
} // namespace Velmora::Testing
