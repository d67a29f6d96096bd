// The structure manager: its limits, resets, the union of the modified marks and the material cursor.
#include "MenuTestDoubles.h"

#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LGuid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Velmora::Testing {
namespace {

// Fixture with a fresh manager and helpers that fill it through its public interface.
// ManagerRelease is the deleter, so the manager is given back at the end of the test by that
// route.
class ManagerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        manager.reset(CreateDvdStructManager());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null manager.
        ASSERT_TRUE(manager);
    }

    // Adds one title with one cut per length, and one unit in each cut. An empty list gives a
    // title without cuts. The new title is the last one, and its reference is still used after
    // further titles are added.
    ILStructCutList& addTitle(std::initializer_list<long long> unitMs) {
        manager->MakeCutList();
        ILStructCutList& title = *manager->GetCutList(manager->GetCutListCount() - 1);
        for (long long ms : unitMs) {
            title.MakeStructCut();
            // Each unit its own file, so searches by path tell them apart.
            const std::u16string path =
                u"/m/" + std::u16string(1, static_cast<char16_t>(u'a' + m_files++)) + u".mpg";
            title.GetStructCut(title.GetCutCount() - 1)
                ->AddMediaUnitFromMedia(MakeVideo(path.c_str(), 0, ms), nullptr);
        }
        return title;
    }
    // All stills share one path here, so tests compare them by picture identifier. A count of 0
    // gives an empty album, which several searches must skip.
    ILStructStillList& addAlbum(unsigned stills) {
        manager->MakeStillList();
        ILStructStillList& album = *manager->GetStillList(manager->GetStillListCount() - 1);
        for (unsigned i = 0; i < stills; ++i) {
            album.MakeStructStill(MakePicture(u"/p/s.jpg"));
        }
        return album;
    }
    // Returns 0 when no second material is set, so tests can compare identifiers without a null
    // test of their own.
    unsigned long secondMaterialId() {
        std::shared_ptr<ILAssetItem> first;
        std::shared_ptr<ILAssetItem> second;
        manager->GetGreatMenuMaterials(first, second);
        return second ? second->GetID() : 0;
    }

    std::unique_ptr<ILDvdStructManager, ManagerRelease> manager;

private:
    // Counts across all titles of one test, so file names do not repeat between titles. Each test
    // gets a new fixture and starts again at a.
    int m_files = 0;
};

TEST_F(ManagerTest, SlideShowBuildingIsEstimatedAt19SecondsAStill) {
    EXPECT_EQ(LConvertTimeEstimateUtility::GetEstimatedBuildingSlideShowTime(*manager), 0u);
    addAlbum(3);
    addAlbum(0);
    addAlbum(2);
    // Five stills in three albums make 5 * 19 = 95, and the empty album adds nothing.
    EXPECT_EQ(LConvertTimeEstimateUtility::GetEstimatedBuildingSlideShowTime(*manager), 95u);
}

// The switches tell what is wanted and the WillCreate answers what will happen. Without contents
// the latter are false, even though the switches are on.
TEST_F(ManagerTest, NewManagerIsEmptyWithItsSwitchesOn) {
    EXPECT_EQ(manager->GetCutListCount(), 0u);
    EXPECT_EQ(manager->GetStillListCount(), 0u);
    EXPECT_FALSE(manager->HasContents());
    EXPECT_FALSE(manager->IsModified());
    EXPECT_TRUE(manager->GetShouldCreateMovieTitle());
    EXPECT_TRUE(manager->GetShouldUsePhotoContent());
    EXPECT_TRUE(manager->GetShouldCreateStillTitle());
    EXPECT_TRUE(manager->GetShouldCreateSlideShow());
    EXPECT_FALSE(manager->WillCreateMovieTitle());
    EXPECT_FALSE(manager->WillCreateSlideShow());
    EXPECT_FALSE(manager->GetAuxiliaryFlag());
    EXPECT_FALSE(manager->IsGreatMenuMaterialRestored());
    EXPECT_NE(manager->GetStructDvd(), nullptr);
    EXPECT_EQ(manager->GetTotalMovieDuration().GetMilliSec(), 0);
}

TEST_F(ManagerTest, SixteenTitlesAtMost) {
    for (int i = 0; i < 16; ++i) {
        manager->MakeCutList();
    }
    // The seventeenth title is refused before anything is added, so the count stays at 16.
    expectThrowWith<NumberOfElementsIsAlreadyMaximumException>([&] { manager->MakeCutList(); },
                                                               "DvdStructManager::MakeCutList()");
    EXPECT_EQ(manager->GetCutListCount(), 16u);
}

// The maximum counts are there for the caller to ask about. The manager itself makes a sixth album
// although it reports a maximum of 5, so whoever wants the limit kept has to check it before the
// call.
TEST_F(ManagerTest, AlbumLimitsAreAdvisory) {
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { manager->GetStillList(0); },
                                                    "DvdStructManager::GetStillList");
    for (int i = 0; i < 6; ++i) {
        manager->MakeStillList();
    }
    EXPECT_EQ(manager->GetStillListCount(), 6u);
    EXPECT_EQ(manager->GetMaxStillListCount(), 5u);
    EXPECT_EQ(manager->GetMaxStillCount(), 99u);
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { manager->GetStillList(6); },
                                                    "DvdStructManager::GetStillList");
}

// Fills each area that a reset touches: a title, three albums, the disc title, a menu group, the
// trash and the selection. The two resets are then run one after the other to show how they
// differ.
TEST_F(ManagerTest, ResetsClearTheProject) {
    addTitle({1000});
    for (int i = 0; i < 3; ++i) {
        addAlbum(2);
    }
    manager->GetStructDvd()->SetDiscTitle(u"Holiday");
    manager->GetStructDvd()->CreateCategory3Group();
    manager->GetTrashStillList()->MakeStructStill(MakePicture(u"/p/t.jpg"));
    manager->SelectStillList(2);

    // Despite its name this reset keeps no still: one empty album remains out of three, and trash
    // and selection are emptied too. The disc title is what survives.
    manager->ClearStructureKeepingStillList();
    EXPECT_EQ(manager->GetCutListCount(), 0u);
    ASSERT_EQ(manager->GetStillListCount(), 1u);
    EXPECT_EQ(manager->GetStillList(0)->GetStillCount(), 0u);
    EXPECT_EQ(manager->GetSelectedStillList(), nullptr);
    EXPECT_EQ(manager->GetTrashStillList()->GetStillCount(), 0u);
    EXPECT_EQ(manager->GetStructDvd()->GetCategory3GroupCount(), 0u);
    EXPECT_EQ(manager->GetStructDvd()->GetDiscTitle(), u"Holiday");

    // The full reset leaves no album at all, and also clears the disc title that the first one
    // kept.
    manager->ClearStructure();
    EXPECT_EQ(manager->GetStillListCount(), 0u);
    EXPECT_TRUE(manager->GetStructDvd()->GetDiscTitle().IsEmpty());
    EXPECT_TRUE(manager->GetStructDvd()->GetOpeningEffectId().IsNullGuid());
}

// One edit and its name. The function gets the manager of the running test, so a case holds no
// state of its own.
struct MarkCase {
    const char* name;
    std::function<void(ILDvdStructManager&)> edit;
};

void PrintTo(const MarkCase& value, std::ostream* os) {
    *os << value.name;
}

class ManagerMarkTest : public ManagerTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ManagerMarkTest, EveryMarkShowsInTheUnionAndIsCleared) {
    // The edits reach for title 0, album 0 and still 1, so these must exist before the marks are
    // cleared.
    addTitle({1000, 2000});
    addAlbum(2);
    manager->ClearModified();
    // This has to be a fatal check: if a mark were left from building the contents, the test after
    // the edit would pass without proving anything.
    ASSERT_FALSE(manager->IsModified());
    GetParam().edit(*manager);
    EXPECT_TRUE(manager->IsModified());
    // One call must clear the marks at every level, since clearing a node does not reach its
    // children. It must also drop the marks left by deletions, where the deleted object can no
    // longer be asked.
    manager->ClearModified();
    EXPECT_FALSE(manager->IsModified());
}

// One case for each place a mark can come from: the root, a menu below it, titles, albums, stills,
// deletions and two switches. The switches are set to false because they start out true, and
// setting the same value again marks nothing.
INSTANTIATE_TEST_SUITE_P(
    Sources, ManagerMarkTest,
    ::testing::Values(
        MarkCase{"root", [](ILDvdStructManager& m) { m.GetStructDvd()->SetDiscLanguage(3); }},
        MarkCase{"menu_below_the_root",
                 [](ILDvdStructManager& m) { m.GetStructDvd()->GetTopMenuGroup()->SetHeadingText(u"x"); }},
        MarkCase{"title", [](ILDvdStructManager& m) { m.GetCutList(0)->SetCutListName(u"x"); }},
        MarkCase{"deleted_title", [](ILDvdStructManager& m) { m.DeleteCutList(0); }},
        MarkCase{"album", [](ILDvdStructManager& m) { m.GetStillList(0)->SetName(u"x"); }},
        MarkCase{"still",
                 [](ILDvdStructManager& m) { m.GetStillList(0)->GetStructStill(1)->SetCaption(u"x"); }},
        MarkCase{"deleted_album", [](ILDvdStructManager& m) { m.DeleteStillList(0); }},
        MarkCase{"slide_show_switch", [](ILDvdStructManager& m) { m.SetShouldCreateSlideShow(false); }},
        MarkCase{"still_title_switch", [](ILDvdStructManager& m) { m.SetShouldCreateStillTitle(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The first two calls set values that are already there. The other four do change something, yet
// these settings are not counted as edits of the project.
TEST_F(ManagerTest, SwitchesAndFlagsThatMarkNothing) {
    manager->SetShouldCreateSlideShow(true);
    manager->SetShouldCreateStillTitle(true);
    manager->SetShouldCreateMovieTitle(false);
    manager->SetShouldUsePhotoContent(false);
    manager->SetAuxiliaryFlag(true);
    manager->SetGreatMenuMaterialRestored(true);
    EXPECT_FALSE(manager->IsModified());
    EXPECT_TRUE(manager->GetAuxiliaryFlag());
    EXPECT_TRUE(manager->IsGreatMenuMaterialRestored());
}

TEST_F(ManagerTest, ContentsCountsAndSearches) {
    manager->MakeCutList();
    ILStructCutList& second = addTitle({1000, 2000});
    addTitle({3000});
    // The 9 is a value that cannot be a right answer here, so a match proves that the search wrote
    // its result.
    unsigned index = 9;
    ASSERT_TRUE(manager->FindFirstNonEmptyCutList(&index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(manager->HasContents());
    EXPECT_TRUE(manager->WillCreateMovieTitle());
    // Two units in title 1 and one in title 2 make 3, and their lengths make 1000 + 2000 + 3000 =
    // 6000. The empty title 0 adds nothing.
    EXPECT_EQ(manager->GetTotalMediaUnitCount(), 3u);
    EXPECT_EQ(manager->GetTotalMovieDuration().GetMilliSec(), 6000);

    const unsigned long id = second.GetStructCut(1)->GetMediaUnit(0)->GetMediaItem()->GetID();
    unsigned list = 9, item = 9, unit = 9;
    // Finds title 1, cut 1, unit 0: the second cut of the second title. The cast is there because
    // the search takes a narrower type than GetID returns.
    ASSERT_TRUE(manager->FindCutListPosition(static_cast<unsigned>(id), &list, &item, &unit));
    EXPECT_EQ(list, 1u);
    EXPECT_EQ(item, 1u);
    EXPECT_EQ(unit, 0u);
    EXPECT_FALSE(manager->FindCutListPosition(1, &list, &item, &unit));
    // A failed search overwrites the output with 0, which is also a valid index. The return value
    // has to be tested before the position is used.
    EXPECT_EQ(list, 0u);

    unsigned album = 9, still = 9;
    EXPECT_FALSE(manager->FindFirstNonEmptyStillList(&album, &still));
    addAlbum(0);
    addAlbum(2);
    ASSERT_TRUE(manager->FindFirstNonEmptyStillList(&album, &still));
    EXPECT_EQ(album, 1u);
    EXPECT_EQ(still, 0u);
    EXPECT_TRUE(manager->WillCreateSlideShow());
    manager->SetShouldCreateSlideShow(false);
    EXPECT_FALSE(manager->WillCreateSlideShow());
}

// Each keeper is walked list by list in index order. An empty album is still entered and left, so
// a visitor sees a pair of calls for it.
TEST_F(ManagerTest, WalksOfTheKeepersVisitEachListInOrder) {
    addTitle({1000});
    addAlbum(1);
    addAlbum(0);
    RecordingVisitor titles;
    manager->AcceptCutListKeeper(titles);
    EXPECT_EQ(titles.calls.front(), "+CutList");
    EXPECT_EQ(titles.calls.back(), "-CutList");
    RecordingVisitor albums;
    manager->AcceptStillListKeeper(albums);
    const std::vector<std::string> expected = {"+StillList", "+Still",     "-Still",
                                               "-StillList", "+StillList", "-StillList"};
    EXPECT_EQ(albums.calls, expected);
}

// Sets up the cursor for the still kind of menu material. Still materials are compared by picture
// identifier, which works because the cursor hands out the still's own picture.
class StillMaterialTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        manager->GetStructDvd()->SetGreatMenuMaterialPosition(0, 0);
    }
    // The first argument chooses the kind: false for stills, true for movies. The last one is a
    // unit index, which has no meaning for stills.
    void makeStillKind(unsigned list, unsigned item) {
        manager->SetGreatMenuMaterialPosition(false, list, item, 0);
    }
    unsigned long pictureId(unsigned list, unsigned still) {
        return manager->GetStillList(list)->GetStructStill(still)->GetPicture()->GetID();
    }
};

// The album exists but holds no still, so the search finds no album to go to and the keeper's
// index exception comes through. The old material must still be in place afterwards.
TEST_F(StillMaterialTest, WithoutStillsTheCursorThrowsAndChangesNothing) {
    addAlbum(1);
    makeStillKind(0, 0);
    manager->GetStillList(0)->DeleteAllStills();
    const unsigned long before = secondMaterialId();
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { manager->NextGreatMenuMaterial(); },
                                                    "StillListKeeper::GetStillList");
    EXPECT_EQ(secondMaterialId(), before);
}

// With albums of 2 and 0 stills the cursor goes from still 0 to still 1 and then back to still 0.
// Once a third album with one still is added, it goes to still 1 again and then on to album 2,
// past the empty album 1.
TEST_F(StillMaterialTest, NextStillOfTheAlbumElseTheFirstNonEmptyAlbum) {
    addAlbum(2);
    addAlbum(0);
    makeStillKind(0, 0);
    EXPECT_FALSE(manager->GetStructDvd()->IsGreatMenuMaterialMovie());
    manager->RelocateGreatMenuMaterial();
    manager->NextGreatMenuMaterial();
    EXPECT_EQ(secondMaterialId(), pictureId(0, 1));
    manager->NextGreatMenuMaterial();
    EXPECT_EQ(secondMaterialId(), pictureId(0, 0)) << "no album after it holds a still: back to the first";
    addAlbum(1);
    manager->NextGreatMenuMaterial();
    manager->NextGreatMenuMaterial();
    EXPECT_EQ(secondMaterialId(), pictureId(2, 0)) << "the empty album is skipped";
    EXPECT_TRUE(manager->IsGreatMenuMaterialIdValid());
    // The 7 differs from the other start values to show that the unit output is left untouched.
    // Callers must not read it for the still kind.
    unsigned list = 9, item = 9, unit = 7;
    ASSERT_TRUE(manager->GetGreatMenuMaterialPosition(&list, &item, &unit));
    EXPECT_EQ(list, 2u);
    EXPECT_EQ(item, 0u);
    EXPECT_EQ(unit, 7u) << "the still kind leaves the unit alone";
}

// With one still in all, the search after it comes round to the same still. This is a normal
// result and not an error.
TEST_F(StillMaterialTest, OneStillAlbumChoosesItsStillAgain) {
    addAlbum(1);
    addAlbum(0);
    makeStillKind(0, 0);
    manager->RelocateGreatMenuMaterial();
    manager->NextGreatMenuMaterial();
    EXPECT_EQ(secondMaterialId(), pictureId(0, 0));
}

// The cursor passes over the 20 second unit and takes the 50 second one at title 0, cut 1. The
// item it hands out is a clone with another identifier, so the place in the titles is read from
// the position and not from the identifier.
TEST_F(ManagerTest, MovieCursorPrefersLongUnitsAndRestartsAtTheEnd) {
    addTitle({20000, 50000});
    addTitle({16000});
    manager->NextGreatMenuMaterial();
    const unsigned long longUnit =
        manager->GetCutList(0)->GetStructCut(1)->GetMediaUnit(0)->GetMediaItem()->GetID();
    unsigned list = 9, item = 9, unit = 9;
    ASSERT_TRUE(manager->GetGreatMenuMaterialPosition(&list, &item, &unit));
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(item, 1u);
    EXPECT_TRUE(manager->IsGreatMenuMaterialIdValid());
    EXPECT_NE(secondMaterialId(), longUnit) << "the material is a clone of the unit's item";
    std::shared_ptr<ILAssetItem> first;
    std::shared_ptr<ILAssetItem> second;
    manager->GetGreatMenuMaterials(first, second);
    EXPECT_EQ(SpanMs(second), std::make_pair(0LL, 45000LL)) << "cut to its first 45 seconds";

    manager->SetGreatMenuMaterialPosition(true, 1, 0, 0);
    EXPECT_TRUE(manager->GetStructDvd()->IsModified());
    // The position was set by hand just before. If a refresh always searched again, it would move
    // the cursor back to title 0.
    manager->RefreshGreatMenuMaterial();
    ASSERT_TRUE(manager->GetGreatMenuMaterialPosition(&list, &item, &unit));
    EXPECT_EQ(list, 1u) << "refresh does nothing while no restart is due";
}

// A new manager has a restart due, so its first refresh searches at once and throws when there is
// no cut. The restart is dropped only after a search succeeds, and so the same call works once a
// title exists.
TEST_F(ManagerTest, AMovieRefreshWithoutCutsKeepsTheRestartDue) {
    expectThrowWith<ArrayIndexOutOfBoundsException>([&] { manager->RefreshGreatMenuMaterial(); },
                                                    "CutListKeeper::GetCutList");
    EXPECT_EQ(secondMaterialId(), 0u);
    addTitle({50000});
    manager->RefreshGreatMenuMaterial();
    EXPECT_NE(secondMaterialId(), 0u)
        << "the failed refresh left the restart due, so this one takes the unit";
    unsigned list = 9, item = 9, unit = 9;
    EXPECT_TRUE(manager->GetGreatMenuMaterialPosition(&list, &item, &unit));
    EXPECT_TRUE(manager->IsGreatMenuMaterialIdValid());
}

// The two materials are stored as the same objects, with no clones made. The position 2, 3 is
// accepted although the manager has no album, so it is not checked against the contents at this
// point.
TEST_F(ManagerTest, SetGreatMenuMaterialsHandsThemToTheRoot) {
    auto first = MakeVideo(u"/first.mpg", 0, 1000);
    auto second = MakePicture(u"/second.png");
    manager->SetGreatMenuMaterials(first, second, false, 2, 3);
    std::shared_ptr<ILAssetItem> outFirst;
    std::shared_ptr<ILAssetItem> outSecond;
    manager->GetGreatMenuMaterials(outFirst, outSecond);
    EXPECT_EQ(outFirst, first);
    EXPECT_EQ(outSecond, second);
    EXPECT_FALSE(manager->GetStructDvd()->IsGreatMenuMaterialMovie());
    unsigned list = 0, item = 0;
    manager->GetStructDvd()->GetGreatMenuMaterialPosition(&list, &item);
    EXPECT_EQ(list, 2u);
    EXPECT_EQ(item, 3u);
    EXPECT_TRUE(manager->IsModified());
}

// Runs without the fixture and therefore sets the video system and releases the manager itself. A
// list from CreateCutList is not added to the manager, so the count stays 0 and asking for its
// index throws.
TEST(ManagerFactoryTest, CreateCutListGivesAFreeListOwnedByTheCaller) {
    LVideoTime::SetVideoSystem(VS_PAL);
    ILDvdStructManager* manager = CreateDvdStructManager();
    ASSERT_NE(manager, nullptr);
    std::unique_ptr<ILStructCutList> free(manager->CreateCutList());
    ASSERT_TRUE(free);
    EXPECT_EQ(manager->GetCutListCount(), 0u);
    EXPECT_THROW(free->GetCutListIndex(), NoSuchElementException);
    // The caller owns the list and frees it here, before the manager that created it is released.
    free.reset();
    manager->Release();
}

} // namespace
} // namespace Velmora::Testing
