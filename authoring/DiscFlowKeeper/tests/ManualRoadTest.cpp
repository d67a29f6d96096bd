// The road of one manual burn through the facade and the real state tree: the writer sub-facade starts
// authoring, the start check measures the real DVD structure, the writer, the drive manager and the
// previewer report through the root's and the sub-states' observers from threads of their own, and
// the user interface is told each step. One writer drive, E:, holds a blank 4.7 GB DVD-R.
#include "CapacityInformationCore.h"
#include "DiscFlowKeeper.h"
#include "DriveControllerWrapper.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"
#include "StageCorvanne.h"
#include "WorkflowFixtures.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "DiscRehearsal/LDvdPreviewCommandResult.h"
#include "DiscRehearsal/LPreviewPlayerCommandResult.h"
#include "DiscScribe/LDiscScribeCommandResult.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using FlowTest::Movie;
using Lines = std::vector<std::string>;
using Drive = LBurnerKeeperCommandResult;

using FlowTest::E;

// Runs the facade over package fakes but with a real DVD structure, so sizes and bit rates are
// computed and not scripted. A test calls the facade or sends a package report, waits with
// `Idle()`, then reads the states, the notifications and the call logs. The fakes, the disk space
// probe and the observer are members and outlive the facade, which `TearDown` releases.
struct ManualRoad : ::testing::Test {
    FlowTest::FakePackages packages;
    FlowTest::FixedSpace space;
    FlowTest::RecordingObserver ui;
    DiscFlowKeeper* facade = nullptr;

    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_PAL);
        // 100 GB, so that space is no obstacle unless a test lowers it.
        space.freeBytes = 100000000000ull;
        Os::SetTestDiskSpaceProbe(&space);
        // The packages are scripted before the facade is built from their factories, so its first
        // look already finds the drive and the real structure.
        packages.realStructure = true;
        packages.drives.SetDrives({{E, true, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSR), 5540}});
        packages.drives.imageBytes = 2000000000ull;
        facade = new DiscFlowKeeper(packages.Factories());
        facade->AddObserver(&ui);
        Idle();
    }
    void TearDown() override {
        // The facade goes first, while the disk space probe it may still ask is in place.
        facade->Release();
        Os::SetTestDiskSpaceProbe(nullptr);
        // A static setting that the image test switches on; left on, it would change the tests
        // after it.
        LDvdBuringSetting::SetBurningOneMoreDiskQuickly(false);
    }

    // Facade calls and package reports are worked off by the state machine. States and
    // notifications may be read only after this wait.
    void Idle() { facade->GetStateMachine().WaitUntilIdle(); }
    // A title of `movies`, then editing left for waiting to author.
    void PrepareTitle(std::initializer_list<std::shared_ptr<FlowTest::Video>> movies) {
        // The title has to exist before authoring is prepared. Clearing the observer at the end
        // lets each test count its notifications from zero.
        FlowTest::AddTitle(facade->GetDvdStructManager(), movies);
        facade->StartEditingMovie();
        facade->PrepareAuthoring();
        Idle();
        ASSERT_EQ(MainState(), "MainStateWaitingToAuthor");
        ui.Clear();
    }
    StageCorvanne& Root() { return facade->GetStateMachine().GetRootStage(); }
    std::string MainState() { return Os::Utf16ToUtf8(Root().GetCurrentState()->GetStateName().Text()); }
    // Empty when the current main state has no stage below it, so a test may compare the result
    // without checking first.
    std::string SubState() {
        auto* main = dynamic_cast<BaseCorvanneMainState*>(Root().GetCurrentState());
        if (main == nullptr || main->GetSubStage() == nullptr) {
            return {};
        }
        return Os::Utf16ToUtf8(main->GetSubStage()->GetCurrentState()->GetStateName().Text());
    }
    // "id:kind" of every notification since the last call.
    Lines Reported() {
        Lines kinds = ui.Kinds();
        ui.Clear();
        return kinds;
    }
    // Sends one writer report and waits until the workflow has dealt with it, so the caller can
    // check the outcome at once.
    void SendWriter(int command, LCommandResultId kind, int status, int progress = 0) {
        packages.writer->SendJob(command, kind, status, progress);
        Idle();
    }
    // The last of `count` notifications since the last clear told that `command` failed with `error`
    // as event `id`; clears them.
    void ExpectFailureLast(size_t count, int id, int error, int command) {
        // The reports are copied before the observer is cleared. The count is an ASSERT because
        // `back()` on an empty list is undefined.
        const auto reports = ui.Reports();
        ui.Clear();
        ASSERT_EQ(reports.size(), count);
        EXPECT_EQ(reports.back().id, id);
        EXPECT_EQ(reports.back().kind, 4);
        EXPECT_EQ(reports.back().error, error);
        EXPECT_EQ(reports.back().command, command);
    }
    void SendDrive(LCommandResultId kind, Drive::DriveProgressStatus status, int progress) {
        // The cast holds because the burner keeper was made by the factories of the fake packages.
        static_cast<FlowTest::FakeBurner&>(facade->GetControllerManager().GetBurnerKeeper())
            .SendWrite(kind, status, progress);
        Idle();
    }
    std::string ImageFolder() {
        return Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()) + "/DVDVolume";
    }
    // Spells the log entry of a burn exactly as the fake writer records it, so one comparison
    // checks all the arguments. Size and rate come first, then the overwrite flag, the name and
    // the fit flag.
    static std::string BurnCall(uint64_t size, uint32_t rate, bool overwrite, bool fit) {
        return "Burn(" + std::to_string(size) + ", " + std::to_string(rate) + ", " + (overwrite ? "true" : "false") +
               ", \"Reelcraft\", " + (fit ? "true" : "false") + ")";
    }
};

TEST_F(ManualRoad, StraightToDisc) {
    PrepareTitle({Movie(600000, LVideoFormat::VC_WMV, 6000000)});
    // Size and rate are computed from the facade's own controllers before the burn. The test
    // therefore checks that these figures reach the writer, not what they are.
    CapacityInformationCore capacity(facade->GetControllerManager());
    const uint64_t size = capacity.GetContentsSize();
    const uint32_t rate = capacity.GetMovieBitRate();
    ASSERT_GT(size, 0u);
    const FlowTest::LogTail log;

    facade->GetDiscScribe()->StartAuthoring(false, false);
    Idle();
    // The start check completes (210) before authoring is reported as started (201).
    EXPECT_EQ(Reported(), (Lines{"210:2", "201:0"}));
    EXPECT_EQ(packages.log.With("Burn("), (Lines{BurnCall(size, rate, false, false)}));
    EXPECT_EQ(MainState(), "MainStateAuthoring");
    EXPECT_EQ(SubState(), "SubStateCreatingDvd");
    EXPECT_EQ(log.Lines("\t Drive Letter"), (Lines{"\t Drive Letter: \"E:\""})) << "the writing drive is logged";
    // While the writer works, the authoring engine controls the drive. Control returns to the
    // drive controller when the disc is finished, which is checked again below.
    EXPECT_EQ(facade->GetControllerManager().GetDriveControllerWrapper().GetDriveControlMode(),
              DriveControllerWrapper::AuthoringEngine);

    SendWriter(8005, COMMAND_RESULT_PROGRESS, 3, 45);
    const auto progress = ui.Reports();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].id, 203);
    EXPECT_EQ(progress[0].kind, 1);
    EXPECT_EQ(progress[0].step, 7);
    EXPECT_EQ(progress[0].command, 1);
    ui.Clear();

    // The completed disc does not end authoring. The workflow waits in the query for another disc
    // until `EndBurning` is called, and 204 is reported after that.
    SendWriter(8006, COMMAND_RESULT_COMPLETED, 18);
    EXPECT_EQ(Reported(), (Lines{"1205:2", "1206:2"}));
    EXPECT_EQ(SubState(), "SubStateQueryingToBurnOneMoreDisk");
    EXPECT_EQ(facade->GetControllerManager().GetDriveControllerWrapper().GetDriveControlMode(),
              DriveControllerWrapper::DriveController);

    facade->EndBurning();
    Idle();
    EXPECT_EQ(Reported(), (Lines{"204:2"}));
    EXPECT_EQ(MainState(), "MainStateWaitingToAuthor");
}

TEST_F(ManualRoad, AnImageIsBuiltThenWrittenAndOneMoreDiscComesFromTheSameImage) {
    PrepareTitle({Movie(600000, LVideoFormat::VC_WMV, 6000000)});
    CapacityInformationCore capacity(facade->GetControllerManager());
    const uint64_t size = capacity.GetContentsSize();
    const uint32_t rate = capacity.GetMovieBitRate();
    // Quick repeat, and just more room than the image needs.
    LDvdBuringSetting::SetBurningOneMoreDiskQuickly(true);
    // One byte more than the 6000000000 bytes of work space and the contents together.
    space.freeBytes = 6000000000ull + size + 1;
    // Plants a file of an earlier image, to show that starting a new build does not delete it.
    std::filesystem::create_directories(ImageFolder() + "/VIDEO_TS");
    std::ofstream(ImageFolder() + "/VIDEO_TS/VTS_01_1.VOB") << "old";

    facade->GetDiscScribe()->StartAuthoring(true, false);
    Idle();
    EXPECT_EQ(Reported(), (Lines{"210:2", "201:0"}));
    EXPECT_TRUE(std::filesystem::exists(ImageFolder() + "/VIDEO_TS/VTS_01_1.VOB"))
        << "the earlier image stays until the writer swaps the new one in whole";
    EXPECT_EQ(packages.log.With("BuildDvdImage("),
              (Lines{"BuildDvdImage(" + std::to_string(size) + ", " + std::to_string(rate) + ", false)"}));
    EXPECT_EQ(SubState(), "SubStateBuildingImage");
    // 120001 ms is just over 120 seconds, and the odd millisecond counts as a whole one: 121.
    EXPECT_EQ(facade->GetControllerManager().GetProgressCombiner()[6], 121) << "120001 ms to write, in seconds";

    // The writer has built the image: the root goes on to burning, which checks the image and the disc.
    std::filesystem::create_directories(ImageFolder() + "/VIDEO_TS");
    // Completion of the image build carries status 11, where the direct burn ended with 18. It
    // moves the root from authoring on to burning without a call from the user.
    SendWriter(8006, COMMAND_RESULT_COMPLETED, 11);
    EXPECT_EQ(Reported(), (Lines{"210:2"})) << "1201 and 1202 reach no observer";
    EXPECT_EQ(MainState(), "MainStateBurning");
    EXPECT_EQ(SubState(), "SubStateBurningImage");

    // Both rounds write the same image. The first is followed by another start, the second by
    // `EndBurning`.
    for (int disc = 1; disc <= 2; ++disc) {
        SCOPED_TRACE(disc);
        // The step expected for each drive status. Preparing and writing share step 21, so the
        // user interface sees no change between them.
        const struct {
            Drive::DriveProgressStatus status;
            int step;
        } steps[] = {{Drive::DRIVE_PROGRESS_FORMATTING, 20},
                     {Drive::DRIVE_PROGRESS_PREPARING, 21},
                     {Drive::DRIVE_PROGRESS_WRITING, 21},
                     {Drive::DRIVE_PROGRESS_CLOSING, 22}};
        for (const auto& step : steps) {
            SendDrive(COMMAND_RESULT_PROGRESS, step.status, 50);
            const auto reports = ui.Reports();
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].id, 1203);
            EXPECT_EQ(reports[0].kind, 1);
            EXPECT_EQ(reports[0].step, step.step);
            ui.Clear();
        }
        SendDrive(COMMAND_RESULT_COMPLETED, Drive::DRIVE_PROGRESS_NONE, 100);
        EXPECT_EQ(Reported(), (Lines{"1205:2", "1206:2"}));
        EXPECT_EQ(SubState(), "SubStateQueryingToBurnOneMoreDisk");
        if (disc == 1) {
            // One more: the start and the disc are checked again, and the same image is written.
            facade->GetDiscScribe()->StartAuthoring(true, false);
            Idle();
            // Three notifications instead of two: the start check, the start, and then the check
            // of image and disc that precedes the writing.
            EXPECT_EQ(Reported(), (Lines{"210:2", "201:0", "210:2"}));
            EXPECT_EQ(SubState(), "SubStateBurningImage");
        }
    }
    facade->EndBurning();
    Idle();
    EXPECT_EQ(Reported(), (Lines{"204:2"}));
    EXPECT_EQ(MainState(), "MainStateWaitingToAuthor");
    // The folder can't go any earlier, since the query for another disc may lead to a further
    // write from it.
    EXPECT_FALSE(std::filesystem::exists(ImageFolder())) << "the image folder goes with the burning";
    EXPECT_EQ(packages.log.With("BuildDvdImage(").size(), 1u);
    Lines writes;
    for (const std::string& call : packages.drives.calls.With("write ")) {
        writes.push_back(call);
    }
    // Two writes against the single build above: the second disc was not authored anew.
    ASSERT_EQ(writes.size(), 2u);
    for (const std::string& call : writes) {
        EXPECT_EQ(call, "write 4 format 1 " + ImageFolder() + " as REELCRAFT"); // the project has no title
    }
    // Nothing stays registered with the burner keeper once burning is over.
    EXPECT_EQ(static_cast<FlowTest::FakeBurner&>(facade->GetControllerManager().GetBurnerKeeper())
                  .observers.countObservers(),
              0u);
}

TEST_F(ManualRoad, ContentsThatFitOnlyWhenFittedAreAuthoredOnceTheUserAgrees) {
    // Two 40-minute MPEG-2 movies at 8 Mbit/s keep their rate unless everything is converted: over the
    // disc as they are, within it converted at a lower rate.
    PrepareTitle({Movie(2400000, LVideoFormat::VC_MPEG2_PS, 8000000), Movie(2400000, LVideoFormat::VC_MPEG2_PS, 8000000)});
    CapacityInformationCore capacity(facade->GetControllerManager());
    // At 8000000 bit/s, 2400 seconds of video take 2400000000 bytes. Two such movies need
    // 4800000000, more than the 4700000000 of the disc even before sound is added.
    ASSERT_TRUE(capacity.IsOverCapacity());
    ASSERT_TRUE(capacity.IsBitRateSufficient());
    const uint32_t fittedRate = capacity.GetMovieBitRateConvertingAll();

    facade->GetDiscScribe()->StartAuthoring(false, false);
    Idle();
    // The refusal is the last of three notifications. The workflow stays in authoring, in a
    // waiting sub-state, so the user can answer by starting again with the fit flag set.
    ExpectFailureLast(3, 1209, 120002, 1);
    EXPECT_EQ(MainState(), "MainStateAuthoring");
    EXPECT_EQ(SubState(), "SubStateWaitAuthoring");
    EXPECT_TRUE(packages.log.With("Burn(").empty());

    facade->GetDiscScribe()->StartAuthoring(false, true);
    Idle();
    EXPECT_EQ(Reported(), (Lines{"210:2", "201:0"}));
    // The fitted burn is given the full disc capacity as its size and the lower rate for
    // converting everything, not the measured size of the contents.
    EXPECT_EQ(packages.log.With("Burn("), (Lines{BurnCall(4700000000ull, fittedRate, false, true)}));
}

TEST_F(ManualRoad, ThePreviewNeedsItsWorkSpaceAndEndsWhenThePreviewerSaysSo) {
    PrepareTitle({Movie(600000, LVideoFormat::VC_WMV, 6000000)});
    // One byte below the work space a preview needs. The preview is refused with a single
    // notification and the state does not change.
    space.freeBytes = 5999999999ull;
    facade->GetPreviewer()->StartPreview();
    Idle();
    ExpectFailureLast(1, 107, 120001, 2);
    EXPECT_EQ(MainState(), "MainStateWaitingToAuthor");
    EXPECT_TRUE(packages.log.With("quick preview").empty());

    // Exactly the limit is enough.
    space.freeBytes = 6000000000ull;
    const uint32_t rate = CapacityInformationCore(facade->GetControllerManager()).GetMovieBitRate();
    facade->GetPreviewer()->StartPreview();
    Idle();
    EXPECT_EQ(packages.log.With("quick preview"), (Lines{"quick preview " + std::to_string(rate)}));
    // The preview counts as running once the previewer reports completion of its preparation. That
    // report leads to 302 and to the previewing sub-state.
    LDvdPreviewCommandResult ready{static_cast<LCommandId>(7000)};
    ready.SetResult(COMMAND_RESULT_COMPLETED);
    packages.preview->observers.Send(ready);
    Idle();
    EXPECT_EQ(Reported(), (Lines{"302:2"}));
    EXPECT_EQ(SubState(), "SubStatePreviewing");

    // The user stops it; the previewer's aborted report ends the preview, back to editing.
    EXPECT_TRUE(facade->GetPreviewer()->StopPreview());
    Idle();
    // Stopping is a request. The workflow stays in an aborting sub-state until the previewer's own
    // aborted report arrives, and only then leaves the preview.
    EXPECT_EQ(SubState(), "SubStatePreviewAbortingToEdit");
    EXPECT_EQ(packages.log.With("abort preview").size(), 1u);
    LDvdPreviewCommandResult stopped{static_cast<LCommandId>(7000)};
    stopped.SetResult(COMMAND_RESULT_ABORTED);
    packages.preview->observers.Send(stopped);
    Idle();
    EXPECT_EQ(Reported(), (Lines{"305:3"}));
    // A stop by the user leads back to editing, so authoring has to be prepared again before the
    // next preview.
    EXPECT_EQ(MainState(), "MainStateEditing");

    // A failure of the player ends the preview too.
    facade->PrepareAuthoring();
    facade->GetPreviewer()->StartPreview();
    Idle();
    // Drops the notifications of the restart, so that the failure below is the one that is
    // counted.
    ui.Clear();
    LPreviewPlayerCommandResult refusedButton;
    refusedButton.SetCommandId(static_cast<LCommandId>(PREVIEW_PLAYER_COMMAND_BUTTON));
    refusedButton.SetResult(COMMAND_RESULT_FAILED);
    refusedButton.SetError(static_cast<ERROR_CODE>(PREVIEW_PLAYER_ERROR_BUTTON));
    packages.preview->player.observers.Send(refusedButton);
    Idle();
    ExpectFailureLast(1, 107, PREVIEW_PLAYER_ERROR_BUTTON, 2);
    // After a failure the workflow returns to waiting to author, unlike after the user's stop,
    // which went to editing.
    EXPECT_EQ(MainState(), "MainStateWaitingToAuthor");
}

} // namespace
