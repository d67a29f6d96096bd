// Tests of slide-show transitions, music and timing through the still manager.
#include "PhotoKeeperDoubles.h"

#include "PhotoKeeper/ILPhotoKeeper.h"

#include "AssetItem/ILAssetItemPicture.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "TestSupport/ScratchFolder.h"
#include "os/File.h"
#include "os/Text.h"

#include <sys/stat.h>

namespace Velmora::Testing {
namespace {

using SlideShowTest = PhotoKeeperTest;

std::vector<int64_t> ShowTimes(ILStructSlideShow* show) {
    std::vector<int64_t> times;
    for (unsigned i = 0; i < show->GetSlideCellCount(); ++i) {
        const LVideoTimeSpan& span = show->GetSlideCell(i)->GetStill()->GetPicture()->GetSpan();
        times.push_back(span.GetOutMilliSec() - span.GetInMilliSec());
    }
    return times;
}

std::vector<LGuid> Transitions(ILStructSlideShow* show) {
    std::vector<LGuid> guids;
    for (unsigned i = 0; i + 1 < show->GetSlideCellCount(); ++i) {
        ILStructStillTransitionUnit* unit = show->GetSlideCell(i)->GetStillTransitionUnit();
        EXPECT_NE(unit, nullptr);
        if (unit != nullptr) {
            guids.push_back(unit->GetTransitionGuid());
        }
    }
    return guids;
}

TEST_F(SlideShowTest, RandomTransitionsNeverDrawTheFirstEffectNorRepeatANeighbour) {
    UseEffects({{MakeGuid(1), u"A", 500},
                {MakeGuid(2), u"B", 500},
                {MakeGuid(3), u"C", 500},
                {MakeGuid(4), u"D", 500},
                {MakeGuid(5), u"E", 500}});
    ListOf(12);
    keeper->SetRandomTransition(true);
    for (int round = 0; round < 5; ++round) {
        keeper->RebuildSlideShow(0);
        const std::vector<LGuid> guids = Transitions(structure->GetStillList(0)->GetSlideShow());
        ASSERT_EQ(guids.size(), 11u);
        for (size_t i = 0; i < guids.size(); ++i) {
            EXPECT_FALSE(guids[i] == LGuid(MakeGuid(1)));
            EXPECT_FALSE(guids[i].IsNullGuid());
            if (i > 0) {
                EXPECT_FALSE(guids[i] == guids[i - 1]) << "at " << i;
            }
        }
    }
}

TEST_F(SlideShowTest, WithTwoEffectsEveryRandomTransitionIsTheSecond) {
    UseEffects({{MakeGuid(1), u"A", 500}, {MakeGuid(2), u"B", 700}});
    ListOf(4);
    keeper->SetRandomTransition(true);
    keeper->RebuildSlideShow(0);
    for (const LGuid& guid : Transitions(structure->GetStillList(0)->GetSlideShow())) {
        EXPECT_EQ(guid, LGuid(MakeGuid(2)));
    }
}

TEST_F(SlideShowTest, FixedTimesPlaceStillsAndTransitionsOneAfterAnother) {
    ListOf(3);
    keeper->SetRandomTransition(false);
    keeper->SelectTransition(0); // 1000 ms
    keeper->SetStillTime(5000);
    keeper->RebuildSlideShow(0);
    ILStructSlideShow* show = structure->GetStillList(0)->GetSlideShow();
    EXPECT_EQ(ShowTimes(show), (std::vector<int64_t>{5000, 5000, 5000}));
    ILStructStillTransitionUnit* unit = show->GetSlideCell(1)->GetStillTransitionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetFirstTime().GetMilliSec(), 11000);
    EXPECT_EQ(unit->GetSecondTime().GetMilliSec(), 12000);
    const LVideoTimeSpan& last = show->GetSlideCell(2)->GetStill()->GetPicture()->GetSpan();
    EXPECT_EQ(last.GetInMilliSec(), 12000);
}

TEST_F(SlideShowTest, FittingWithoutMusicGivesThreeSecondsAStill) {
    ListOf(4);
    keeper->SetFitToBgm(true);
    keeper->RebuildSlideShow(0);
    EXPECT_EQ(ShowTimes(structure->GetStillList(0)->GetSlideShow()),
              (std::vector<int64_t>{3000, 3000, 3000, 3000}));
}

TEST_F(SlideShowTest, FittingSharesTheMusicAndCarriesTheCutMilliseconds) {
    UseEffects({{MakeGuid(1), u"Cut", 0}});
    ListOf(3);
    const std::u16string song = Os::Utf8ToUtf16(folder + "/song.mp3");
    TestSupport::WriteFileBytes(folder + "/song.mp3", "music");
    catalogue.SetMusicLength(u"song.mp3", 10800);
    keeper->AddSlideShowBgm(song);
    ASSERT_EQ(keeper->GetBgmCount(), 1u);
    EXPECT_EQ(keeper->GetSelectedBgmLength(), 10800);
    keeper->SetRandomTransition(false);
    keeper->SetFitToBgm(true);
    keeper->RebuildSlideShow(0);
    ILStructSlideShow* show = structure->GetStillList(0)->GetSlideShow();
    EXPECT_EQ(keeper->GetFitStillTime(), 3600);
    EXPECT_EQ(show->GetSecondAudioList()->GetTotalAudioTime(), 10800);
    EXPECT_EQ(ShowTimes(show), (std::vector<int64_t>{3000, 4000, 4000}));
}

TEST_F(SlideShowTest, ShortMusicIsRepeatedUntilEveryStillHasItsMinimum) {
    UseEffects({{MakeGuid(1), u"Cut", 0}});
    ListOf(4);
    TestSupport::WriteFileBytes(folder + "/short.mp3", "music");
    catalogue.SetMusicLength(u"short.mp3", 5000);
    keeper->AddSlideShowBgm(Os::Utf8ToUtf16(folder + "/short.mp3"));
    keeper->SetRandomTransition(false);
    keeper->SetFitToBgm(true);
    keeper->RebuildSlideShow(0);
    ILStructSlideShow* show = structure->GetStillList(0)->GetSlideShow();
    EXPECT_EQ(show->GetSecondAudioList()->GetAudioCount(), 3u); // 15 s for 4 x 3 s
    EXPECT_EQ(keeper->GetFitStillTime(), 3750);
    keeper->SetFitToBgm(false);
    keeper->SetStillTime(5000);
    keeper->RebuildSlideShow(0);
    EXPECT_EQ(show->GetSecondAudioList()->GetAudioCount(), 4u); // 20 s for 4 x 5 s
}

TEST_F(SlideShowTest, StillTimeStaysWithinItsLimits) {
    EXPECT_EQ(keeper->GetMaxStillTime(), 0);
    EXPECT_EQ(keeper->GetDefaultStillTime(), 0);
    keeper->AddStillList();
    EXPECT_EQ(keeper->GetMaxStillTime(), 99000);
    EXPECT_EQ(keeper->GetDefaultStillTime(), 3000);
    keeper->SetStillTime(1000);
    EXPECT_EQ(keeper->GetStillTime(), 3000);
    keeper->SetStillTime(200000);
    EXPECT_EQ(keeper->GetStillTime(), 99000);
    keeper->SetStillTime(7000);
    EXPECT_EQ(keeper->GetStillTime(), 7000);
}

TEST_F(SlideShowTest, TheCatalogueIsMadeOnceAndReleasedWithTheManager) {
    EXPECT_EQ(keeper->GetSceneChangeCount(), 3);
    EXPECT_EQ(keeper->GetSceneChangeName(2), u"Slide");
    EXPECT_EQ(keeper->GetMaxSceneChangeDuration(), 2000);
    EXPECT_EQ(keeper->GetSceneChangeDuration(7), 0);
    EXPECT_EQ(effects->containersMade, 1);
    keeper->Release();
    keeper = nullptr;
    EXPECT_EQ(effects->containersReleased, 1);
}

TEST_F(SlideShowTest, WithoutSceneChangesEverythingIsEmptyAndDefaultTransitionRefuses) {
    effects = std::make_unique<FakeEffectKeeper>(nullptr);
    keeper->Release();
    keeper = CreatePhotoKeeper(*runners, *structure, catalogue, *effects);
    keeper->AddStillList();
    EXPECT_EQ(keeper->GetSceneChangeCount(), 0);
    EXPECT_TRUE(keeper->GetSceneChangeGuid(0).IsNullGuid());
    EXPECT_EQ(keeper->ApplyDefaultTransition(structure->GetStillList(0)->GetSlideShow(), true), 10002);
    ListOf(2);
    keeper->RebuildSlideShow(1);
    EXPECT_EQ(ShowTimes(structure->GetStillList(1)->GetSlideShow()).size(), 2u);
}

TEST_F(SlideShowTest, TheCardEstimateCountsStillsAndTransitions) {
    const std::string card = folder + "/card";
    ASSERT_EQ(Os::CreateFolders(Os::Utf8ToUtf16(card + "/DCIM/100TEST")), 0);
    for (int i = 0; i < 10; ++i) {
        WritePicture(card + "/DCIM/100TEST", "IMG_" + std::to_string(i) + ".png");
    }
    keeper->AddStillList();
    keeper->SetRandomTransition(false);
    keeper->SelectTransition(0);
    keeper->SetStillTime(5000);
    int64_t transitions = 0;
    EXPECT_EQ(keeper->EstimateDcimSlideShowTime(Os::Utf8ToUtf16(card), transitions), 59000);
    EXPECT_EQ(transitions, 9000);
}

} // namespace
} // namespace Velmora::Testing
