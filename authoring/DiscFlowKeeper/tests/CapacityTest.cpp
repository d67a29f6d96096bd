// The capacity figures over the real DVD structure: the disc in the writing drive, the contents size
// and the movie bit rate, and the capacity sub-facade of the workflow facade.
#include "CapacityInformationCore.h"
#include "DiscFlowKeeper.h"
#include "DvdContentsSizeCalculateVisitor.h"
#include "DvdInformationCaches.h"
#include "PackageFakes.h"
#include "StageCorvanne.h"
#include "StateMachine.h"
#include "WorkflowFixtures.h"

#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWritingSetting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Velmora;
using M = LMediaInfo;

// The capacity expected whenever the writing drive offers no usable DVD.
constexpr uint64_t kDefaultCapacity = 4700000000ull;

using FlowTest::Movie;
using FlowTest::Video;

// A controller manager over the real DVD structure and fakes of everything else.
struct Project : ::testing::Test {
    // Declared before the manager, so the fakes are still there while the manager is destroyed.
    FlowTest::FakePackages packages;
    std::unique_ptr<ControllerManager> controllers;

    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_PAL);
        // Set before Factories() is called, so that the manager is built over the real structure.
        packages.realStructure = true;
        controllers = std::make_unique<ControllerManager>(packages.Factories());
        // Position 0 and letter 3 match the one drive that InsertDisc lists. Both have to agree
        // for the disc to be found.
        LWritingSetting::SetDriveIndexTemporary(0, 3);
    }
    ILDvdStructManager& Structure() { return controllers->GetDvdStructManager(); }
    void AddTitle(std::initializer_list<std::shared_ptr<Video>> movies) {
        FlowTest::AddTitle(Structure(), movies);
    }
    void InsertDisc(const LMediaInfo& medium) {
        DvdInformationCaches& caches = controllers->GetDvdInformationCaches();
        // Without this a second disc would be listed next to the first, and position 0 would no
        // longer mean the new one.
        caches.Clear();
        caches.AddDriveInformation(FlowTest::DriveRecord(FlowTest::ScriptedDrive{3, true, medium}, medium));
    }
};

TEST_F(Project, TheDiscCapacityCountsAWritableOrFormattableDvd) {
    CapacityInformationCore capacity(*controllers);
    EXPECT_EQ(capacity.GetDiscCapacity(), kDefaultCapacity); // no drive
    struct Case {
        const char* name;
        M::MEDIA_TYPE kind;
        bool writable, formattable;
        int64_t bytes;
        uint64_t capacity;
    };
    // Either flag is enough: the DVD-RW is not writable but formattable, and its 4600000000 bytes
    // count. A CD or a disc of zero bytes falls back to the default even when writable.
    const Case cases[] = {
        {"blank DVD+R DL", M::MEDIA_TYPE_DVDPLUSR, true, false, 8500000000LL, 8500000000ull},
        {"DVD-RW with data", M::MEDIA_TYPE_DVDMINUSRW, false, true, 4600000000LL, 4600000000ull},
        {"neither writable nor formattable", M::MEDIA_TYPE_DVDMINUSR, false, false, 4600000000LL,
         kDefaultCapacity},
        {"CD-R", M::MEDIA_TYPE_CDMINUSR, true, false, 700000000LL, kDefaultCapacity},
        {"no bytes", M::MEDIA_TYPE_DVDPLUSR, true, false, 0, kDefaultCapacity},
    };
    for (const Case& c : cases) {
        LMediaInfo medium = FlowTest::Medium(c.kind, M::MEDIA_READY, false, false, c.bytes);
        medium.isWritable = c.writable;
        medium.isFormattable = c.formattable;
        InsertDisc(medium);
        EXPECT_EQ(capacity.GetDiscCapacity(), c.capacity) << c.name;
    }
    // One drive is listed, at position 0, so position 1 finds none although the letter matches.
    LWritingSetting::SetDriveIndexTemporary(1, 3); // past the writable drives
    EXPECT_EQ(capacity.GetDiscCapacity(), kDefaultCapacity);
}

TEST_F(Project, AnEmptyProjectHasNoContents) {
    CapacityInformationCore capacity(*controllers);
    EXPECT_EQ(capacity.GetContentsSize(), 0u);
    EXPECT_FALSE(capacity.IsOverCapacity());
}

TEST_F(Project, ContentsThatFitOnlyAtALowerBitRateAnswerExactlyTheCapacity) {
    // About 4.7 GB of movie at 9000000 bit/s, 2.2 GB at 4000000 bit/s.
    AddTitle(
        {Movie(2000000, LVideoFormat::VC_WMV, 12000000), Movie(2000000, LVideoFormat::VC_WMV, 12000000)});
    CapacityInformationCore capacity(*controllers);
    DvdContentsSizeCalculateVisitor walked(false, &capacity);
    Structure().GetStructDvd()->Accept(walked);
    Structure().GetCutList(0)->Accept(walked);
    // Guards the premise: with the 209715200 bytes that the visitor's total adds to the movies,
    // anything above 4500000000 passes 4700000000, so the contents cannot fit at the full rate.
    ASSERT_GT(walked.GetMovieSize(), 4500000000ull);

    EXPECT_EQ(capacity.GetContentsSize(), kDefaultCapacity);
    // Contents equal to the capacity are not over it; the comparison is strict.
    EXPECT_FALSE(capacity.IsOverCapacity());
    const uint32_t rate = capacity.GetMovieBitRate();
    EXPECT_EQ(rate % 100000, 0u);
    EXPECT_GT(rate, 4000000u);
    EXPECT_LT(rate, 9000000u);
    const uint64_t left = capacity.GetSpaceLeftForMovies();
    // The chosen rate is the highest step that fits: the movies fit in the space left at this
    // rate, but no longer at 100000 bit/s more.
    EXPECT_LE(walked.GetMovieSizeAt(rate, false), left);
    EXPECT_GT(walked.GetMovieSizeAt(rate + 100000, false), left);
    EXPECT_TRUE(capacity.IsBitRateSufficient());

    // Twice as much does not fit even at 4000000 bit/s: the size at that rate is answered.
    AddTitle(
        {Movie(4000000, LVideoFormat::VC_WMV, 12000000), Movie(4000000, LVideoFormat::VC_WMV, 12000000)});
    // The first title is still in the project, so the movies now last 12000 s. At 4000000 bit/s
    // that is at least 6000000000 bytes, well past the capacity.
    EXPECT_GT(capacity.GetContentsSize(), kDefaultCapacity);
    EXPECT_TRUE(capacity.IsOverCapacity());
    EXPECT_FALSE(capacity.IsBitRateSufficient());
}

TEST_F(Project, TheWalkReadsEachMovieOnceWithItsCategory) {
    AddTitle({Movie(60000, LVideoFormat::VC_RAW_DV, 25000000), Movie(0, LVideoFormat::VC_MPEG2_PS, 8000000)});
    CapacityInformationCore capacity(*controllers);
    DvdContentsSizeCalculateVisitor walked(false, &capacity);
    Structure().GetCutList(0)->Accept(walked);
    // The DV movie is capped at 9000000 bit/s; the empty one adds nothing.
    EXPECT_EQ(walked.GetMovieSize(), 70452007u);
    // The total carries a fixed 209715200 bytes on top of the movies, even before any menu is
    // built.
    EXPECT_EQ(walked.GetTotalSize(), 70452007u + 209715200u);
    // Menus are built on demand: the folder menu, a chapter menu for the two cuts, the top menu and a
    // 15 s opening, each 15 s long.
    EXPECT_EQ(walked.GetMenuSize(), 0u);
    walked.BuildMenus(1);
    EXPECT_EQ(walked.GetMenuSize(), 4u * 16075479u);
}

TEST_F(Project, DuringAuthoringTheContentsSizeIsTheOneMeasuredBefore) {
    // The fixture's manager goes first, because the facade below creates its own from the same
    // fakes.
    controllers.reset();
    auto* facade = new DiscFlowKeeper(packages.Factories());
    StateMachine& machine = facade->GetStateMachine();
    machine.WaitUntilIdle();
    ILDvdStructManager& structure = facade->GetDvdStructManager();
    const auto addTitle = [&structure](long long ms) {
        FlowTest::AddTitle(structure, {Movie(ms, LVideoFormat::VC_WMV, 6000000)});
    };
    addTitle(600000);
    ILCapacityInformation& capacity = *facade->GetCapacityInformation();
    const uint64_t before = capacity.GetContentsSize();
    ASSERT_GT(before, 0u);
    // Posted in this order, the three events take the machine to the authoring state. The test
    // waits for it to be idle before reading the state, which the assertion then confirms.
    for (const int32_t id : {102, 113, 200}) {
        machine.Post(id, 0);
    }
    machine.WaitUntilIdle();
    ASSERT_EQ(machine.GetRootStage().GetCurrentState()->GetStateId(), StageCorvanne::kAuthoring);
    // The structure does grow during authoring, but the size answered stays the one measured
    // before it.
    addTitle(600000);
    EXPECT_EQ(capacity.GetContentsSize(), before);
    // This event ends the freeze: the next question measures again and includes the second title.
    machine.Post(204, 0);
    machine.WaitUntilIdle();
    EXPECT_GT(capacity.GetContentsSize(), before);
    facade->Release();
}

TEST(CapacityFacadeTest, TheFacadeHandsOutTheCapacityFigures) {
    // The real structure is not requested here, so the facade works over the structure fake.
    FlowTest::FakePackages packages;
    auto* facade = new DiscFlowKeeper(packages.Factories());
    facade->GetStateMachine().WaitUntilIdle();
    ILCapacityInformation* capacity = facade->GetCapacityInformation();
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->GetDiscCapacity(), kDefaultCapacity);
    EXPECT_FALSE(capacity->IsLargeDisc());
    // The structure fake cannot be walked: the last values stay.
    EXPECT_EQ(capacity->GetContentsSize(), 0u);
    // A rate of 0 is the untouched starting value. It still counts as sufficient, so the flag does
    // not prove that a rate was computed.
    EXPECT_EQ(capacity->GetMovieBitRate(), 0);
    EXPECT_TRUE(capacity->IsBitRateSufficient());
    EXPECT_GT(capacity->GetTotalSpace(), 0u);
    facade->Release();
}

} // namespace
