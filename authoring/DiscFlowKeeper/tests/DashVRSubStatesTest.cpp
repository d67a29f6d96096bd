// The DVD-VR leaves on their own, in a stage that offers what they need: the camcorder and analog
// recordings straight onto the disc (space check, writer and capture starts, the capture events that
// feed the writer, aborts and capture errors) and the writing of earlier files.
#include "DashVRSubStates.h"
#include "DriveControllerWrapper.h"
#include "DvdContentsSizeCalculateVisitor.h"
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "PackageObservers.h"
#include "SubStageRig.h"
#include "VRWriterManager.h"

#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;
using Mode = DriveControllerWrapper::DriveControlMode;

// Stands in for the real stage: it answers the leaves' requests and keeps the values they report,
// so that the tests can read them afterwards.
struct VRStage final : BaseCorvanneStage, DashVRStageServices {
    // The observer gets the same sink as the stage, so the writer's reports and the stage's own
    // events take one path.
    VRStage(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
        : BaseCorvanneStage(owner, controllers, sink), observer(sink) {}
    RecDiscScribeObserver& GetRecDiscScribeObserver() override { return observer; }
    void SetCamcorderCaptureEstimate(int32_t capture, int32_t estimate) override {
        camcorderEstimate = {capture, estimate};
    }
    void SetAnalogCaptureEstimate(int32_t capture, int32_t estimate) override {
        analogEstimate = {capture, estimate};
    }
    void SetRecordingPoints(uint32_t count, std::vector<int32_t> list) override {
        pointCount = count;
        points = std::move(list);
    }
    bool GetScanFlag() const override { return scan; }
    RecDiscScribeObserver observer;
    bool scan = true;
    // The -1 values mark an estimate that no leaf has set yet.
    std::pair<int32_t, int32_t> camcorderEstimate{-1, -1};
    std::pair<int32_t, int32_t> analogEstimate{-1, -1};
    uint32_t pointCount = 0;
    std::vector<int32_t> points;
};

// A rig with a wait leaf (500) and the writing leaf under test, entered from the wait on `entry`.
class DashVR : public ::testing::Test {
protected:
    // Builds the two-state machine the tests share. The entry event leads from the wait to the
    // leaf, and 1206, 107 and 109 lead back, so a test can enter the same leaf several times but
    // calls this once.
    template <class Leaf> Leaf* Enter(Leaf* leaf, int32_t entry) {
        wait = rig.Add(new SubStateEasyrunDVDdashVRWait);
        rig.Add(leaf);
        wait->AddTransition(entry, leaf);
        leaf->AddTransition(1206, wait);
        leaf->AddTransition(107, wait);
        leaf->AddTransition(109, wait);
        // Set last, when both states and their transitions are in place.
        rig.stage->SetInitialState(wait);
        return leaf;
    }
    // A scanned tape or a timed analog recording: its length and recording points.
    static EventCapturing* Capture(int32_t id, int32_t command, int32_t lengthMs, uint32_t points = 0) {
        // The second argument tells the source, 3 for the camcorder and 4 for the analog input in
        // these tests; the third is a result code. Posted lists events in the same order, as in
        // 419:3:0.
        auto* event = new EventCapturing(id, command, 0);
        event->SetLength(lengthMs);
        event->SetPointCount(points);
        return event;
    }
    // Carries a file path. The command is fixed to 3, and the analog test uses the event as it is.
    static EventCapturing* WithText(int32_t id, const LString& text) {
        auto* event = new EventCapturing(id, 3, 0);
        event->SetCaptureText(text);
        return event;
    }
    Mode DriveMode() { return rig.controllers->GetDriveControllerWrapper().GetDriveControlMode(); }
    VRWriterManager& Writer() { return rig.controllers->GetVRWriterManager(); }
    // The leaf shares this object with the rig, so a test can change capacity or free space
    // between two entries and the leaf sees the new values.
    std::shared_ptr<CapacityFigures> Figures() { return rig.figures; }

    FlowTest::SubStageRig<VRStage> rig;
    SubStateEasyrunDVDdashVRWait* wait = nullptr;
};

// Posted shows the incoming event followed by what the wait sends in answer: 108 brings 109, 1208
// brings 204, and 208 brings 210.
TEST_F(DashVR, TheWaitCancelsEndsAndAsksForARefresh) {
    Enter(new SubStateEasyrunDVDdashVRWritingFromFiles, 902);
    rig.Run(new EventCorvanne(108, 0, 0));
    rig.Run(new EventCorvanne(1208, 0, 0));
    rig.Run(new EventCorvanne(208, 0, 0));
    EXPECT_EQ(rig.Posted(), (Lines{"108:0:0", "109:1:0", "1208:0:0", "204:1:0", "208:0:0", "210:0:0"}));
}

// Follows one good recording through its whole life: the entry starts writer and camcorder,
// capture events feed the writer, and 1206 leaves the leaf and restores the drives.
TEST_F(DashVR, TheCamcorderRecordsWithTheDrivesReleasedAndFeedsTheWriter) {
    auto* leaf = Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(Figures()), 419);
    // The name reaches the writer twice, as the disc name at the start and as the name of the
    // captured source later.
    Writer().SetDiscName(LString(u"Tape"));
    Writer().SetValue(3600000);
    // Gives the leaf a drive mode to release on entry and to take back on exit; both changes are
    // checked.
    rig.controllers->GetDriveControllerWrapper().SwitchToDvdDriveController();
    rig.calls.Clear();
    // Created before the event is run, so that it picks up the lines logged from here on.
    const FlowTest::LogTail tail;
    rig.Run(Capture(419, 3, 3600000, 2));
    EXPECT_EQ(rig.stage->GetCurrentState(), leaf);
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::Released);
    EXPECT_EQ(rig.Posted(), (Lines{"419:3:0"})) << "the tape fits";

    const uint32_t rate = MovieBitrateCalculator::GetCaptureBitRate(4700000000ULL, 3600000);
    // The product is taken in 64 bits because it exceeds 32: for 8,000,000 it is 8,256,000 * 2048
    // = 16,908,288,000. Divided by 2018 and cut to a whole number, that gives the 8,378,735
    // expected below.
    const uint32_t system = static_cast<uint32_t>((uint64_t{rate} + 256000) * 2048 / 2018);
    EXPECT_EQ(SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::SystemBitRate(rate), system);
    EXPECT_EQ(SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::SystemBitRate(8000000), 8378735u);
    const std::string folder =
        "camcorder capture folder " + FlowTest::Utf8(LUnique::GetInstance()->GetCaptureFolder().GetPath());
    // The camcorder must know its folder and format before the capture starts.
    EXPECT_EQ(rig.calls.With("camcorder"),
              (Lines{folder, "camcorder capture format 5 " + std::to_string(system),
                     "camcorder start auto capture"}));
    // The full list also fixes the order: the observer is attached first, the settings follow, and
    // the start comes last, so the writer has everything when it begins.
    EXPECT_EQ(rig.calls.With("writer"),
              (Lines{"writer add observer", "writer character set 17", "writer disc name '' 'Tape'",
                     "writer rate factor 1.000000", "writer speed 268435455",
                     "writer bit rate " + std::to_string(rate), "writer duration 3600000",
                     "writer wait for files 0", "writer mode 0", "writer start"}));
    // The length is passed on in seconds, 3,600,000 ms as 3600. The estimate equals twice that
    // plus 300, and the analog test's 1800 and 3900 follow the same pattern.
    EXPECT_EQ(rig.stage->camcorderEstimate, std::make_pair(3600, 7500));
    // Both lines match the searched text. The first holds the fixed rate the space check uses, the
    // second the rate worked out for this tape. The blank at the end belongs to the logged line.
    EXPECT_EQ(tail.Lines("SYSTEM BITRATE"),
              (Lines{"SYSTEM BITRATE 2 = 4514124 ", "SYSTEM BITRATE = " + std::to_string(system) + " "}));
    EXPECT_EQ(tail.Lines("DIRECT CAPTURE BITRATE"),
              (Lines{"DIRECT CAPTURE BITRATE = " + std::to_string(rate) + " "}));

    rig.calls.Clear();
    const LVideoSource tape = FlowTest::ScratchMovie("dv-tape.m2t");
    const LString path = tape.GetSourceFile().GetPathName();
    // Names the file while the capture is still running, so that the writer can begin to read it
    // before the recording is complete.
    rig.Run(WithText(450, path));
    auto* captured = new EventCapturing(413, 3, 0);
    captured->Source() = tape;
    rig.Run(captured);
    // Code 0 means a normal end of the capture. This completes the writer's input; with a code
    // such as 411008 the same event aborts the write.
    rig.Run(new EventCapturing(414, 3, 0));
    EXPECT_EQ(rig.calls.Entries(),
              (Lines{"writer add file " + FlowTest::Utf8(path),
                     "writer source " + FlowTest::Utf8(path) + " named Tape with entry points",
                     "writer finish input"}));
    // Leaving the leaf, not the end of the capture, is what returns the drives.
    rig.Run(new EventCorvanne(1206, 0, 0));
    EXPECT_EQ(rig.stage->GetCurrentState(), wait);
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::DriveController) << "the drives are taken back";
}

// Each limit is tested at its exact value and one unit beyond: the tape's length, the room on the
// disc, and the free space for work files.
TEST_F(DashVR, TheSpaceCheckMeasuresTheTapeAt4514124BitsPerSecond) {
    auto* leaf = Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(Figures()), 419);
    struct Case {
        const char* what;
        int32_t length;
        uint32_t points;
        uint64_t capacity;
        uint64_t freeSpace;
        Lines posted;
    };
    // 7,200 s at 4,514,124 bit/s take 4,062,711,600 bytes of the disc.
    const uint64_t onDisc = 7200ULL * 4514124 / 8;
    const uint32_t rate = MovieBitrateCalculator::GetCaptureBitRate(4700000000ULL, 7200000);
    // The division by 8 comes before the multiplication by 7200, and the order matters for a check
    // that is exact to one byte. The middle term charges 68 bytes for each of the 5 recording
    // points.
    const uint64_t needed = ((uint64_t{rate} + 3072000) / 8) * 7200 + 5 * 68 + onDisc + 1000000000;
    // The length limit is separate from the disc's room: 7,500 s need 4,231,991,250 bytes, well
    // within 4,700,000,000, yet one millisecond more is refused. The work space error also carries
    // the number of bytes needed as a fourth field.
    const Case cases[] = {
        {"the longest tape", 7500000, 0, 4700000000ULL, 200000000000ULL, {}},
        {"one millisecond longer", 7500001, 0, 4700000000ULL, 200000000000ULL, {"107:3:120011"}},
        {"one byte of disc too few", 7200000, 0, onDisc - 1, 200000000000ULL, {"107:3:120014"}},
        {"exactly the disc", 7200000, 5, onDisc, needed, {}},
        {"one byte of work space too few",
         7200000,
         5,
         4700000000ULL,
         needed - 1,
         {"107:3:120001:" + std::to_string(needed)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.figures->capacity = c.capacity;
        rig.figures->freeSpace = c.freeSpace;
        rig.calls.Clear();
        rig.Run(Capture(419, 3, c.length, c.points));
        Lines expected{"419:3:0"};
        expected.insert(expected.end(), c.posted.begin(), c.posted.end());
        EXPECT_EQ(rig.Posted(), expected);
        EXPECT_TRUE(rig.calls.Has("writer start")) << "the recording is entered all the same";
        // The cast gives both branches of the conditional one pointer type. A failed check has
        // posted 107 by now, which leads back to the wait.
        EXPECT_EQ(rig.stage->GetCurrentState(), c.posted.empty() ? static_cast<LState*>(leaf) : wait);
        // Returns to the wait when the check passed; after a failed one the machine is there
        // already. The call of Posted that follows empties the list for the next case.
        rig.Run(new EventCorvanne(109, 0, 0));
        rig.Posted();
    }
    // A capture event with length 0 passes the check without an error. The plain event two lines
    // below has no length at all, and that is answered with 107 and code 0.
    rig.Run(new EventCapturing(419, 3, 0));
    rig.Run(new EventCorvanne(109, 0, 0));
    rig.Run(new EventCorvanne(419, 3, 0));
    EXPECT_EQ(rig.Posted(), (Lines{"419:3:0", "109:0:0", "419:3:0", "107:3:0"}))
        << "no scan result to measure";
}

TEST_F(DashVR, WithoutAWriterDriveTheCheckUsesTheDefaultDiscAndNeverThrows) {
    // The real disc capacity, over caches that know no drive; room enough in the work folder.
    struct DiscOfTheCore final : CapacityFigures {
        // Takes the real figures for these controllers. The capacity is the one question passed on
        // to them; the other answers are constants that can't cause an error here.
        explicit DiscOfTheCore(ControllerManager& controllers) : core(CapacityFigures::Of(controllers)) {}
        uint64_t GetDiscCapacity() override { return core->GetDiscCapacity(); }
        uint64_t GetContentsSize() override { return 0; }
        bool IsOverCapacity() override { return false; }
        bool IsBitRateSufficient() override { return true; }
        bool IsLargeDisc() override { return false; }
        uint32_t GetMovieBitRate() override { return 0; }
        uint32_t GetMovieBitRateConvertingAll() override { return 0; }
        uint64_t GetWorkFolderFreeSpace() override { return 200000000000ULL; }
        uint64_t GetPreviewWorkSpace() override { return 0; }
        std::shared_ptr<CapacityFigures> core;
    };
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(
              std::make_shared<DiscOfTheCore>(*rig.controllers)),
          419);
    // These index values select no drive, so the capacity can't come from a disc.
    LWritingSetting::SetDriveIndexTemporary(0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_NO_THROW(rig.Run(Capture(419, 3, 3600000)));
    const Lines posted = rig.Posted();
    // Ends the test on an empty list, because the message of the next check calls back(), which an
    // empty vector doesn't allow.
    ASSERT_FALSE(posted.empty());
    // The single entry is the 419 itself. A second one would be an error posted by the space
    // check.
    EXPECT_EQ(posted.size(), 1u) << posted.back();
    // The rate matches a disc of 4,700,000,000 bytes, which is therefore the size assumed without
    // a drive.
    EXPECT_EQ(rig.calls.With("writer bit rate"),
              (Lines{"writer bit rate " +
                     std::to_string(MovieBitrateCalculator::GetCaptureBitRate(4700000000ULL, 3600000))}));
}

// The leaf sorts the codes of event 424 into three groups. Some are reported as event 112 under
// another code (411010 becomes 411012), some keep their code, and some are ignored.
TEST_F(DashVR, CaptureErrorsStopTheWriteAndReachTheUserInterface) {
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(Figures()), 419);
    struct Case {
        int32_t code;
        Lines posted;
    } cases[] = {
        {411010, {"112:3:411012"}},
        {411000, {"112:3:411004"}},
        {411002, {"112:3:411002"}},
        {411005, {"112:3:411005"}},
        {411011, {"112:3:411011"}},
        {411001, {}},
        {411006, {}},
        {411012, {}},
    };
    // Entered once for all cases: neither 424 nor the 112 it causes leaves the leaf.
    rig.Run(Capture(419, 3, 600000));
    rig.Posted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        rig.calls.Clear();
        rig.Run(new EventCapturing(424, 3, c.code));
        Lines expected{"424:3:" + std::to_string(c.code)};
        expected.insert(expected.end(), c.posted.begin(), c.posted.end());
        EXPECT_EQ(rig.Posted(), expected);
        // A reported error and an aborted write go together, and an ignored code must leave the
        // writer running.
        EXPECT_EQ(rig.calls.Has("writer abort"), !c.posted.empty());
    }
}

// While a capture runs, an abort stops the camcorder first and the writer follows when the capture
// reports its end. In no abort case may the input be marked as finished.
TEST_F(DashVR, AnAbortStopsTheCaptureAndTheInputIsNeverCompleted) {
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(Figures()), 419);
    rig.Run(Capture(419, 3, 600000));
    rig.calls.Clear();
    rig.Run(new EventCorvanne(108, 0, 0));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"camcorder stop capture"})) << "the capture ends the write";
    // The code says the capture ended normally, but the leaf remembers the abort and so aborts the
    // writer instead of completing its input.
    rig.Run(new EventCapturing(414, 3, 0));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"camcorder stop capture", "writer abort"}));
    rig.calls.Clear();
    rig.Run(new EventCorvanne(108, 0, 0));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"writer abort"})) << "no capture runs any more";

    // Goes back to the wait and in again. The new entry must start without the abort remembered
    // from the last recording.
    rig.Run(new EventCorvanne(109, 0, 0));
    rig.Run(Capture(419, 3, 600000));
    rig.calls.Clear();
    rig.Run(new EventCapturing(414, 3, 411008));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"writer abort"})) << "a cancelled capture";
    rig.Run(new EventCorvanne(109, 0, 0));
    rig.Run(Capture(419, 3, 600000));
    rig.calls.Clear();
    // An error that leaves the leaf while the capture is still running: the writer is aborted, the
    // capture stopped on the way out, and the writer waited for.
    rig.Run(new EventCapturing(107, 3, 411003));
    // Leaving the leaf gives the drive back to the drive manager once the write has ended.
    EXPECT_EQ(rig.calls.Entries(), (Lines{"writer abort", "camcorder stop capture", "writer wait"}));

    rig.Posted();
    // Set before the entry. In this mode the camcorder is closed after a good capture, once the
    // writer's input has been completed.
    LUnique::GetInstance()->SetCamcorderCollaborationMode(true);
    rig.Run(Capture(419, 3, 600000));
    rig.calls.Clear();
    rig.Run(new EventCapturing(414, 3, 0));
    // The setting belongs to a shared instance, so it is taken back before the check and doesn't
    // reach other tests.
    LUnique::GetInstance()->SetCamcorderCollaborationMode(false);
    EXPECT_EQ(rig.calls.Entries(), (Lines{"writer finish input", "camcorder close"}));
}

// Covers the two ways a start can fail, a refusal and an exception. Each must abort the writer
// exactly once, because the writer may already be running by then.
TEST_F(DashVR, ACaptureThatDoesNotStartStopsTheWrite) {
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(Figures()), 419);
    rig.camcorder->starts = false;
    rig.Run(Capture(419, 3, 600000));
    EXPECT_EQ(rig.calls.With("writer abort"), (Lines{"writer abort"}));
    rig.calls.Clear();
    rig.Run(new EventCorvanne(108, 0, 0));
    // The failed start must not leave the leaf believing in a running capture. Otherwise the abort
    // would wait for an end event that doesn't come.
    EXPECT_EQ(rig.calls.Entries(), (Lines{"writer abort"})) << "no capture to stop";

    rig.Run(new EventCorvanne(109, 0, 0));
    rig.camcorder->starts = true;
    // The fake throws at this step, and the leaf has to catch it; the exception may not escape
    // from the event's handling.
    rig.camcorder->throwOn = "capture format";
    rig.calls.Clear();
    rig.Run(Capture(419, 3, 600000));
    EXPECT_EQ(rig.calls.With("writer abort"), (Lines{"writer abort"})) << "a camcorder that is not ready";
    rig.camcorder->throwOn = "stop capture";
    rig.Run(new EventCapturing(107, 3, 0));
    // The log was last cleared before the entry, so the two are the abort of the failed start and
    // the one for 107. The exception set for stopping the capture must not prevent the second.
    EXPECT_EQ(rig.calls.With("writer abort").size(), 2u);
}

TEST_F(DashVR, TheAnalogInputRecordsForItsMinutes) {
    auto* leaf = Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog(Figures()), 901);
    Writer().SetDiscName(LString(u"Line"));
    rig.controllers->GetDriveControllerWrapper().SwitchToDvdDriveController();
    rig.calls.Clear();
    // 1,800,000 ms are 30 minutes. The analog device is asked in minutes, while the writer's
    // duration stays in milliseconds.
    rig.Run(Capture(901, 4, 1800000));
    EXPECT_EQ(rig.stage->GetCurrentState(), leaf);
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::Released);
    // The reservation and the bit rates are settled before the recording starts, and the bit rate
    // request also carries the disc's capacity.
    EXPECT_EQ(rig.calls.With("analog"),
              (Lines{"analog check reservation 30", "analog bit rates 30 4700000000", "analog record 30"}));
    EXPECT_EQ(rig.calls.With("writer"),
              (Lines{"writer add observer", "writer character set 17", "writer disc name '' 'Line'",
                     "writer rate factor 1.000000", "writer speed 268435455", "writer bit rate 6000000",
                     "writer duration 1800000", "writer wait for files 0", "writer mode 0", "writer start"}));
    EXPECT_EQ(rig.stage->analogEstimate, std::make_pair(1800, 3900));

    rig.calls.Clear();
    const LString created = FlowTest::ScratchPath("line-in.mpg");
    rig.Run(WithText(430, created));
    // One event ends the analog recording. It fetches the source, hands it to the writer and
    // completes the input, which takes the camcorder the two events 413 and 414.
    rig.Run(new EventCapturing(427, 4, 0));
    // The source's path comes from the analog fake and differs from the path in event 430, which
    // shows that the leaf asks the device for it.
    const std::string recorded = FlowTest::Utf8(FlowTest::ScratchPath("analog.mpg"));
    EXPECT_EQ(rig.calls.Entries(),
              (Lines{"writer add file " + FlowTest::Utf8(created), "analog captured source",
                     "writer source " + recorded + " named Line with entry points", "writer finish input"}));
    rig.calls.Clear();
    rig.Run(new EventCorvanne(1206, 0, 0));
    // The captured file is forgotten first, and then the writer is waited for before the drives
    // are taken back.
    EXPECT_EQ(rig.calls.Entries(), (Lines{"analog forget captured file", "writer wait"}));
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::DriveController);
    EXPECT_FALSE(Writer().GetFlag());
}

// The analog counterpart of the camcorder's abort. The difference is that stopping returns a code,
// and the leaf acts on a failure at once.
TEST_F(DashVR, AnAbortedAnalogRecordingNeverCompletesTheInput) {
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog(Figures()), 901);
    rig.Run(Capture(901, 4, 600000));
    rig.calls.Clear();
    rig.Run(new EventCorvanne(108, 0, 0));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"analog stop recording"}));
    rig.Run(new EventCapturing(427, 4, 0));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"analog stop recording", "writer abort"}))
        << "no recorded source is taken, the input is not completed";

    rig.Run(new EventCorvanne(109, 0, 0));
    rig.Run(Capture(901, 4, 600000));
    // With a code other than 0 from the stop, no end event can be counted on, so the writer is
    // aborted directly.
    rig.analog->codes = {{"stop recording", 413004}};
    rig.calls.Clear();
    rig.Run(new EventCorvanne(108, 0, 0));
    EXPECT_EQ(rig.calls.Entries(), (Lines{"analog stop recording", "writer abort"}))
        << "the recording did not stop";

    rig.Run(new EventCorvanne(109, 0, 0));
    rig.analog->codes = {{"stop recording", 413004}};
    rig.Run(Capture(901, 4, 600000));
    rig.calls.Clear();
    rig.Run(new EventCapturing(107, 4, 0));
    // Arrives after 107 has led back to the wait, so it must add no device call to the list.
    rig.Run(new EventCorvanne(108, 0, 0));
    // The failed stop doesn't cut the exit short: the file is still forgotten and the writer still
    // waited for.
    EXPECT_EQ(rig.calls.Entries(),
              (Lines{"writer abort", "analog stop recording", "analog forget captured file", "writer wait"}))
        << "107 leaves the leaf, and the drive goes back once the write has ended";
}

TEST_F(DashVR, AnalogFailuresPostTheirCodes) {
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog(Figures()), 901);
    struct Case {
        const char* operation;
        int32_t code;
        // Tells whether the failure comes after the writer's start. The reservation and bit rate
        // checks come before it, so there is nothing to abort; a failing record call finds the
        // writer running.
        bool writerStarted;
    } cases[] = {
        {"check reservation", 413011, false}, {"bit rates", 413020, false}, {"record", 413002, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        rig.analog->codes = {{c.operation, c.code}};
        rig.calls.Clear();
        rig.Run(Capture(901, 4, 600000));
        EXPECT_EQ(rig.Posted(), (Lines{"901:4:0", "107:4:" + std::to_string(c.code)}));
        EXPECT_EQ(rig.calls.Has("writer start"), c.writerStarted);
        EXPECT_EQ(rig.calls.Has("writer abort"), c.writerStarted);
        EXPECT_EQ(rig.stage->GetCurrentState(), wait);
    }
    rig.analog->codes.clear();
    // A plain event instead of an EventCapturing carries no length, and the leaf gives up with
    // code 0.
    rig.Run(new EventCorvanne(901, 4, 0));
    EXPECT_EQ(rig.Posted(), (Lines{"901:4:0", "107:4:0"})) << "no length to record";
}

TEST_F(DashVR, TheMediaCenterWritesCompleteFilesOnly) {
    const uint32_t on = 1;
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string key = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4";
    ASSERT_EQ(user.CreateKey(key), Os::RegistryStatus::Success);
    // The value is written as a four-byte DWORD, so the variable is a uint32_t and its size is
    // passed along.
    ASSERT_EQ(user.SetValue(key, u"ForMCE", Os::REG_DWORD, &on, sizeof on), Os::RegistryStatus::Success);
    Enter(new SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog(Figures()), 901);
    rig.Run(Capture(901, 4, 600000));
    // With the registry value set to 1 the writer is told to wait for files; the other tests
    // expect 0 here.
    EXPECT_EQ(rig.calls.With("writer wait for files"), (Lines{"writer wait for files 1"}));
    // The writer manager's flag is set while the leaf is active and must be cleared on leaving, as
    // the last check shows.
    EXPECT_TRUE(Writer().GetFlag());
    rig.Run(new EventCorvanne(1206, 0, 0));
    EXPECT_FALSE(Writer().GetFlag());
}

// The doubled rate needs both a writer drive and a DVD-RAM in it. The third case keeps the DVD-RAM
// kind but has no drive, and falls back to factor 1.
TEST_F(DashVR, FilesAreWrittenAtTheDrivesSpeedAndTwiceTheRateOnDvdRam) {
    auto* leaf = Enter(new SubStateEasyrunDVDdashVRWritingFromFiles, 902);
    DvdInformationCaches& caches = rig.controllers->GetDvdInformationCaches();
    struct Case {
        const char* what;
        bool drive;
        LMediaInfo::MEDIA_TYPE kind;
        Lines limits;
    } cases[] = {
        {"DVD-RAM",
         true,
         LMediaInfo::MEDIA_TYPE_DVDRAM,
         {"writer rate factor 2.000000", "writer speed 2770"}},
        {"DVD-RW",
         true,
         LMediaInfo::MEDIA_TYPE_DVDMINUSRW,
         {"writer rate factor 1.000000", "writer speed 2770"}},
        {"no writer drive",
         false,
         LMediaInfo::MEDIA_TYPE_DVDRAM,
         {"writer rate factor 1.000000", "writer speed 268435455"}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the drive of the case before, which would otherwise still be found in the
        // caches.
        caches.Clear();
        if (c.drive) {
            const FlowTest::ScriptedDrive drive{4, true, FlowTest::Medium(c.kind), 2770};
            caches.AddDriveInformation(FlowTest::DriveRecord(drive, drive.medium));
            // The second index is the scripted drive's number, 4, which makes it the selected
            // writer.
            LWritingSetting::SetDriveIndexTemporary(0, 4);
        } else {
            LWritingSetting::SetDriveIndexTemporary(0xFFFFFFFF, 0xFFFFFFFF);
        }
        // Set in the case without a drive too, where the writer must still get 268435455 and not
        // this cached speed.
        caches.SetWriteSpeed(2770);
        rig.calls.Clear();
        const FlowTest::LogTail tail;
        EXPECT_NO_THROW(rig.Run(new EventCorvanne(902, 0, 0)));
        EXPECT_EQ(rig.stage->GetCurrentState(), leaf);
        EXPECT_EQ(DriveMode(), DriveControllerWrapper::Released);
        // A kept writer manager only changes its observer.
        Lines expected;
        // The writer manager lives on between the cases. From the second entry on it has an
        // observer already, which must be removed before the new one is added, or reports would
        // arrive twice.
        if (!first) {
            expected.push_back("writer remove observers");
        }
        expected.push_back("writer add observer");
        expected.push_back("writer character set 17");
        expected.push_back("writer disc name '' ''");
        expected.insert(expected.end(), c.limits.begin(), c.limits.end());
        // Event 902 brings no recording length, so the duration is 0.
        for (const char* rest : {"writer bit rate 4000000", "writer duration 0", "writer wait for files 0",
                                 "writer mode 0", "writer start"}) {
            expected.push_back(rest);
        }
        EXPECT_EQ(rig.calls.Entries(), expected) << "the writer is kept";
        EXPECT_EQ(tail.Lines("Easyrun DVD-VR Writing From Files"),
                  (Lines{"Easyrun DVD-VR Writing From Files => OnEnter "}));
        rig.calls.Clear();
        rig.Run(new EventCorvanne(108, 0, 0));
        // No capture feeds this leaf, so an abort goes straight to the writer.
        EXPECT_EQ(rig.calls.Entries(), (Lines{"writer abort"}));
        rig.Run(new EventCorvanne(1206, 0, 0));
        EXPECT_EQ(DriveMode(), DriveControllerWrapper::DriveController);
        first = false;
    }
}

} // namespace
