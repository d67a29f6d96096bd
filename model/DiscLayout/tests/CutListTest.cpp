// Cut lists and their keeper: limits, thumbnail bookkeeping, locked edits, walks, material searches.
#include "CutListKeeper.h"
#include "StructCut.h"
#include "StructCutList.h"
#include "StructLocks.h"
#include "StructTitlerTransitionUnit.h"
#include "TestDoubles.h"

#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayout/ILStructVisitor.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelTransaction.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LAudioModeSetting.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {
namespace {

using Ms = std::pair<long long, long long>;

// GoogleTest builds a new fixture for each test, so every test starts with its own keeper without
// titles.
class CutListTest : public ModelTest {
protected:
    // A new title of the keeper.
    StructCutList& title() {
        // Relies on MakeCutList appending the new title at the end.
        keeper.MakeCutList();
        return keeper.cutListAt(keeper.GetCutListCount() - 1);
    }

    // The cut has no parent and a single unit without audio. It comes back as a raw pointer
    // because the list it is added to takes ownership.
    static StructCut* cutOf(long long durationMs, const char16_t* path = u"/m/a.mpg") {
        auto* cut = new StructCut(nullptr);
        cut->AddMediaUnitFromMedia(MakeVideo(path, 0, durationMs), nullptr);
        return cut;
    }

    // A list of `count` one-unit cuts of `durationMs`, each of its own file.
    static void fill(StructCutList& list, unsigned count, long long durationMs = 10000) {
        // The two paths alternate, so neighbouring cuts come from different files, while cuts 0
        // and 2 share one.
        for (unsigned i = 0; i < count; ++i) {
            list.AddStructCut(cutOf(durationMs, i % 2 == 0 ? u"/m/a.mpg" : u"/m/b.mpg"));
        }
    }

    CutListKeeper keeper;
};

// One way of adding a cut, with the exception text expected when the list is full.
struct LimitCase {
    const char* name;
    const char* message;
    std::function<void(StructCutList&)> add;
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class CutLimitTest : public CutListTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CutLimitTest, TheNinetyNinthCutIsRefused) {
    StructCutList& list = title();
    // Fills the list exactly to its limit, which the check below pins at 98, so the next addition
    // is the first one refused.
    for (unsigned i = 0; i < StructCutList::MaxCutCount; ++i) {
        list.MakeStructCut();
    }
    ASSERT_EQ(list.GetCutCount(), 98u);
    expectThrowWith<NumberOfElementsIsAlreadyMaximumException>([&] { GetParam().add(list); },
                                                               GetParam().message);
    // The refusal must come before anything is added: the count is unchanged.
    EXPECT_EQ(list.GetCutCount(), 98u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CutLimitTest,
    ::testing::Values(LimitCase{"Make", "StructCutList::MakeStructCut()",
                                [](StructCutList& l) { l.MakeStructCut(); }},
                      LimitCase{"MakeFromMedia", "StructCutList::DivideStructCut()",
                                [](StructCutList& l) {
                                    // The expected text for this way names DivideStructCut, not
                                    // the method called here.
                                    l.MakeStructCutFromMedia(MakeVideo(u"/m/a.mpg", 0, 5000), nullptr, {});
                                }},
                      LimitCase{"Add", "StructCutList::AddStructCut()",
                                [](StructCutList& l) {
                                    // The list owns the cut only once the call succeeds. When it
                                    // throws, release() is not reached and the unique_ptr frees
                                    // the cut; after a success release() prevents a double delete.
                                    // The insert case works the same way.
                                    std::unique_ptr<StructCut> cut(new StructCut(nullptr));
                                    l.AddStructCut(cut.get());
                                    cut.release();
                                }},
                      LimitCase{"Insert", "StructCutList::insertCut()",
                                [](StructCutList& l) {
                                    std::unique_ptr<StructCut> cut(new StructCut(nullptr));
                                    l.InsertStructCut(cut.get(), 0);
                                    cut.release();
                                }},
                      LimitCase{"Divide", "StructCutList::DivideStructCut()",
                                [](StructCutList& l) {
                                    // The cuts were made without adding media, yet the limit is
                                    // the error expected, so it has to be checked ahead of the
                                    // dividing point.
                                    bool divided = false;
                                    l.DivideStructCut(0, LVideoTime(1000), false, divided);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutListTest, NoLimitVariantsAndTheTrashAcceptMore) {
    StructCutList& list = title();
    for (unsigned i = 0; i < StructCutList::MaxCutCount; ++i) {
        list.MakeStructCut();
    }
    // One more than the 98 already there, through the variant that skips the limit.
    list.MakeStructCutNoLimit();
    EXPECT_EQ(list.GetCutCount(), 99u);

    // The cast reaches the concrete list behind the interface. 120 cuts lie well above the limit
    // of 98 for titles, and the trash owns them all.
    auto* trash = dynamic_cast<StructCutList*>(keeper.GetTrashCutList());
    for (unsigned i = 0; i < 120; ++i) {
        trash->AddStructCut(new StructCut(nullptr));
    }
    EXPECT_EQ(trash->GetCutCount(), 120u);
    // A list from CreateCutList belongs to the caller, hence the unique_ptr.
    std::unique_ptr<ILStructCutList> free(keeper.CreateCutList());
    EXPECT_EQ(free->GetMaxCutCount(), StructCutList::UnlimitedCutCount);
}

// Sixteen titles fill the keeper, and the last one made, index 15, is the selected one. The
// refused seventeenth must change neither count nor selection.
TEST_F(CutListTest, TheSeventeenthTitleIsRefused) {
    for (unsigned i = 0; i < CutListKeeper::MaxCutListCount; ++i) {
        keeper.MakeCutListWithinTitleLimit();
    }
    expectThrowWith<NumberOfElementsIsAlreadyMaximumException>([&] { keeper.MakeCutListWithinTitleLimit(); },
                                                               "DvdStructManager::MakeCutList()");
    EXPECT_EQ(keeper.GetCutListCount(), 16u);
    EXPECT_EQ(keeper.GetSelectedCutListIndex(), 15u);
}

// Each case starts from five cuts with the thumbnail on cut 3; `expected` is the thumbnail index
// after one insert or removal at `index`.
struct ThumbnailCase {
    const char* name;
    bool insert; // else remove
    unsigned index;
    unsigned expected;
};

void PrintTo(const ThumbnailCase& c, std::ostream* out) {
    *out << c.name;
}

class ThumbnailIndexTest : public CutListTest, public ::testing::WithParamInterface<ThumbnailCase> {};

TEST_P(ThumbnailIndexTest, FollowsInsertsAndRemovals) {
    const ThumbnailCase& c = GetParam();
    StructCutList& list = title();
    fill(list, 5);
    list.SetThumbnailCutindex(3);
    // The cut itself is remembered, not just its index: an insert may shift the index, but the
    // thumbnail must stay on the same cut. For removals only the index is compared, since the cut
    // may be the one removed.
    ILStructCut* before = list.GetThumbnailCut();
    if (c.insert) {
        list.InsertStructCut(cutOf(1000), c.index);
        EXPECT_EQ(list.GetThumbnailCut(), before);
    } else {
        // RemoveStructCut hands ownership back, so the cut has to be deleted here.
        delete list.RemoveStructCut(c.index);
    }
    EXPECT_EQ(list.GetThumbnailCutindex(), c.expected);
}

// An insert at or before 3 pushes the thumbnail cut to 4, and one at 5, the end, leaves it at 3.
// Removing cut 1 pulls it down to 2, removing cut 4 changes nothing, and removing the thumbnail
// cut itself falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailIndexTest,
    ::testing::Values(ThumbnailCase{"insertBefore", true, 2, 4}, ThumbnailCase{"insertAtIt", true, 3, 4},
                      ThumbnailCase{"insertAtEnd", true, 5, 3}, ThumbnailCase{"removeIt", false, 3, 0},
                      ThumbnailCase{"removeBefore", false, 1, 2}, ThumbnailCase{"removeAfter", false, 4, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutListTest, ThumbnailIndexSetterChecksAndMarksOnlyChanges) {
    StructCutList& list = title();
    fill(list, 3);
    // With three cuts the valid indices are 0 to 2, so 3 is the first one refused.
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.SetThumbnailCutindex(3); },
                                                    "StructCutList::SetThumbnailCutindex");
    // Filling the list may have left it marked, so the mark is cleared first. Index 0 is already
    // the thumbnail, so setting it again must not mark the list; setting 2 must.
    list.ClearModified();
    list.SetThumbnailCutindex(0);
    EXPECT_FALSE(list.IsModified());
    list.SetThumbnailCutindex(2);
    EXPECT_TRUE(list.IsModified());
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.GetStructCut(3); }, "StructCutList::getCut");
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.DeleteStructCut(3); },
                                                    "StructCutList::DeleteStructCut");
    // Index 3 would be a valid insert at the end, so the first bad one is 4. The index is checked
    // before the null cut is used.
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.InsertStructCut(nullptr, 4); },
                                                    "StructCutList::insertCut");
    // Unlike DeleteStructCut, which throws for the same index, RemoveStructCut answers with null.
    EXPECT_EQ(list.RemoveStructCut(3), nullptr);
}

TEST_F(CutListTest, FirstCutInAnEmptyListIsShownOnTheMenu) {
    StructCutList& list = title();
    StructCut* first = cutOf(1000);
    // The flag is cleared beforehand, so finding it set afterwards shows that the insert did it.
    first->SetDisplayOnMenu(false);
    list.InsertStructCut(first, 0);
    EXPECT_TRUE(first->GetDisplayOnMenu());
    StructCut* second = cutOf(1000);
    second->SetDisplayOnMenu(false);
    // The rule holds for the first cut only: the second keeps its cleared flag, which leaves one
    // cut on the menu.
    list.InsertStructCut(second, 1);
    EXPECT_FALSE(second->GetDisplayOnMenu());
    EXPECT_EQ(list.GetMenuCutCount(), 1);
    EXPECT_EQ(second->GetCutIndex(), 1u);
    EXPECT_EQ(second->GetCutListIndex(), 0u);
}

TEST_F(CutListTest, ForcedDivideDropsAPieceUnderASecond) {
    StructCutList& list = title();
    fill(list, 1, 10000);
    // Starts as true so that the check below proves the call wrote false.
    bool divided = true;
    // Dividing 10000 at 9520 would leave a rear piece of 480 ms. The forced divide drops it,
    // shortens the cut to 9520 and reports that no second cut came about.
    list.DivideStructCut(0, LVideoTime(9520), true, divided);
    EXPECT_FALSE(divided);
    ASSERT_EQ(list.GetCutCount(), 1u);
    EXPECT_EQ(list.getCut(0).GetDuration().GetMilliSec(), 9520);

    StructCutList& other = title();
    fill(other, 2, 10000);
    // Here the front piece is the short one, so the cut loses its first 480 ms and runs from 480
    // to 10000, and the count stays at two.
    other.DivideStructCut(1, LVideoTime(480), true, divided);
    EXPECT_FALSE(divided);
    ASSERT_EQ(other.GetCutCount(), 2u);
    EXPECT_EQ(SpanMs(other.getCut(1).GetMediaUnit(0)->GetMediaItem()), Ms(480, 10000));

    // Both pieces, 4000 and 6000 ms, are long enough, so even without force the cut is divided.
    other.DivideStructCut(0, LVideoTime(4000), false, divided);
    EXPECT_TRUE(divided);
    EXPECT_EQ(other.GetCutCount(), 3u);
    // Cut 0 is now 4000 ms long. Without force a 480 ms piece is an error instead of being
    // dropped, and the list stays as it was.
    EXPECT_THROW(other.DivideStructCut(0, LVideoTime(480), false, divided), TooShortMediaDurationException);
    EXPECT_EQ(other.GetCutCount(), 3u);
}

// The format of the second cut, to be compared with a fixed first cut of codec 3, 720 by 576, 4:3.
struct FormatCase {
    const char* name;
    int codec;
    unsigned height;
    unsigned aspectX;
    int kind; // 0 joined, 1 codec, 2 resolution, 3 aspect ratio
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class CombineFormatTest : public CutListTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CombineFormatTest, EachMismatchHasItsClass) {
    const FormatCase& c = GetParam();
    StructCutList& list = title();
    auto* target = new StructCut(nullptr);
    target->AddMediaUnitFromMedia(MakeFormattedVideo(u"/m/a.mpg", 10000, 3, 720, 576, 4, 3), nullptr);
    auto* source = new StructCut(nullptr);
    source->AddMediaUnitFromMedia(
        MakeFormattedVideo(u"/m/b.mpg", 10000, c.codec, 720, c.height, c.aspectX, 3), nullptr);
    list.AddStructCut(target);
    list.AddStructCut(source);
    // Combines cut 1 into cut 0. The failing cases call it twice, which works only because a
    // refused combine leaves both cuts in place.
    auto combine = [&] { list.CombineStructCut(1, 0); };
    switch (c.kind) {
    case 0:
        combine();
        EXPECT_EQ(list.GetCutCount(), 1u);
        EXPECT_EQ(target->GetMediaUnitCount(), 2u);
        return;
    // The first check names the exact kind of mismatch, the second shows that it can also be
    // caught as its base class. Resolution and aspect ratio mismatches are in turn kinds of
    // VideoFormatMismatchException, so a handler for that class gets all three.
    case 1:
        expectThrowWith<VideoFormatMismatchException>(combine, "StructCut::checkCombinable()");
        EXPECT_THROW(combine(), InvalidOperationException);
        break;
    case 2:
        expectThrowWith<ResolutionMismatchException>(combine, "StructCut::checkCombinable()");
        EXPECT_THROW(combine(), VideoFormatMismatchException);
        break;
    default:
        expectThrowWith<AspectRatioMismatchException>(combine, "StructCut::checkCombinable()");
        EXPECT_THROW(combine(), VideoFormatMismatchException);
        break;
    }
    // A refusal must move nothing: both cuts remain, each with its one unit.
    EXPECT_EQ(list.GetCutCount(), 2u);
    EXPECT_EQ(target->GetMediaUnitCount(), 1u);
    EXPECT_EQ(source->GetMediaUnitCount(), 1u);
}

// Each failing row differs from the first cut in one property only, so the class thrown can be
// traced to it. The first row shows that codecs 3 and 4 differ and may still be joined.
INSTANTIATE_TEST_SUITE_P(Cases, CombineFormatTest,
                         ::testing::Values(FormatCase{"mpeg1Pair", 4, 576, 4, 0},
                                           FormatCase{"codec", 6, 576, 4, 1},
                                           FormatCase{"resolution", 3, 480, 4, 2},
                                           FormatCase{"aspectRatio", 3, 576, 16, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutListTest, CombineRefusesItselfTitlersAndUnitsWithoutFormat) {
    StructCutList& list = title();
    fill(list, 3);
    // Both indices exist, so it is the cut being combined with itself that is refused.
    expectThrowWith<IllegalArgumentException>([&] { list.CombineStructCut(2, 2); },
                                              "StructCutList::CombineStructCut()");
    // These cuts were filled through MakeVideo, which is given no format, and without one they
    // cannot be compared.
    expectThrowWith<IllegalArgumentException>([&] { list.CombineStructCut(1, 0); },
                                              "StructCutList::CombineStructCut()");
    // Index 3 does not exist yet, so this fails on the lookup. Once the opening titler is added
    // below, the same call finds a cut and fails for being a titler instead.
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { list.CombineStructCut(3, 0); },
                                                    "StructCutList::getCut");
    auto* opening = new StructCut(nullptr);
    opening->AddTitlerTransitionUnit(OPENING_TITLER, LGuid(), LGuid(), MakeVideo(u"/m/t.mpg", 0, 1000),
                                     nullptr);
    list.AddStructCut(opening);
    expectThrowWith<IllegalStateException>([&] { list.CombineStructCut(3, 0); },
                                           "StructCutList::CombineStructCut()");
    EXPECT_EQ(list.GetCutCount(), 4u);
}

TEST_F(CutListTest, CombiningContiguousPiecesOfOneFileJoinsTheUnits) {
    StructCutList& list = title();
    auto* cut = new StructCut(nullptr);
    // A format is needed here, since units without one are refused.
    cut->AddMediaUnitFromMedia(MakeFormattedVideo(u"/m/a.mpg", 20000, 5, 720, 576, 4, 3), nullptr);
    list.AddStructCut(cut);
    bool divided = false;
    // Gives two cuts of the same file, 0 to 8000 and 8000 to 20000, where one ends exactly where
    // the other starts.
    list.DivideStructCut(0, LVideoTime(8000), false, divided);
    ASSERT_TRUE(divided);
    // Only the target is hidden, so the final check shows that the joined cut appears on the menu
    // when the cut merged into it did.
    list.getCut(0).SetDisplayOnMenu(false);
    list.CombineStructCut(1, 0);
    ASSERT_EQ(list.GetCutCount(), 1u);
    // The pieces touch, so they become one unit running 0 to 20000 again rather than two units
    // side by side.
    ASSERT_EQ(list.getCut(0).GetMediaUnitCount(), 1u);
    EXPECT_EQ(SpanMs(list.getCut(0).GetMediaUnit(0)->GetMediaItem()), Ms(0, 20000));
    EXPECT_TRUE(list.getCut(0).GetDisplayOnMenu());
}

TEST_F(CutListTest, TitlersArePlacedByTheirType) {
    StructCutList& list = title();
    fill(list, 2);
    list.getCut(1).SetSelected();
    // The titler lives on the stack and the list builds its own from it. It is created without
    // media, so the media item has to be set before it is inserted.
    StructTitlerTransitionUnit opening(OPENING_TITLER, nullptr, LGuid(), LGuid());
    opening.SetMediaItem(MakeVideo(u"/m/t.mpg", 0, 3000));
    // An opening goes in front of the cut named: it becomes cut 1 and the old cut 1 moves to 2. It
    // also takes over that chapter's selection and its place on the menu.
    list.InsertTitlerTransition(1, opening);
    ASSERT_EQ(list.GetCutCount(), 3u);
    EXPECT_EQ(list.getCut(1).GetTitlerType(), OPENING_TITLER);
    EXPECT_TRUE(list.getCut(1).GetDisplayOnMenu());
    EXPECT_TRUE(list.getCut(1).IsSelected());
    EXPECT_FALSE(list.getCut(2).GetDisplayOnMenu());
    EXPECT_FALSE(list.getCut(2).IsSelected());

    StructTitlerTransitionUnit endRoll(ENDROLL_TITLER, nullptr, LGuid(), LGuid());
    endRoll.SetMediaItem(MakeVideo(u"/m/e.mpg", 0, 3000));
    // An end roll goes behind the cut named, so index 0 puts it at 1. It is not shown on the menu.
    list.InsertTitlerTransition(0, endRoll);
    ASSERT_EQ(list.GetCutCount(), 4u);
    EXPECT_EQ(list.getCut(1).GetTitlerType(), ENDROLL_TITLER);
    EXPECT_FALSE(list.getCut(1).GetDisplayOnMenu());

    StructTitlerTransitionUnit overlap(OVERWRAP_TITLER, nullptr, LGuid(), LGuid());
    overlap.SetMediaItem(MakeVideo(u"/m/o.mpg", 0, 3000));
    // This type is laid over the front of an existing cut, so the count stays at four and cut 3
    // itself now reports the titler type.
    list.InsertTitlerTransition(3, overlap);
    EXPECT_EQ(list.GetCutCount(), 4u);
    EXPECT_EQ(list.getCut(3).GetTitlerType(), OVERWRAP_TITLER);

    unsigned last = 0;
    EXPECT_TRUE(list.GetCombinableCutRange(0, last));
    // Four cuts have indices 0 to 3; for 4 the answer is false, not an exception.
    EXPECT_FALSE(list.GetCombinableCutRange(4, last));
}

TEST_F(CutListTest, ATitlerRefusedByAFullListLeavesTheChapterAsItWas) {
    StructCutList& list = title();
    fill(list, StructCutList::MaxCutCount);
    list.getCut(0).SetSelected();
    // Both types that need a cut of their own are tried, as both run into the limit.
    for (const TITLER_TYPE type : {OPENING_TITLER, ENDROLL_TITLER}) {
        StructTitlerTransitionUnit titler(type, nullptr, LGuid(), LGuid());
        titler.SetMediaItem(MakeVideo(u"/m/t.mpg", 0, 3000));
        expectThrowWith<NumberOfElementsIsAlreadyMaximumException>(
            [&] { list.InsertTitlerTransition(0, titler); }, "StructCutList::insertCut()");
        EXPECT_EQ(list.GetCutCount(), StructCutList::MaxCutCount);
        // An accepted opening would have taken over selection and menu display, so the limit has
        // to be checked before either is moved.
        EXPECT_TRUE(list.getCut(0).IsSelected());
        EXPECT_TRUE(list.getCut(0).GetDisplayOnMenu());
    }
}

TEST_F(CutListTest, OnlyTitlesCanBeSelected) {
    StructCutList& first = title();
    StructCutList& second = title();
    // Making a title selects it, so the second one starts out selected.
    EXPECT_TRUE(second.IsSelected());
    first.SetSelected();
    EXPECT_TRUE(first.IsSelected());
    EXPECT_FALSE(second.IsSelected());
    EXPECT_EQ(keeper.GetSelectedCutListIndex(), 0u);
    // The trash list is not among the titles and so has no index to select.
    expectThrowWith<NoSuchElementException>([&] { keeper.GetTrashCutList()->SetSelected(); },
                                            "CutListKeeper::GetListIndex");
    // Deleting the selected title selects no other, even though one remains: the getter gives null
    // and the index getter throws.
    keeper.DeleteCutList(0);
    EXPECT_EQ(keeper.GetSelectedCutList(), nullptr);
    expectThrowWith<NoSuchElementException>([&] { keeper.GetSelectedCutListIndex(); },
                                            "CutListKeeper::GetSelectedCutListIndex");
    EXPECT_TRUE(keeper.IsModified());
}

// Each move names the old and the new index: taking A from 0 to 2 gives BCA, C from 2 to 0 gives
// CAB, and 1 to 1 changes nothing.
TEST_F(CutListTest, ChangeCutListOrderMovesOneTitle) {
    const std::vector<std::pair<unsigned, unsigned>> moves = {{0, 2}, {2, 0}, {1, 1}};
    const std::vector<std::u16string> expected = {u"BCA", u"CAB", u"ABC"};
    for (size_t m = 0; m < moves.size(); ++m) {
        // A new keeper for each move, so every move starts from ABC.
        CutListKeeper own;
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            own.MakeCutList();
            own.GetCutList(own.GetCutListCount() - 1)->SetCutListName(LString(name));
        }
        own.ChangeCutListOrder(moves[m].first, moves[m].second);
        std::u16string order;
        for (unsigned i = 0; i < 3; ++i) {
            order += own.GetCutList(i)->GetCutListName().GetString();
        }
        EXPECT_EQ(order, expected[m]);
    }
    // The fixture's keeper holds no titles here, so index 0 is out of range even for a move onto
    // itself.
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { keeper.ChangeCutListOrder(0, 0); },
                                                    "CutListKeeper::ChangeCutListOrder");
}

TEST_F(CutListTest, DeletingAllCutsDropsUnusedItemsAndMarksTheKeeper) {
    StructCutList& list = title();
    fill(list, 3);
    keeper.ClearModified();
    list.DeleteAllStructCuts();
    EXPECT_EQ(list.GetCutCount(), 0u);
    // Unused items are dropped once for the whole call, not once for each of the three cuts.
    EXPECT_EQ(catalogue.removeUnusedCount, 1);
    // The mark was cleared on the keeper but the change was made on the list, so it has to climb
    // to the parent.
    EXPECT_TRUE(keeper.IsModified());
}

TEST_F(CutListTest, AudioTraitsReportChannelsBilingualCutsAndTheForcedSetting) {
    StructCutList& list = title();
    auto* cut = new StructCut(nullptr);
    cut->AddMediaUnitFromMedia(
        MakeVideo(u"/m/a.mpg", 0, 10000),
        MakeFormattedAudio(u"/m/a.ac3", 10000, LAudioFormat::AM_MULTI_CHANNEL, 6, 448000));
    list.AddStructCut(cut);
    // Both start as the opposite of what is expected, so the checks prove that the call wrote
    // them.
    bool multiChannel = false;
    bool bilingual = true;
    EXPECT_FALSE(list.GetAudioTraits(multiChannel, bilingual));
    EXPECT_TRUE(multiChannel);
    EXPECT_FALSE(bilingual);
    EXPECT_FALSE(list.IsBilingual());

    cut->GetMediaUnit(0)->SetBilingual(true);
    EXPECT_TRUE(list.IsBilingual());
    cut->GetMediaUnit(0)->SetBilingual(false);
    // This setting is global, not part of the list. It makes the list bilingual although its only
    // unit is not, and GetAudioTraits returns true while it is in force.
    LAudioModeSetting::SetForceBilingualTemporary(true);
    EXPECT_TRUE(list.IsBilingual());
    EXPECT_TRUE(list.GetAudioTraits(multiChannel, bilingual));
    EXPECT_TRUE(bilingual);
    // Has to be switched off again, or tests run later in the same process would see it.
    LAudioModeSetting::SetForceBilingualTemporary(false);
}

TEST_F(CutListTest, KeeperSumsAndFindsOverAllTitles) {
    EXPECT_FALSE(keeper.WillCreateMovieTitle());
    title();
    StructCutList& second = title();
    // Two cuts of 10000 plus a unit from 3000 to 8000 make 25000 ms in three units. The first
    // title stays empty, so the search for a non-empty one has to pass over it.
    fill(second, 2, 10000);
    second.getCut(1).AddMediaUnitFromMedia(MakeVideo(u"/m/c.mpg", 3000, 8000), nullptr);
    EXPECT_TRUE(keeper.WillCreateMovieTitle());
    // The setting overrules the content: with movies present the answer turns false.
    keeper.SetShouldCreateMovieTitle(false);
    EXPECT_FALSE(keeper.WillCreateMovieTitle());
    EXPECT_EQ(keeper.GetFirstNonEmptyCutList(), &second);
    EXPECT_EQ(keeper.GetTotalMovieDuration().GetMilliSec(), 25000);
    EXPECT_EQ(keeper.GetTotalMediaUnitCount(), 3);
    // Items without source records cannot share a DVD title: every cut is a group of its own.
    EXPECT_EQ(keeper.GetCutGroupCount(), 2);

    std::shared_ptr<ILAssetItem> wanted = second.getCut(1).GetMediaUnit(1)->GetMediaItem();
    CutListPosition position;
    // The lookup by ID gives list, cut and unit index, here 1 for each.
    EXPECT_TRUE(keeper.FindCutListPosition(wanted->GetID(), position));
    EXPECT_EQ(position, (CutListPosition{1, 1, 1}));
    // An item with the same file and in-point but another out-point, 9000 instead of 8000. The
    // search by item still finds the unit.
    auto twin = MakeVideo(u"/m/c.mpg", 3000, 9000);
    // Cleared so that the result of the search before cannot pass for this one.
    position = CutListPosition{};
    EXPECT_TRUE(keeper.FindMediaUnitByItem(*twin, position));
    EXPECT_EQ(position, (CutListPosition{1, 1, 1}));
    EXPECT_FALSE(keeper.FindCutListPosition(12345678, position));
}

// Records the calls of a walk; checks at each call whether another thread can take the cut-list lock.
class CutRecordingVisitor : public ILStructVisitor {
public:
    // Each visit writes a short name and each leave the same name with a slash, so the finished
    // text shows the nesting as well as the order.
    void VisitStructDVD(ILStructDvd*) override { record("dvd"); }
    void LeaveStructDVD(ILStructDvd*) override { record("/dvd"); }
    void VisitStructMenuGroup(ILStructMenuGroup*) override { record("group"); }
    void LeaveStructMenuGroup(ILStructMenuGroup*) override { record("/group"); }
    void VisitStructMenu(ILStructMenu*) override { record("menu"); }
    void LeaveStructMenu(ILStructMenu*) override { record("/menu"); }
    void VisitGlyphButton(ILGlyphButton*) override { record("button"); }
    void LeaveGlyphButton(ILGlyphButton*) override { record("/button"); }
    void VisitStructLinkInfo(ILStructLinkInfo*) override { record("link"); }
    void LeaveStructLinkInfo(ILStructLinkInfo*) override { record("/link"); }
    void VisitGlyphEffectText(ILGlyphEffectText*) override { record("text"); }
    void LeaveGlyphEffectText(ILGlyphEffectText*) override { record("/text"); }
    void VisitGlyphVideo(ILGlyphVideo*) override { record("video"); }
    void LeaveGlyphVideo(ILGlyphVideo*) override { record("/video"); }
    void VisitGlyphPicture(ILGlyphPicture*) override { record("picture"); }
    void LeaveGlyphPicture(ILGlyphPicture*) override { record("/picture"); }
    void VisitStructAudio(ILStructAudio*) override { record("audio"); }
    void LeaveStructAudio(ILStructAudio*) override { record("/audio"); }
    void VisitStructAudioList(ILStructAudioList*) override { record("audios"); }
    void LeaveStructAudioList(ILStructAudioList*) override { record("/audios"); }
    void VisitStructMediaUnit(ILStructMediaUnit*) override { record("unit"); }
    void LeaveStructMediaUnit(ILStructMediaUnit*) override { record("/unit"); }
    void VisitStructTransitionUnit(ILStructTransitionUnit*) override { record("transition"); }
    void LeaveStructTransitionUnit(ILStructTransitionUnit*) override { record("/transition"); }
    void VisitStructCut(ILStructCut*) override { record("cut"); }
    void LeaveStructCut(ILStructCut*) override { record("/cut"); }
    void VisitStructCutList(ILStructCutList*) override { record("list"); }
    void LeaveStructCutList(ILStructCutList*) override { record("/list"); }
    void VisitStructStill(ILStructStill*) override { record("still"); }
    void LeaveStructStill(ILStructStill*) override { record("/still"); }
    void VisitStructStillList(ILStructStillList*) override { record("stills"); }
    void LeaveStructStillList(ILStructStillList*) override { record("/stills"); }
    void VisitStructSlideShow(ILStructSlideShow*) override { record("show"); }
    void LeaveStructSlideShow(ILStructSlideShow*) override { record("/show"); }

    std::string calls;
    bool lockFreeDuringWalk = false;

private:
    void record(const char* call) {
        // A space goes between calls but not before the first, so the text can be compared whole.
        calls += calls.empty() ? call : std::string(" ") + call;
        // Another thread must not get the lock while the walk runs; a short wait is enough to see
        // it get a lock that is free.
        auto taken =
            std::async(std::launch::async, [] { QelTransaction t(&GetCutListLock(), StructLockMode); });
        // Ready within 20 ms means the other thread got the lock although the walk was running.
        if (taken.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) {
            lockFreeDuringWalk = true;
        }
        // The destructor of a future from std::async waits for its task. Destroyed here, it would
        // wait for a lock that this very walk holds and never return, so the futures are kept
        // until the walk is over.
        pending.push_back(std::move(taken));
    }

    // Destroyed with the visitor, which then waits for each thread to have taken and released the
    // lock. The visitor must therefore not be destroyed while a walk is running.
    std::vector<std::future<void>> pending;
};

TEST_F(CutListTest, WalkIsNestedInTheDocumentedOrderUnderTheCutListLock) {
    StructCutList& list = title();
    fill(list, 1);
    auto* second = cutOf(5000);
    StructTitlerTransitionUnit titler(OVERWRAP_TITLER, nullptr, LGuid(), LGuid());
    titler.SetMediaItem(MakeVideo(u"/m/t.mpg", 0, 1000));
    // The titler takes the front of the second cut, so its transition is expected ahead of the
    // unit.
    second->SetTitler(titler);
    list.AddStructCut(second);

    {
        // The inner block ends the visitor before the lock is tried again, so its waiting threads
        // are finished by then.
        CutRecordingVisitor visitor;
        list.Accept(visitor);
        EXPECT_EQ(visitor.calls, "list cut unit /unit /cut cut transition /transition unit /unit /cut /list");
        EXPECT_FALSE(visitor.lockFreeDuringWalk);
    }
    // Once the walk is over the lock is free again, for another thread too (the walking thread
    // itself could take it again in any case).
    auto after = std::async(std::launch::async, [] { QelTransaction t(&GetCutListLock(), StructLockMode); });
    // The long limit only matters on failure: a free lock is taken at once, and a slow machine
    // does not fail the test.
    EXPECT_EQ(after.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(CutListTest, AnExceptionFromTheVisitorReleasesTheLock) {
    StructCutList& list = title();
    fill(list, 1);
    // Throws at the first cut, after the list's own visit was recorded, so the exception leaves
    // Accept in the middle of the walk with the lock held.
    struct Thrower : CutRecordingVisitor {
        void VisitStructCut(ILStructCut*) override { throw std::runtime_error("stop"); }
    } visitor;
    EXPECT_THROW(list.Accept(visitor), std::runtime_error);
    // Taken from another thread, because the walking thread could take the lock again even if it
    // had not been released.
    auto taken = std::async(std::launch::async, [] { QelTransaction t(&GetCutListLock(), StructLockMode); });
    EXPECT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(CutListTest, MaterialSearchWrapsAroundOnceAndFallsBackToShorterUnits) {
    StructCutList& first = title();
    // Only the first title has a long unit of 50000 ms; both units of the second last 20000.
    fill(first, 1, 50000);
    StructCutList& second = title();
    fill(second, 2, 20000);
    CutListMaterialCursor cursor(keeper);

    // Starts at the very last unit, so the search has to wrap to the beginning, where it finds the
    // long one.
    CutListPosition position{1, 1, 0};
    cursor.NextMaterialPosition(position);
    EXPECT_EQ(position, (CutListPosition{0, 0, 0}));

    // No unit in this keeper is long. After one full round the search settles for a short one and
    // ends where it began, at cut 1, instead of going round for ever.
    CutListKeeper shortOnly;
    shortOnly.MakeCutList();
    fill(shortOnly.cutListAt(0), 3, 20000);
    CutListMaterialCursor shortCursor(shortOnly);
    CutListPosition from{0, 1, 0};
    shortCursor.NextMaterialPosition(from);
    EXPECT_EQ(from, (CutListPosition{0, 1, 0}));

    std::shared_ptr<ILAssetItem> material = cursor.GetMaterialItem(first.getCut(0), 0);
    // The material is limited to the first 45000 ms of the 50000 ms unit.
    EXPECT_EQ(SpanMs(material), Ms(0, 45000));
    // It is an item of its own, so shortening it leaves the cut's media item alone.
    EXPECT_NE(material, first.getCut(0).GetMediaUnit(0)->GetMediaItem());
}

} // namespace
} // namespace Velmora::Testing
