// The automatic DVD mode driven through the real tree: the devices' readiness, the run from a camcorder
// tape, from an analog source and from collected files, with the capture decision, the cuts, the
// card's stills and the way on to authoring, and with a writer drive on through authoring and burning
// back to the hub; device managers, movie and still managers, the writer, the drive manager and the
// transcoder are fakes that report through real result records from threads of their own.
#include "BurningStateObservable.h"
#include "CapacityInformationCore.h"
#include "DriveControllerWrapper.h"
#include "EasyrunStages.h"
#include "Events.h"
#include "FlowTestSupport.h"
#include "MainStates.h"
#include "PackageFakes.h"
#include "ProgressCombiner.h"
#include "StageCorvanne.h"
#include "StateMachine.h"
#include "WorkflowFixtures.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "CamcorderRecord.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"
#include "CoreKit/LFile.h"
#include "LineInIntake/LLineInIntakeResult.h"
#include "PhotoKeeper/LPhotoKeeperCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LDvdBuringSetting.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTime.h"
#include "os/Clock.h"
#include "os/DiskSpace.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

using FlowTest::MachineHive;

// A movie file of a few bytes in the scratch folder.
LVideoSource File(const std::string& name, long long ms = 600000) {
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    TestSupport::WriteFileBytes(path, "movie bytes");
    LVideoSource movie(LFile(LString(Os::Utf8ToUtf16(path).c_str()), 0), false);
    movie.SetDurationMilliSec(ms);
    return movie;
}

FlowTest::CamcorderRecord ScanResult(uint32_t lengthMs, std::vector<uint32_t> points = {0, 600000}) {
    FlowTest::CamcorderRecord scan(13);
    scan.SetTotalLength(lengthMs);
    scan.SetPoints(std::move(points));
    return scan;
}

struct Automatic : ::testing::Test {
    // The process clock, at a fixed time unless the test moves it.
    FlowTest::HandClock clock;
    FlowTest::FixedSpace space;
    FlowTest::FakePackages packages;
    std::unique_ptr<ControllerManager> controllers;
    // Over the controller manager's combiner and camcorder communicator, as the facade makes it.
    std::unique_ptr<BurningStateObservable> observable;
    FlowTest::RecordingObserver observer;
    std::unique_ptr<StateMachine> machine;
    size_t mark = 0;

    void SetUp() override {
        clock.now = 5000;
        space.freeBytes = 1000000000000ULL;
        Os::SetTestClock(&clock);
        Os::SetTestDiskSpaceProbe(&space);
        LVideoTime::SetVideoSystem(VS_PAL);
        packages.setUpVideo = [](FlowTest::FakeVideoDevices& camcorder) { camcorder.flags = 1; };
    }
    void TearDown() override {
        if (machine) {
            machine->Post(110, 0);
            machine->Join();
            machine.reset();
        }
        observable.reset();
        controllers.reset();
        LEasyrunImportSettings::SetCreatingStillContents(false);
        LDvdBuringSetting::SetBurningOneMoreDiskQuickly(false);
        std::remove(MachineHive().c_str());
        Os::SetTestDiskSpaceProbe(nullptr);
        Os::SetTestClock(nullptr);
    }
    void Start() {
        controllers = std::make_unique<ControllerManager>(packages.Factories());
        observable = std::make_unique<BurningStateObservable>(*controllers);
        observable->addObserver(&observer);
        machine = std::make_unique<StateMachine>(*observable, *controllers);
        machine->WaitUntilIdle();
    }
    void Post(std::initializer_list<int32_t> ids) {
        for (const int32_t id : ids) {
            machine->Post(id, 0);
        }
        machine->WaitUntilIdle();
    }
    void Post(EventCorvanne* event) {
        machine->Post(event);
        machine->WaitUntilIdle();
    }
    void Send(FlowTest::Reporter& reporter, LCommandResult& record) {
        reporter.Send(record);
        machine->WaitUntilIdle();
    }
    int32_t Main() { return machine->GetRootStage().GetCurrentState()->GetStateId(); }
    std::string Sub() {
        auto* main = dynamic_cast<BaseCorvanneMainState*>(machine->GetRootStage().GetCurrentState());
        if (main == nullptr || main->GetSubStage() == nullptr ||
            main->GetSubStage()->GetCurrentState() == nullptr) {
            return {};
        }
        return Os::Utf16ToUtf8(main->GetSubStage()->GetCurrentState()->GetStateName().Text());
    }
    // "id:kind[/error]" of the notifications since the last call.
    Lines Reported() {
        const Lines since = observer.Kinds(mark);
        mark += since.size();
        return since;
    }
    // The fakes' calls since the last call, without the packages' creation.
    Lines Calls() {
        Lines calls;
        for (const std::string& entry : packages.log.Entries()) {
            if (entry.rfind("create ", 0) != 0) {
                calls.push_back(entry);
            }
        }
        packages.log.Clear();
        return calls;
    }
    StageEasyrun& Run() { return machine->GetEasyrunStage(); }
    void ClipsDone(int32_t command) {
        LClipKeeperCommandResult done{LCommandId{command}};
        done.SetResult(COMMAND_RESULT_COMPLETED);
        Send(packages.clips->observers, done);
    }
    void StillsDone() {
        LPhotoKeeperCommandResult done{LCommandId{3001}};
        done.SetResult(COMMAND_RESULT_COMPLETED);
        done.SetProgress(100);
        Send(packages.photos->observers, done);
    }
    // One writer drive, E:, with a blank 4.7 GB DVD-R; the real DVD structure measures the contents.
    void WithWriterDrive() {
        packages.realStructure = true;
        packages.drives.SetDrives({{4, true, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSR), 5540}});
        packages.drives.imageBytes = 2000000000ULL;
    }
    // The writing has ended (1205, 1206) and the user is asked for one more disc; ending the burning
    // returns the run to the hub, which waits with an empty run.
    void EndBurningAtTheHub() {
        EXPECT_EQ(Reported(), (Lines{"1205:2", "1206:2"}));
        EXPECT_EQ(Sub(), "SubStateQueryingToBurnOneMoreDisk");
        machine->EndBurning();
        machine->WaitUntilIdle();
        EXPECT_EQ(Reported(), (Lines{"204:2"}));
        EXPECT_EQ(Main(), StageCorvanne::kEasyrun);
        EXPECT_EQ(Sub(), "SubStateWaitEasyrun");
        EXPECT_EQ(Run().GetMovieCount(), 0u);
    }
    // The writer was given `job` once since the still import, over the size of the measured contents and
    // their movie bit rate, then the arguments `rest`.
    void ExpectWriterJobOnce(const std::string& job, const std::string& rest) {
        CapacityInformationCore capacity(*controllers);
        const std::string call = job + "(" + std::to_string(capacity.GetContentsSize()) + ", " +
                                 std::to_string(capacity.GetMovieBitRate()) + rest + ")";
        EXPECT_EQ(std::count(authoringCalls.begin(), authoringCalls.end(), call), 1)
            << call << " in " << ::testing::PrintToString(authoringCalls);
    }
    FlowTest::FakeBurner& Burner() {
        return static_cast<FlowTest::FakeBurner&>(controllers->GetBurnerKeeper());
    }
    static std::string ImageFolder() {
        return Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()) + "/DVDVolume";
    }
    // A scanned hour of tape captured in two files, cut, its card's three stills imported, and the menus
    // made: the run is in automatic authoring, where the start check is under way.
    void TapeToAuthoring() {
        LEasyrunImportSettings::SetCreatingStillContents(true);
        Start();
        packages.photos->stills = 3;
        Reported();
        Calls();

        Post({500});
        EXPECT_EQ(Sub(), "SubStateScanning");
        EXPECT_EQ(Reported(), (Lines{"418:0"}));
        EXPECT_EQ(Calls(), (Lines{"capture options 2 videodevices", "scan videodevices"}));

        FlowTest::CamcorderRecord scan = ScanResult(3600000);
        Send(packages.videoDevices->observers, scan);
        EXPECT_EQ(Reported(), (Lines{"419:2"}));
        EXPECT_EQ(Run().GetScanLength(), 3600000);
        EXPECT_EQ(Run().GetScanPoints(), 2u);
        EXPECT_EQ(Sub(), "SubStateEasyrunAutoCapturing");
        EXPECT_EQ(Calls(), (Lines{"capture folder videodevices", "capture format 6 0 videodevices",
                                  "start capture videodevices"}));
        // The estimate of what follows the capture went to the capture observer: an hour of tape.
        EXPECT_EQ(Run().GetCamcorderIntakeObserver().GetCaptureEstimate().GetCaptureSeconds(), 3600);
        EXPECT_GT(Run().GetCamcorderIntakeObserver().GetCaptureEstimate().GetEstimateSeconds(), 0);

        // Progress of the capture, then its two files and its end.
        FlowTest::CamcorderRecord progress(19);
        progress.SetCounters(1, 4);
        Send(packages.videoDevices->observers, progress);
        ASSERT_EQ(Reported(), (Lines{"403:1"}));
        EXPECT_EQ(observer.Reports().back().progress, 25);
        for (const char* name : {"tape1.avi", "tape2.avi"}) {
            FlowTest::CamcorderRecord file(11);
            file.SetCapturedSource(File(name));
            Send(packages.videoDevices->observers, file);
        }
        EXPECT_EQ(Run().GetMovieCount(), 2u);
        FlowTest::CamcorderRecord ended(18);
        Send(packages.videoDevices->observers, ended);
        EXPECT_EQ(Calls(),
                  (Lines{"movie folder clips", "cuts with super chapters tape1.avi,tape2.avi clips"}));

        // The cuts are made (with a writer drive, the movie manager has put them into the project as a
        // title of two half hours): on to the card's stills, then the menus and authoring.
        if (packages.realStructure) {
            FlowTest::AddTitle(controllers->GetDvdStructManager(),
                               {FlowTest::Movie(1800000, LVideoFormat::VC_DV_AVI, 25000000),
                                FlowTest::Movie(1800000, LVideoFormat::VC_DV_AVI, 25000000)});
        }
        ClipsDone(2004);
        EXPECT_EQ(Sub(), "SubStateImportingStill");
        EXPECT_EQ(Calls(), (Lines{"import stills from M photos"}));
        StillsDone();
        EXPECT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
        authoringCalls = Calls();
        ASSERT_GE(authoringCalls.size(), 2u);
        EXPECT_EQ(Lines(authoringCalls.begin(), authoringCalls.begin() + 2),
                  (Lines{"rebuild slide shows photos", "generate menu tree styles"}));
    }
    // The fakes' calls from the end of the still import on, as TapeToAuthoring took them.
    Lines authoringCalls;
};

TEST_F(Automatic, TheStartWaitsForTheAnalogDeviceThenReportsReady) {
    Start();
    EXPECT_EQ(Main(), StageCorvanne::kEasyrun);
    EXPECT_EQ(Sub(), "SubStateWaitEasyrun");
    EXPECT_EQ(Reported(), (Lines{"111:2"}));
    EXPECT_FALSE(machine->GetStateFlag());

    LLineInIntakeResult opened(0, ERROR_CODE{});
    Send(packages.analogDevices->observers, opened);
    EXPECT_EQ(Reported(), (Lines{"425:0", "101:2", "210:2"}));
    EXPECT_TRUE(machine->GetStateFlag());
    EXPECT_TRUE(Run().IsAnalogReady());
    EXPECT_TRUE(Run().IsDeviceReady());
    // The ready step runs once.
    Send(packages.analogDevices->observers, opened);
    EXPECT_EQ(Reported(), (Lines{"425:0"}));
}

TEST_F(Automatic, ACamcorderTapeIsScannedCapturedCutAndAuthored) {
    ASSERT_NO_FATAL_FAILURE(TapeToAuthoring());
    // The start check of authoring refreshed the drive (220); without a writer drive it refuses with the
    // medium check's code, which the user can answer.
    EXPECT_EQ(Reported(), (Lines{"220:2", "201:0/120004", "1209:4/120004"}));

    // The user ends; the hub waits again with an empty run.
    Post({1208});
    EXPECT_EQ(Main(), StageCorvanne::kEasyrun);
    EXPECT_EQ(Sub(), "SubStateWaitEasyrun");
    EXPECT_EQ(Run().GetMovieCount(), 0u);

    // The burning road leads home on 204 too.
    Post({200});
    ASSERT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
    Post({1201});
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunBurning);
    Post({204});
    EXPECT_EQ(Main(), StageCorvanne::kEasyrun);
}

TEST_F(Automatic, WithAWriterDriveTheTapeIsAuthoredStraightOntoTheDiscAndTheRunEndsAtTheHub) {
    WithWriterDrive();
    ASSERT_NO_FATAL_FAILURE(TapeToAuthoring());
    // The start check passes; without quick repeat the contents are written straight onto the disc, at the
    // movie bit rate of the capacity figures.
    EXPECT_EQ(Reported(), (Lines{"220:2", "201:0"}));
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
    EXPECT_EQ(Sub(), "SubStateCreatingDvd");
    ExpectWriterJobOnce("Burn", ", false, \"Reelcraft\", false");
    EXPECT_EQ(controllers->GetDriveControllerWrapper().GetDriveControlMode(),
              DriveControllerWrapper::AuthoringEngine);

    packages.writer->SendJob(8005, COMMAND_RESULT_PROGRESS, 3, 45);
    machine->WaitUntilIdle();
    ASSERT_EQ(Reported(), (Lines{"203:1"}));
    EXPECT_EQ(observer.Reports().back().step, 7);
    EXPECT_EQ(observer.Reports().back().command, 1);

    packages.writer->SendJob(8006, COMMAND_RESULT_COMPLETED, 18);
    machine->WaitUntilIdle();
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
    EXPECT_EQ(controllers->GetDriveControllerWrapper().GetDriveControlMode(),
              DriveControllerWrapper::DriveController);
    EndBurningAtTheHub();
}

TEST_F(Automatic, WithAWriterDriveAndQuickRepeatTheTapeIsBuiltIntoAnImageAndBurnedFromIt) {
    WithWriterDrive();
    LDvdBuringSetting::SetBurningOneMoreDiskQuickly(true);
    ASSERT_NO_FATAL_FAILURE(TapeToAuthoring());
    EXPECT_EQ(Reported(), (Lines{"220:2", "201:0"}));
    EXPECT_EQ(Sub(), "SubStateBuildingImage");
    ExpectWriterJobOnce("BuildDvdImage", ", false");
    EXPECT_EQ(controllers->GetProgressCombiner()[6], 121) << "120001 ms to write, in seconds";

    // The image is built: the root goes on to burning, whose start check measures the image and the disc.
    std::filesystem::create_directories(ImageFolder() + "/VIDEO_TS");
    packages.writer->SendJob(8006, COMMAND_RESULT_COMPLETED, 11);
    machine->WaitUntilIdle();
    EXPECT_EQ(Reported(), (Lines{"210:2"}));
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunBurning);
    EXPECT_EQ(Sub(), "SubStateBurningImage");
    EXPECT_EQ(packages.drives.calls.With("write "),
              (Lines{"write 4 format 1 " + ImageFolder() + " as REELCRAFT"})); // no disc title

    Burner().SendWrite(COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_WRITING, 40);
    machine->WaitUntilIdle();
    ASSERT_EQ(Reported(), (Lines{"1203:1"}));
    EXPECT_EQ(observer.Reports().back().step, 21);
    Burner().SendWrite(COMMAND_RESULT_COMPLETED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 100);
    machine->WaitUntilIdle();
    EndBurningAtTheHub();
    EXPECT_FALSE(std::filesystem::exists(ImageFolder())) << "the image folder goes with the burning";
}

TEST_F(Automatic, ATapeLongerThanTwoHoursAndAHalfIsRefused) {
    Start();
    Reported();
    Post({500});
    FlowTest::CamcorderRecord tooLong = ScanResult(7500001);
    Send(packages.videoDevices->observers, tooLong);
    EXPECT_EQ(Reported(), (Lines{"418:0", "419:2", "107:4/120011"}));
    EXPECT_EQ(Sub(), "SubStateWaitEasyrun");

    Post({500});
    FlowTest::CamcorderRecord longest = ScanResult(7500000);
    Send(packages.videoDevices->observers, longest);
    EXPECT_EQ(Reported(), (Lines{"418:0", "419:2"}));
    EXPECT_EQ(Sub(), "SubStateEasyrunAutoCapturing");
}

TEST_F(Automatic, TheCaptureTypeFollowsTheWorkSpaceAndTheBatchSetting) {
    Start();
    Reported();
    // Too little work space: refused with the space the conversion needs.
    space.freeBytes = 2000000000ULL;
    Post({500});
    FlowTest::CamcorderRecord scan = ScanResult(3600000);
    Send(packages.videoDevices->observers, scan);
    EXPECT_EQ(Reported(), (Lines{"418:0", "419:2", "107:4/120001"}));
    const int64_t needed = observer.Reports().back().size;
    EXPECT_GT(needed, 2000000000LL);
    EXPECT_EQ(Sub(), "SubStateWaitEasyrun");

    // Room for the conversion but not for the DV files: batch capture.
    space.freeBytes = static_cast<uint64_t>(needed);
    Post({500});
    Send(packages.videoDevices->observers, scan);
    EXPECT_EQ(Reported(), (Lines{"418:0", "419:2"}));
    EXPECT_EQ(Sub(), "SubStateEasyrunBatchCapturing");
    Post({107});

    // Room for everything: convert; unless batch capture is forced and the device can do it.
    space.freeBytes = 1000000000000ULL;
    Post({500});
    Send(packages.videoDevices->observers, scan);
    EXPECT_EQ(Sub(), "SubStateEasyrunAutoCapturing");
    Post({107});
    TestSupport::WriteFileBytes(
        MachineHive(), "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake]\n"
                       "\"AlwaysBatchCapture\"=dword:00000001\n\n");
    packages.videoDevices->flags = 1 | 8;
    Calls();
    Post({500});
    Send(packages.videoDevices->observers, scan);
    EXPECT_EQ(Sub(), "SubStateEasyrunBatchCapturing");
    const Lines calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "batch capture 900 videodevices"), calls.end());
}

TEST_F(Automatic, TheCardsStillsAreImportedUpToFourHundredNinetyFive) {
    LEasyrunImportSettings::SetCreatingStillContents(true);
    Start();
    struct Case {
        int stills;
        Lines reported;
        const char* sub;
    };
    const Case cases[] = {
        {496, {"107:4/120012"}, "SubStateWaitEasyrun"},
        {0, {"107:4/120013"}, "SubStateWaitEasyrun"},
        {495, {}, "SubStateImportingStill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stills);
        packages.photos->stills = c.stills;
        Reported();
        Post({503});
        EXPECT_EQ(Reported(), c.reported);
        EXPECT_EQ(Sub(), c.sub);
    }
    EXPECT_EQ(Calls().back(), "import stills from M photos");
    StillsDone();
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
}

TEST_F(Automatic, AnAnalogRecordingIsEstimatedRecordedAndCut) {
    Start();
    Reported();
    Calls();
    auto* start = new EventCapturing(501, 4, 0);
    start->SetLength(3600000);
    Post(start);
    EXPECT_EQ(Sub(), "SubStateEasyrunLineInIntake");
    EXPECT_EQ(Calls(), (Lines{"check reservation 60 analogdevices", "record 60 analogdevices"}));
    // The capture observer knows the hour and what follows it: 480 + 732 + 600 seconds of conversion,
    // corrected for this machine, and no writing time without a writer drive.
    unsigned expected = 480 + 732 + 600;
    LConvertTimeEstimateUtility::CompensateTime(expected);
    EXPECT_EQ(Run().GetLineInIntakeObserver().GetCaptureEstimate().GetCaptureSeconds(), 3600);
    EXPECT_EQ(Run().GetLineInIntakeObserver().GetCaptureEstimate().GetEstimateSeconds(),
              static_cast<int32_t>(expected));
    EXPECT_EQ(Run().GetBytesNeeded(), 3600ULL * (6000000 + 256000) / 8 + 200000000ULL);

    LLineInIntakeResult progress(5, ERROR_CODE{});
    progress.SetProgress(50);
    Send(packages.analogDevices->observers, progress);
    EXPECT_EQ(Reported(), (Lines{"426:1"}));
    EXPECT_EQ(observer.Reports().back().remaining, static_cast<int>(expected) + 1800);

    packages.analogDevices->recorded = [](LVideoSource& movie) { movie = File("line.mpg", 3600000); };
    LLineInIntakeResult ended(4, ERROR_CODE{});
    Send(packages.analogDevices->observers, ended);
    EXPECT_EQ(Sub(), "SubStateEasyrunCreatingCutsFromAnalog");
    EXPECT_EQ(Calls(), (Lines{"forget captured file analogdevices", "stop reservation watch analogdevices",
                              "movie folder clips", "cuts and divide line.mpg clips"}));
    // Still contents are off: on through the menus to authoring.
    ClipsDone(2001);
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
}

TEST_F(Automatic, AnAnalogRecordingWithoutWorkSpaceIsRefused) {
    Start();
    Reported();
    space.freeBytes = 1000;
    const FlowTest::LogTail tail;
    auto* start = new EventCapturing(501, 4, 0);
    start->SetLength(3600000);
    Post(start);
    EXPECT_EQ(Reported(), (Lines{"107:4/6"}));
    EXPECT_EQ(Sub(), "SubStateWaitEasyrun");
    const uint64_t needed = (3600ULL * (6000000 + 256000) / 8 + 100000000ULL) * 2;
    EXPECT_EQ(tail.Lines("No enough capacity"),
              (Lines{"No enough capacity to burn DVD with analog capture.(" + std::to_string(needed) +
                     "bytes needed)"}));
}

TEST_F(Automatic, CollectedFilesAreConvertedOrCutAndGoOnToAuthoring) {
    Start();
    Reported();
    packages.clips->accepts = [](const LVideoSource& movie) {
        const LString name = movie.GetSourceFile().GetFileName();
        return name != LString(u"c.avi") && name != LString(u"a.dvr-ms");
    };
    LVideoSourceList sources;
    for (const char* name : {"a.dvr-ms", "b.mpg", "c.avi"}) {
        sources.AddVideoSource(File(name));
    }
    machine->HandCaptureSources(sources);
    Calls();
    ASSERT_TRUE(machine->StartEasyrunFromSources(false, false));
    machine->WaitUntilIdle();
    EXPECT_EQ(Sub(), "SubStateEasyrunCreatingCuts");
    // Recordings are converted to the full-size MPEG-2 picture of the video system (PAL here).
    EXPECT_EQ(Calls(), (Lines{"convert a.dvr-ms 720x576 normal 8000000 recoder"}));
    // The combiner holds the estimate of the run and of its two conversions.
    const ProgressCombinerWords& words = controllers->GetProgressCombiner();
    EXPECT_GT(words[0], 0);
    EXPECT_EQ(words[2], 2);
    EXPECT_EQ(words[3], 0);

    // The converted recording comes back and is cut; the next movie the movie manager takes as it is.
    auto* converted = new EventImporting(529, 3, 0);
    converted->Movies().AddVideoSource(File("a.mpg"));
    Post(converted);
    EXPECT_EQ(words[3], 1);
    EXPECT_EQ(Calls(), (Lines{"cuts and divide a.mpg clips"}));
    // A conversion's progress reaches the user interface as its share of the whole run.
    machine->Post(new EventCorvanne(527, 50, 6, 0, 3, 0));
    machine->WaitUntilIdle();
    ASSERT_EQ(observer.Reports().back().id, 527);
    const uint32_t q = 50 + (100 - 50) * 50 / 100;
    EXPECT_EQ(static_cast<uint32_t>(observer.Reports().back().progress),
              q * static_cast<uint32_t>(words[1]) / static_cast<uint32_t>(words[0]));
    EXPECT_GT(words[1], 0);
    ClipsDone(2001);
    EXPECT_EQ(Calls(), (Lines{"cuts and divide b.mpg clips"}));
    ClipsDone(2001);
    const Lines calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("convert c.avi 720x576 normal ", 0), 0u) << calls[0];
    auto* second = new EventImporting(529, 3, 0);
    second->Movies().AddVideoSource(File("c.mpg"));
    Post(second);
    ClipsDone(2001);
    EXPECT_EQ(Main(), StageCorvanne::kEasyrunAuthoring);
    const Lines reported = Reported();
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "529:2"), 2);
}

TEST_F(Automatic, CollectedFilesNeedTheirWorkSpace) {
    Start();
    Reported();
    machine->HandCaptureSources(LVideoSourceList(File("a.mpg")));
    space.freeBytes = 6442450944ULL - 1;
    EXPECT_FALSE(machine->StartEasyrunFromSources(false, false));
    machine->WaitUntilIdle();
    EXPECT_EQ(Reported(), (Lines{"107:4/6"}));
    EXPECT_EQ(observer.Seen().back().second, 1);
    EXPECT_EQ(Sub(), "SubStateWaitEasyrun");
    space.freeBytes = 6442450944ULL;
    EXPECT_TRUE(machine->StartEasyrunFromSources(false, false));
    machine->WaitUntilIdle();
    EXPECT_EQ(Sub(), "SubStateEasyrunCreatingCuts");
}

TEST_F(Automatic, TheEditingPagesCaptureIntoTheProjectAndChooseTheAnalogMedium) {
    // The movie page reads the video system of the project's disc.
    packages.realStructure = true;
    Start();
    Reported();
    Calls();
    // Entering the movie page opens the camcorder (found now) and sets it up.
    packages.videoDevices->found = true;
    packages.analogDevices->openCode = 413005;
    Post({102});
    ASSERT_EQ(Sub(), "SubStateEditingMovie");
    EXPECT_EQ(Reported(), (Lines{"405:0"}));
    Lines calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "initialise videodevices"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "preview volume 50 videodevices"), calls.end());

    // A capture started from the camcorder: its files are cut with super chapters when it ends.
    Post(new EventCapturing(401, 3, 0));
    for (const char* name : {"cam1.avi", "cam2.avi"}) {
        FlowTest::CamcorderRecord file(11);
        file.SetCapturedSource(File(name));
        Send(packages.videoDevices->observers, file);
    }
    EXPECT_TRUE(Calls().empty());
    FlowTest::CamcorderRecord ended(18);
    Send(packages.videoDevices->observers, ended);
    EXPECT_EQ(Calls(), (Lines{"cuts with super chapters cam1.avi,cam2.avi clips"}));
    EXPECT_EQ(Reported(), (Lines{"423:0"}));
    // A capture that ended with an error is incomplete.
    FlowTest::CamcorderRecord broken(18);
    broken.SetError(static_cast<ERROR_CODE>(411008));
    Send(packages.videoDevices->observers, broken);
    EXPECT_EQ(Reported(), (Lines{"107:4/411007"}));

    // The analog medium page closes the device and asks; a device that cannot be opened has no medium.
    Post({800});
    ASSERT_EQ(Sub(), "SubStateChoosingMedia");
    EXPECT_EQ(Reported(), (Lines{"801:0"}));
    EXPECT_EQ(Calls(), (Lines{"close analogdevices"}));
    Post({802});
    EXPECT_EQ(Reported(), (Lines{"107:4/413001", "425:0/413005"}));
    Post({102});
    EXPECT_EQ(Sub(), "SubStateEditingMovie");
}

// A stage's rows: from, events, to; with a chooser, `to` is its first target and `otherwise` its second.
struct StageRow {
    int32_t from;
    std::vector<int32_t> events;
    int32_t to;
    int32_t otherwise = -1;
};

void ExpectTable(BaseCorvanneStage& stage, const std::vector<StageRow>& rows,
                 const std::vector<int32_t>& states, int32_t initial) {
    std::map<int32_t, std::set<int32_t>> listed;
    for (const StageRow& row : rows) {
        for (const int32_t event : row.events) {
            SCOPED_TRACE(std::to_string(row.from) + " " + std::to_string(event));
            ASSERT_NE(stage.FindState(row.from), nullptr);
            const TransitionRow* found = stage.FindState(row.from)->FindTransition(event);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->whenChosen, stage.FindState(row.to));
            if (row.otherwise >= 0) {
                EXPECT_NE(found->chooser, nullptr);
                EXPECT_EQ(found->otherwise, stage.FindState(row.otherwise));
            }
            listed[row.from].insert(event);
        }
    }
    for (const int32_t id : states) {
        SCOPED_TRACE(id);
        ASSERT_NE(stage.FindState(id), nullptr);
        for (int32_t event = 100; event < 1300; ++event) {
            if (listed[id].count(event) == 0) {
                EXPECT_EQ(stage.FindState(id)->FindTransition(event), nullptr) << event;
            }
        }
    }
    EXPECT_EQ(stage.GetCurrentState() != nullptr ? stage.GetCurrentState()->GetStateId() : -1, initial);
}

BaseCorvanneStage& SubStageOf(StageCorvanne& root, int32_t mainState) {
    return *static_cast<BaseCorvanneMainState*>(root.FindState(mainState))->GetSubStage();
}

TEST(EasyrunTablesTest, EveryAutomaticStageHasItsRows) {
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    EventHandler handler;
    StageCorvanne root(controllers, handler);
    {
        SCOPED_TRACE("StageEasyrun");
        std::vector<StageRow> rows = {
            {400, {502}, 403},       {400, {500}, 401},      {400, {501}, 405}, {400, {503}, 413},
            {400, {105}, 415},       {415, {101, 107}, 400}, {401, {419}, 406}, {406, {510}, 407},
            {406, {512}, 408},       {406, {511}, 409},      {403, {504}, 404}, {405, {428}, 412},
            {404, {508}, 414},       {407, {508}, 413},      {408, {508}, 413}, {412, {508}, 413},
            {409, {415}, 410},       {410, {507}, 409},      {409, {508}, 413}, {413, {509}, 414},
            {414, {204, 1107}, 400},
        };
        for (const int32_t id : {401, 403, 404, 405, 406, 407, 408, 409, 410, 412, 413, 414}) {
            rows.push_back({id, {107, 109}, 400});
        }
        ExpectTable(SubStageOf(root, StageCorvanne::kEasyrun), rows,
                    {400, 401, 403, 404, 405, 406, 407, 408, 409, 410, 412, 413, 414, 415}, 400);
    }
    {
        SCOPED_TRACE("StageEasyrunAuthoring");
        ExpectTable(SubStageOf(root, StageCorvanne::kEasyrunAuthoring),
                    {{100, {200, 208}, 101},
                     {100, {1206}, 803},
                     {101, {202}, 103, 102},
                     {101, {1209, 107, 109}, 100},
                     {102, {1206}, 803},
                     {102, {109, 107, 106}, 100},
                     {103, {1201, 109, 107, 106}, 100},
                     {803, {200}, 101},
                     {803, {204, 109, 107}, 100}},
                    {100, 101, 102, 103, 803}, 100);
    }
    {
        SCOPED_TRACE("StageEasyrunDVDdashVR");
        ExpectTable(SubStageOf(root, StageCorvanne::kEasyrunDvdVr),
                    {{500, {900}, 502},
                     {500, {901}, 504},
                     {500, {902}, 505},
                     {502, {419}, 503},
                     {500, {1205, 107, 110}, 500},
                     {500, {1206}, 803},
                     {503, {1206}, 803},
                     {504, {1206}, 803},
                     {505, {1206}, 803},
                     {803, {902}, 505},
                     {803, {204, 109, 107}, 500},
                     {502, {107, 110, 109}, 500},
                     {503, {107, 110, 109}, 500},
                     {504, {107, 110, 109}, 500},
                     {505, {107, 110, 109}, 500}},
                    {500, 502, 503, 504, 505, 803}, 500);
    }
    {
        SCOPED_TRACE("StageHDVDataEasyrun");
        ExpectTable(SubStageOf(root, StageCorvanne::kHdDataEasyrun),
                    {{600, {1000}, 601},
                     {601, {419}, 602},
                     {601, {107, 109}, 603},
                     {602, {508, 107, 109}, 603},
                     {603, {1002, 1100}, 600}},
                    {600, 601, 602, 603}, 600);
    }
    {
        SCOPED_TRACE("StageHDVDataEasyrunBurning");
        ExpectTable(SubStageOf(root, StageCorvanne::kHdDataEasyrunBurning),
                    {{700, {1100}, 701},
                     {700, {1108}, 704},
                     {700, {107, 109}, 703},
                     {704, {1109}, 701, 700},
                     {704, {107, 109}, 703},
                     {701, {1101, 1103, 1104}, 702},
                     {701, {107, 109}, 703},
                     {702, {1105}, 701},
                     {702, {1106, 107, 109, 106}, 703},
                     {703, {1107}, 700}},
                    {700, 701, 702, 703, 704}, 700);
    }
}

TEST(CombinerTest, TheAuthoringShareIsTakenFromTheLargestRemainingTime) {
    ProgressCombinerWords words{};
    ProgressCombiner combiner(words);
    combiner.SetWriteTime(600);
    EventCorvanne first(203, 50, 7, 1800, 1, 0);
    combiner.AdjustProgress(first);
    EXPECT_EQ(words[5], 75);
    EXPECT_EQ(first.GetRemainingSeconds(), 2400);
    EXPECT_EQ(first.GetProgress(), 37);
    // A later, smaller remaining time keeps the share.
    EventCorvanne later(203, 80, 7, 600, 1, 0);
    combiner.AdjustProgress(later);
    EXPECT_EQ(words[5], 75);
    EXPECT_EQ(later.GetProgress(), 60);
    EXPECT_EQ(later.GetRemainingSeconds(), 1200);
    // With conversions planned, authoring and writing share what the conversions leave: s0 = 25.
    combiner.SetTotalEstimate(4800);
    combiner.StartConversions(1200, 2);
    EventCorvanne authoring(203, 80, 7, 600, 1, 0);
    combiner.AdjustProgress(authoring);
    EXPECT_EQ(authoring.GetProgress(), 25 + 75 * 60 / 100);
    EventCorvanne writing(1203, 40, 21, 10, 1, 0);
    combiner.AdjustProgress(writing);
    EXPECT_EQ(writing.GetProgress(), 25 + 75 * 85 / 100);
    EXPECT_EQ(writing.GetRemainingSeconds(), 10);
}

} // namespace
