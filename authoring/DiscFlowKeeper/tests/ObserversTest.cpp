// The package observers fed with real result records from threads of their own, the UI notification
// with its kinds, combined progress and camcorder messages, the camcorder status check and the writer
// sub-facade.
#include "BurningStateObservable.h"
#include "CamcorderStatusChecker.h"
#include "ClipKeeperObserver.h"
#include "EventQueue.h"
#include "Events.h"
#include "FlowTestSupport.h"
#include "HdvDiscComposerObserver.h"
#include "PackageObservers.h"
#include "ProgressCombiner.h"
#include "ProgressEventSender.h"
#include "StateCore.h"

#include "PackageStubs.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"
#include "DiscRehearsal/LDvdPreviewCommandResult.h"
#include "DiscScribe/LDiscScribeCommandResult.h"
#include "HdvDiscComposer/LHdvDiscComposerBurnCommandResult.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "Utility/LMpegRepairSetting.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using namespace Velmora;

namespace {

using FlowTest::Deliver;

// The progress of 40 and the remaining time of 75 are fixed, so the tests that deliver this record
// can look for exactly these two figures on the posted event. The command is a plain number, which
// also lets the later tests hand a record of this class to observers that handle other packages.
LDiscScribeCommandResult WriterRecord(int command, LCommandResultId kind, int status, int error = 0) {
    LDiscScribeCommandResult record{static_cast<LCommandId>(command)};
    record.SetResult(kind);
    record.SetStatus(status);
    record.SetError(static_cast<ERROR_CODE>(error));
    record.SetProgress(40);
    record.SetRemainingTime(75);
    return record;
}

} // namespace

// The status is read differently by the two commands. Under 8005 it picks the step of a 203 event:
// status 3 gives step 7, status 18 gives step 22, and the unmapped 19 still posts the event with
// step 0. Under 8006 it picks the event id on completion: 11 gives 1201, 18 gives 1205 and 12
// gives nothing. An 8005 completion posts nothing either.
TEST(PackageObservers, WriterJobResultsBecomeAuthoringEvents) {
    EventHandler handler;
    DiscScribeObserver observer(handler);
    struct Case {
        int command;
        LCommandResultId kind;
        int status;
        std::vector<std::tuple<int, int>> expected; // id, step
    } cases[] = {
        {8005, COMMAND_RESULT_PROGRESS, 3, {{203, 7}}},
        {8005, COMMAND_RESULT_STARTED, 18, {{203, 22}}},
        {8005, COMMAND_RESULT_PROGRESS, 19, {{203, 0}}},
        {8005, COMMAND_RESULT_ABORTED, 0, {{109, 0}}},
        {8005, COMMAND_RESULT_COMPLETED, 3, {}},
        {8006, COMMAND_RESULT_COMPLETED, 11, {{1201, 0}}},
        {8006, COMMAND_RESULT_COMPLETED, 18, {{1205, 0}}},
        {8006, COMMAND_RESULT_COMPLETED, 12, {}},
        {8006, COMMAND_RESULT_PROGRESS, 3, {}},
    };
    for (const Case& c : cases) {
        LDiscScribeCommandResult record = WriterRecord(c.command, c.kind, c.status);
        const auto posted = Deliver(observer, handler, record);
        // The sizes must match before the loop starts, because the loop indexes the expected list
        // by the position of the posted event. An empty list therefore means that no event may be
        // posted.
        ASSERT_EQ(posted.size(), c.expected.size()) << c.command << " kind " << c.kind << " status " << c.status;
        for (size_t i = 0; i < posted.size(); ++i) {
            EXPECT_EQ(posted[i].id, std::get<0>(c.expected[i]));
            EXPECT_EQ(posted[i].step, std::get<1>(c.expected[i]));
            // The event does not repeat the record's own 8005 or 8006; both arrive under command
            // 1.
            EXPECT_EQ(posted[i].command, 1);
            if (posted[i].id == 203) {
                EXPECT_EQ(posted[i].progress, 40);
                EXPECT_EQ(posted[i].remaining, 75);
            }
        }
    }
}

// The writer and the preview observers must translate the same failure in the same way. With
// strong repair on, error 331000 is posted as 330022; with it off, 331000 passes through
// unchanged. Force repair is on in both rounds, so the strong repair mode alone makes the
// difference.
TEST(PackageObservers, FailedConversionIsRetryableOnlyUnderStrongRepair) {
    EventHandler handler;
    DiscScribeObserver writer(handler);
    DiscRehearsalObserver preview(handler);
    // Both settings are static and outlive this test, so their values are read before the loop
    // changes them and put back after it. Otherwise later tests would run with whatever the last
    // round had set.
    const bool force = LMpegRepairSetting::IsForceRepairSetting();
    const bool strong = LMpegRepairSetting::IsStrongRepairMode();
    for (bool strongRepair : {true, false}) {
        LMpegRepairSetting::SetForceRepairOption(true);
        LMpegRepairSetting::SetStrongRepairMode(strongRepair);
        // A new log tail is made for each round. The strong round runs first and leaves two lines,
        // so a tail shared by both rounds would still show them when the second round expects
        // none.
        FlowTest::LogTail log;
        LDiscScribeCommandResult record = WriterRecord(8006, COMMAND_RESULT_FAILED, 0, 331000);
        record.GetFailedFiles().AddErrorFile(LString(u"/a.mpg"), 3);
        auto posted = Deliver(writer, handler, record);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, 107);
        EXPECT_EQ(posted[0].error, strongRepair ? 330022 : 331000);
        LDvdPreviewCommandResult shown{static_cast<LCommandId>(7000)};
        shown.SetResult(COMMAND_RESULT_FAILED);
        shown.SetError(static_cast<ERROR_CODE>(331000));
        posted = Deliver(preview, handler, shown);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].command, 2);
        EXPECT_EQ(posted[0].error, strongRepair ? 330022 : 331000);
        const auto lines = log.Lines("failed in");
        // One line is expected from each of the two deliveries. The writer's record is delivered
        // first, which is why its text is checked at index 0.
        EXPECT_EQ(lines.size(), strongRepair ? 2u : 0u);
        if (strongRepair) {
            EXPECT_EQ(lines[0], "failed in DiscScribeObserver::update() - retryable error(but contents reencoded).");
        }
    }
    LMpegRepairSetting::SetForceRepairOption(force);
    LMpegRepairSetting::SetStrongRepairMode(strong);
}

// For the write command the drive status picks the step: formatting 20, preparing and writing 21,
// closing 22, none 0. The format command reports step 20 even when the status says closing. A
// failed format posts 107 for error 335001 but stays silent for 335000 and for error 0, and its
// completion is silent too, whereas a completed write posts 1205.
TEST(PackageObservers, DriveCommandsGiveWritingProgressAndEnds) {
    EventHandler handler;
    BurnerKeeperObserver observer(handler);
    struct Case {
        LCommandId command;
        LCommandResultId kind;
        LBurnerKeeperCommandResult::DriveProgressStatus status;
        int error;
        int expectedId; // 0: nothing
        int expectedStep;
    } cases[] = {
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_FORMATTING, 0, 1203, 20},
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_PREPARING, 0, 1203, 21},
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_STARTED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_WRITING, 0, 1203, 21},
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_CLOSING, 0, 1203, 22},
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 0, 1203, 0},
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_COMPLETED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 0, 1205, 0},
        {BURNER_KEEPER_COMMAND_WRITE, COMMAND_RESULT_FAILED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 330008, 107, 0},
        {BURNER_KEEPER_COMMAND_WRITE, BURNER_KEEPER_RESULT_ABORTING, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 0, 0, 0},
        {BURNER_KEEPER_COMMAND_FORMAT, COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_CLOSING, 0, 1203, 20},
        {BURNER_KEEPER_COMMAND_FORMAT, COMMAND_RESULT_FAILED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 335000, 0, 0},
        {BURNER_KEEPER_COMMAND_FORMAT, COMMAND_RESULT_FAILED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 0, 0, 0},
        {BURNER_KEEPER_COMMAND_FORMAT, COMMAND_RESULT_FAILED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 335001, 107, 0},
        {BURNER_KEEPER_COMMAND_FORMAT, COMMAND_RESULT_COMPLETED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 0, 0, 0},
        {BURNER_KEEPER_COMMAND_DEFAULT, COMMAND_RESULT_PROGRESS, LBurnerKeeperCommandResult::DRIVE_PROGRESS_WRITING, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LBurnerKeeperCommandResult record(c.command);
        record.SetResult(c.kind);
        record.SetDriveProgressStatus(c.status);
        record.SetError(static_cast<ERROR_CODE>(c.error));
        record.SetProgress(55);
        // The drive's remaining time is a thousand times finer than the event's. 61999 / 1000 is
        // cut to 61, not rounded to 62, and the value was picked to tell the two apart.
        record.SetRemainingTime(61999);
        const auto posted = Deliver(observer, handler, record);
        if (c.expectedId == 0) {
            EXPECT_TRUE(posted.empty()) << static_cast<int>(c.command) << " " << c.kind << " " << c.error;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, c.expectedId);
        EXPECT_EQ(posted[0].step, c.expectedStep);
        // Every row is checked for its error, so a progress or completion event must carry 0 and a
        // failure must carry the drive's own code unchanged.
        EXPECT_EQ(posted[0].error, c.error);
        EXPECT_EQ(posted[0].command, 1);
        if (c.expectedId == 1203) {
            EXPECT_EQ(posted[0].progress, 55);
            EXPECT_EQ(posted[0].remaining, 61);
        }
    }
}

// The observer gets the mode object along with the handler and writes into it: project kind 3 must
// turn it into HdDataDisc. The mode is declared before the observer, so it also lives longer.
// Unlike the writer's events, this one keeps the record's own command, 9002.
TEST(PackageObservers, LoadedProjectSetsTheBurningMode) {
    EventHandler handler;
    BurningMode mode;
    PlanKeeperObserver observer(handler, mode);
    LPlanKeeperCommandResult record;
    record.SetCommandId(static_cast<LCommandId>(9002));
    record.SetResult(COMMAND_RESULT_COMPLETED);
    record.SetProjectKind(3);
    const auto posted = Deliver(observer, handler, record);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 519);
    EXPECT_EQ(posted[0].command, 9002);
    EXPECT_EQ(mode.Get(), BurningMode::HdDataDisc);
}

// The second of the two bytes decides the event; the first is the same 0x7f in each round. The
// mapping is not a plain offset from 750, since status 4 gives 754 but status 5 gives 753.
// Statuses 3 and 9 post nothing.
TEST(PackageObservers, CamcorderBytesAndCaptureEstimate) {
    EventHandler handler;
    CamcorderObserver observer(handler);
    QelObservable source;
    for (auto [status, id] : std::vector<std::pair<uint8_t, int>>{{0, 750}, {1, 751}, {2, 752}, {4, 754}, {5, 753}, {3, 0}, {9, 0}}) {
        uint8_t bytes[2] = {0x7f, status};
        // The update runs on another thread, as it would when a device reports. Joining before the
        // queue is inspected makes the count final, and it keeps the byte array, which the lambda
        // captures by reference, alive for as long as the thread uses it.
        std::thread worker([&] { observer.update(source, bytes); });
        worker.join();
        if (id == 0) {
            EXPECT_EQ(handler.Queue().Count(), 0u);
            continue;
        }
        // The taken event belongs to the test, so the unique_ptr frees it, and it can still be
        // read after the queue has been told that it was handled.
        std::unique_ptr<LEvent> event(handler.Queue().Take());
        handler.Queue().Handled();
        EXPECT_EQ(event->GetEventId(), id);
    }
    // A null payload must be ignored without being read and must leave the queue empty.
    observer.update(source, nullptr);
    EXPECT_EQ(handler.Queue().Count(), 0u);

    // A total of zero gives 0 instead of a division by zero. 50 of 200 gives 25, and 300 of 200
    // would be 150 but is held at 100.
    EXPECT_EQ(CaptureEstimate::Percent(5, 0), 0);
    EXPECT_EQ(CaptureEstimate::Percent(50, 200), 25);
    EXPECT_EQ(CaptureEstimate::Percent(300, 200), 100);
    CaptureEstimate estimate;
    estimate.Set(600, 120);
    // The first figure shrinks with progress while the second is added whole: at 25 per cent, 75
    // per cent of 600 is 450, plus 120 makes 570. Progress above 100 counts as nothing left of the
    // first figure, so 140 gives 120 and not a smaller number.
    EXPECT_EQ(estimate.RemainingSeconds(25), 120 + 75 * 600 / 100);
    EXPECT_EQ(estimate.RemainingSeconds(140), 120);
}

// A failed record may still end as made (506), depending on the codes of its failed files. For the
// divide and super chapter commands the listed files must all be too short. The batch capture
// command also accepts files without a usable format, so the same pair of tooShort and noFormat
// gives 107 for super chapter and 506 for the batch. An empty list never excuses a failure: it
// gives 107.
TEST(PackageObservers, CutMakingEndsAsMadeUnlessAMovieFailedForAnotherReason) {
    EventHandler handler;
    ClipKeeperObserver observer(handler);
    constexpr int tooShort = FAILED_FILE_TOO_SHORT;
    constexpr int noFormat = FAILED_FILE_NO_USABLE_FORMAT;
    struct Case {
        LCommandId command;
        LCommandResultId kind;
        std::vector<int> failedCodes;
        int expectedId; // 0: nothing
    } cases[] = {
        {CLIPKEEPER_MAKE_CUTS, COMMAND_RESULT_COMPLETED, {}, 506},
        {CLIPKEEPER_MAKE_CUTS_AND_DIVIDE, COMMAND_RESULT_COMPLETED, {}, 506},
        {CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER, COMMAND_RESULT_COMPLETED, {}, 506},
        {CLIPKEEPER_MAKE_CUTS_AND_DIVIDE, COMMAND_RESULT_FAILED, {tooShort, tooShort}, 506},
        {CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER, COMMAND_RESULT_FAILED, {tooShort, tooShort}, 506},
        {CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER, COMMAND_RESULT_FAILED, {tooShort, noFormat}, 107},
        {CLIPKEEPER_MAKE_CUTS, COMMAND_RESULT_FAILED, {}, 107},
        {CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER, COMMAND_RESULT_FAILED, {}, 107},
        {CLIPKEEPER_MAKE_CUTS, COMMAND_RESULT_PROGRESS, {}, 0},
        {CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER, COMMAND_RESULT_PROGRESS, {}, 0},
        {CLIPKEEPER_MAKE_CUTS, COMMAND_RESULT_ABORTED, {}, 0},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_PROGRESS, {}, 505},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_COMPLETED, {}, 506},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_ABORTED, {}, 109},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_FAILED, {tooShort, noFormat}, 506},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_FAILED, {noFormat, 3}, 107},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_FAILED, {5}, 107},
        {CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE, COMMAND_RESULT_FAILED, {}, 107},
        {static_cast<LCommandId>(2003), COMMAND_RESULT_COMPLETED, {}, 0},
        {static_cast<LCommandId>(2010), COMMAND_RESULT_COMPLETED, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.command) << " kind " << c.kind << " files "
                                        << c.failedCodes.size());
        LClipKeeperCommandResult record(c.command);
        record.SetResult(c.kind);
        record.SetProgress(35);
        // The error is set on failed records whatever their file codes are. A failed record that
        // ends as 506 must therefore drop 210004 and post error 0, which the error check below
        // confirms.
        record.SetError(static_cast<ERROR_CODE>(c.kind == COMMAND_RESULT_FAILED ? 210004 : 0));
        for (const int code : c.failedCodes) {
            record.GetErrorFileList().AddErrorFile(LString(u"/clip.mts"), code);
        }
        const auto posted = Deliver(observer, handler, record);
        if (c.expectedId == 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, c.expectedId);
        EXPECT_EQ(posted[0].command, 0);
        EXPECT_EQ(posted[0].error, c.expectedId == 107 ? 210004 : 0);
        // The batch's progress travels with its progress and its failure, not with the other ends.
        const bool batch = c.command == CLIPKEEPER_MAKE_CUTS_FROM_BATCH_CAPTURE;
        EXPECT_EQ(posted[0].progress, batch && (c.expectedId == 505 || c.expectedId == 107) ? 35 : 0);
    }
    // Another package's record posts nothing.
    LDiscScribeCommandResult other = WriterRecord(2001, COMMAND_RESULT_COMPLETED, 0);
    EXPECT_TRUE(Deliver(observer, handler, other).empty());
}

// A burn record's figures are packed into the sixteen words of the event's details, and the same
// packing serves the estimate. Progress carries the figures under command 8500, while the ends and
// the bare burn time come under command 1.
TEST(PackageObservers, HdDataDiscBurnsAndEstimatesCarryTheCreatorsFigures) {
    EventHandler handler;
    HdvDiscComposerObserver observer(handler);
    // The 64-bit sizes have different, non-zero upper and lower halves, so a lost or swapped half
    // shows up in the comparison. The clip size 0x2'0000'0005, for example, must arrive as the
    // words 5 and 2.
    auto burn = [](LCommandResultId kind, HdvDiscComposerStatus status) {
        LHdvDiscComposerBurnCommandResult record(kHdvDiscComposerBurnCommand);
        record.SetResult(kind);
        record.SetStatus(status);
        record.SetProgress(64);
        record.SetError(static_cast<ERROR_CODE>(kind == COMMAND_RESULT_FAILED ? 850011 : 0));
        record.SetMediaIndex(2);
        record.SetMediaMax(3);
        record.SetInsertedMediaCapacity(0x1'1800'0000ull);
        record.SetClipSize(0x2'0000'0005ull);
        record.SetTotalRemainTime(900);
        record.SetTotalProgress(51);
        record.SetTotalSize(0xA'0000'0001ull);
        record.SetTotalDoneSize(0x5'0000'0002ull);
        record.SetRemainingBurnTime(300);
        return record;
    };
    // The words follow the setters above: disc 2 of 3, then each 64-bit size as its lower word
    // followed by its upper word. The total size 0xA'0000'0001 becomes 1, 10 and the done size
    // 0x5'0000'0002 becomes 2, 5. The step word differs from case to case and is filled in before
    // each comparison.
    const ProgressDetails figures = {2, 3, static_cast<int32_t>(0x1800'0000u), 1, 5, 2, 900, 51, 1, 10, 2, 5,
                                     300, 64, 0, 0};

    // Progress: the figures word by word, the step mapped from the status; waiting for a disc is 1105.
    struct Step {
        // Waiting for a disc is the one status here that changes the event id as well as the step.
        // The last row uses the unmapped status 11, which still posts its progress, with step 0.
        HdvDiscComposerStatus status;
        int step;
        int id;
    } steps[] = {{HDV_DISC_COMPOSER_STATUS_CONVERTING, 200, 1102},
                 {HDV_DISC_COMPOSER_STATUS_CREATING_HTML, 201, 1102},
                 {HDV_DISC_COMPOSER_STATUS_CREATING_ETC, 204, 1102},
                 {HDV_DISC_COMPOSER_STATUS_CREATING_PROJECT_FILE, 10, 1102},
                 {HDV_DISC_COMPOSER_STATUS_FORMATTING, 20, 1102},
                 {HDV_DISC_COMPOSER_STATUS_WRITING, 21, 1102},
                 {HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC, 205, 1105},
                 {HDV_DISC_COMPOSER_STATUS_IDLE, 206, 1102},
                 {static_cast<HdvDiscComposerStatus>(11), 0, 1102}};
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.status));
        auto record = burn(COMMAND_RESULT_PROGRESS, s.status);
        const auto posted = Deliver(observer, handler, record);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, s.id);
        EXPECT_EQ(posted[0].command, 8500);
        EXPECT_EQ(posted[0].step, s.step);
        EXPECT_EQ(posted[0].progress, 64);
        EXPECT_EQ(posted[0].remaining, 300);
        ProgressDetails expected = figures;
        // The step has to appear twice, in the event's own step field and in the details, so the
        // copy of the figures gets the case's step before the whole array is compared.
        expected[EventCorvanne::kStepWord] = s.step;
        EXPECT_EQ(posted[0].details, expected);
    }
    EXPECT_EQ(HdvDiscComposerObserver::StepOf(0), 200);
    // A negative status falls outside the mapping just as 11 does, and gives 0 as well.
    EXPECT_EQ(HdvDiscComposerObserver::StepOf(-1), 0);

    // The ends, and the burn time alone (the creator's kind 5) without the figures.
    struct End {
        // An id of 0 means that nothing may be posted, which here holds for the start of a burn.
        // The failure must bring along the creator's error, 850011.
        LCommandResultId kind;
        int id;
        int error;
    } ends[] = {{COMMAND_RESULT_COMPLETED, 1106, 0},
                {COMMAND_RESULT_ABORTED, 109, 0},
                {COMMAND_RESULT_FAILED, 107, 850011},
                {static_cast<LCommandResultId>(5), 1102, 0},
                {COMMAND_RESULT_STARTED, 0, 0}};
    for (const End& e : ends) {
        SCOPED_TRACE(e.kind);
        auto record = burn(e.kind, HDV_DISC_COMPOSER_STATUS_WRITING);
        const auto posted = Deliver(observer, handler, record);
        if (e.id == 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, e.id);
        EXPECT_EQ(posted[0].command, 1);
        EXPECT_EQ(posted[0].error, e.error);
        if (e.id == 1102) {
            EXPECT_EQ(posted[0].progress, 64);
            EXPECT_EQ(posted[0].step, 21);
            EXPECT_EQ(posted[0].remaining, 300);
            // Had the figures been copied, the first word would hold the media index 2; it must
            // have kept its default instead.
            EXPECT_EQ(posted[0].details[0], EventCorvanne::DefaultDetails()[0]) << "no figures";
        }
    }

    // The estimate: only its completion, with the same figures and command 8501.
    LHdvDiscComposerEstCommandResult estimate;
    // Assigning through the base reference fills in the burn part of the estimate while the object
    // keeps its own type, which is what sets it apart from the plain burn record further down. The
    // assignment brings the burn's command with it, so the estimate's command has to be set
    // afterwards.
    static_cast<LHdvDiscComposerBurnCommandResult&>(estimate) = burn(COMMAND_RESULT_COMPLETED, HDV_DISC_COMPOSER_STATUS_IDLE);
    estimate.SetCommandId(kHdvDiscComposerEstimateCommand);
    auto posted = Deliver(observer, handler, estimate);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 1109);
    EXPECT_EQ(posted[0].command, 8501);
    ProgressDetails expected = figures;
    expected[EventCorvanne::kStepWord] = 206;
    EXPECT_EQ(posted[0].details, expected);
    estimate.SetResult(COMMAND_RESULT_PROGRESS);
    EXPECT_TRUE(Deliver(observer, handler, estimate).empty());
    // A burn record under the estimate's command is not an estimate.
    auto notEstimate = burn(COMMAND_RESULT_COMPLETED, HDV_DISC_COMPOSER_STATUS_IDLE);
    notEstimate.SetCommandId(kHdvDiscComposerEstimateCommand);
    EXPECT_TRUE(Deliver(observer, handler, notEstimate).empty());
    // The number 8500 is the one that burn progress is posted under, yet a writer's record
    // carrying it posts nothing: the number alone does not make a burn record.
    LDiscScribeCommandResult other = WriterRecord(8500, COMMAND_RESULT_COMPLETED, 0);
    EXPECT_TRUE(Deliver(observer, handler, other).empty());
}

namespace {

// The calls of all four methods go into one list, so a test can check their order and total number
// together. A negative first entry marks the method: -1 for a status, -2 for an error, -3 for the
// initialised message. Progress has no mark and starts with its kind.
struct CamLinkSpy : Stubs::StubILCamLink {
    std::vector<std::vector<int>> sent;
    int answer = 0;
    int32_t SendStatus(int32_t status, int32_t timeout) override {
        sent.push_back({-1, status, timeout});
        return 0;
    }
    int32_t SendProgress(int32_t kind, int32_t stepCount, int32_t step, int32_t percent, bool flag,
                         int32_t timeout) override {
        // The message is recorded before the answer is returned, so a refused message counts in
        // the list too. Tests set the answer to a non-zero value to play a camcorder that refuses.
        sent.push_back({kind, stepCount, step, percent, flag ? 1 : 0, timeout});
        return answer;
    }
    int32_t SendError(int32_t code, int32_t timeout) override {
        sent.push_back({-2, code, timeout});
        return 0;
    }
    int32_t SendProgramInitialized(int32_t timeout) override {
        sent.push_back({-3, timeout});
        return 0;
    }
};

struct Reported {
    int id;
    int kind;
    int command;
    int progress;
    int step;
    int remaining;
    int error;
};

// The payload is cast without a check, so this spy may be attached only to an observable that
// sends LBurningCommandResult. It copies plain numbers out during the call, and the tests never
// touch the record after Notify has returned.
class ResultSpy : public QelObserver {
public:
    void update(QelObservable&, void* data) override {
        const auto* r = static_cast<const LBurningCommandResult*>(data);
        seen.push_back({r->GetEventId(), static_cast<int>(r->GetResult()), static_cast<int>(r->GetCommandId()),
                        static_cast<int>(r->GetProgress()), r->GetStep(), r->GetRemainingTime(),
                        static_cast<int>(r->GetError())});
    }
    std::vector<Reported> seen;
};

// Here the second argument is the progress and the third the step. In the three-argument
// constructor used elsewhere in these tests, the same places hold the command and the error, so
// EventCorvanne(203, 30, 7) would not be a progress event of 30 per cent at step 7.
EventCorvanne Progress(int id, int progress, int step, int remaining = 0) {
    return EventCorvanne(id, progress, step, remaining, 1, 0);
}

} // namespace

// Each listed id must produce exactly one result record of the kind given for its group, with the
// id and the command unchanged. The ids after the table must produce none; among them is 1201,
// which the writer's observer does post.
TEST(BurningStateObservable, ResultKindsByEventAndUnreportedIds) {
    BurningStateObservable observable;
    ResultSpy spy;
    observable.addObserver(&spy);
    const std::vector<std::pair<std::vector<int>, int>> table = {
        {{101, 204, 207, 210, 220, 221, 222, 302, 517, 519, 521, 523, 533, 537, 1106, 1205, 1206, 111, 750, 755, 419, 529}, 2},
        {{206, 209, 409, 410, 411, 412, 417, 422, 423, 425, 428, 429, 431, 1107, 405, 406, 201, 801, 418, 430, 432, 526,
          530, 534, 1100, 900, 901, 902, 1109}, 0},
        {{107, 112, 1209}, 4},
        {{109, 305}, 3},
        {{203, 1203, 403, 426, 527, 301, 514, 516, 518, 520, 522, 531, 535, 1101, 1102, 1105}, 1},
    };
    for (const auto& [ids, kind] : table) {
        for (int id : ids) {
            // The spy is emptied for each id, so a size of one proves that this very id was
            // reported, and reported once.
            spy.seen.clear();
            observable.Notify(EventCorvanne(id, 2, 0));
            ASSERT_EQ(spy.seen.size(), 1u) << id;
            EXPECT_EQ(spy.seen[0].kind, kind) << id;
            EXPECT_EQ(spy.seen[0].id, id);
            EXPECT_EQ(spy.seen[0].command, 2);
        }
    }
    spy.seen.clear();
    for (int id : {100, 110, 200, 550, 1201}) {
        observable.Notify(EventCorvanne(id, 0, 0));
    }
    EXPECT_TRUE(spy.seen.empty());
}

// The writer's step 3 and its 62 per cent are followed over both hops: from the package record
// into the event's details, and from there into the record that the observers receive.
TEST(BurningStateObservable, TheWritersStepAndItsOwnPerCentReachTheProgressRecord) {
    EventHandler handler;
    DiscScribeObserver writer(handler);
    LDiscScribeCommandResult record = WriterRecord(8005, COMMAND_RESULT_PROGRESS, 3);
    record.SetStep(3);
    record.SetStepProgress(62);
    const auto posted = Deliver(writer, handler, record);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].details[EventCorvanne::kWriterStepWord], 3);
    EXPECT_EQ(posted[0].details[EventCorvanne::kWriterStepPercentWord], 62);

    struct DetailSpy : QelObserver {
        void update(QelObservable&, void* data) override {
            seen.push_back(static_cast<const LBurningCommandResult*>(data)->GetProgressDetails());
        }
        std::vector<LBurningCommandResult::ProgressDetails> seen;
    } spy;
    BurningStateObservable observable;
    observable.addObserver(&spy);
    EventCorvanne progress(203, 40, 7, 75, 1, 0);
    progress.Details() = posted[0].details;
    observable.Notify(progress);
    EventCorvanne writing(1203, 40, 21, 75, 1, 0);
    writing.Details() = posted[0].details; // only the writer's progress carries them
    observable.Notify(writing);
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0][EventCorvanne::kWriterStepWord], 3);
    EXPECT_EQ(spy.seen[0][EventCorvanne::kWriterStepPercentWord], 62);
    EXPECT_EQ(spy.seen[0][15], EventCorvanne::DefaultDetails()[15]);
    // This event was given the same details as the first, but its id is 1203, so its record must
    // go out with the defaults.
    EXPECT_EQ(spy.seen[1], EventCorvanne::DefaultDetails());
}

TEST(BurningStateObservable, RemainingSecondsAndCombinedProgress) {
    BurningStateObservable observable;
    ResultSpy spy;
    observable.addObserver(&spy);
    // The limit for a believable remaining time is 3600000, inclusive. One second more is reported
    // as 0, while the limit itself passes unchanged.
    observable.Notify(Progress(203, 30, 7, 3600001));
    observable.Notify(Progress(203, 30, 7, 3600000));
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0].remaining, 0);
    EXPECT_EQ(spy.seen[1].remaining, 3600000);
    EXPECT_EQ(spy.seen[1].step, 7);
    EXPECT_EQ(spy.seen[1].progress, 30);

    // Now is a plain function pointer, so the lambda replacing it cannot capture anything and the
    // clock has to be a static variable. The pointer is shared by all observables, which is why
    // the real one is kept and restored at the end.
    static int64_t now = 1000;
    auto* const realNow = BurningStateObservable::Now;
    BurningStateObservable::Now = [] { return now; };
    BurningStateObservable combined;
    combined.addObserver(&spy);
    combined.SetCombinedProgress(true);
    spy.seen.clear();
    combined.Notify(EventCorvanne(900, 0, 0));
    // While combining, capture and authoring count for half each. With no capture progress yet, (0
    // + 60) / 2 gives 30. The step is reported as 100 instead of the event's 7.
    combined.Notify(Progress(203, 60, 7, 100));
    EXPECT_EQ(spy.seen.back().step, 100);
    EXPECT_EQ(spy.seen.back().progress, 30);
    EXPECT_EQ(spy.seen.back().remaining, 0) << "no capture length yet";
    LVideoTime::SetVideoSystem(VS_NTSC);
    EventCapturing capture(403, 40, 2, 0, 3, 0);
    capture.SetLength(600);
    now = 1100;
    // The capture's 40 now joins the 60 kept from the authoring event, and (40 + 60) / 2 gives 50.
    // The remaining time is a weighted mean of 100 and 800 with weights 40 and 60: (4000 + 48000)
    // / 100 = 520.
    combined.Notify(capture);
    // capture remaining = 600 + 300 - 100 = 800; (100 * 40 + 60 * 800) / 100
    EXPECT_EQ(spy.seen.back().progress, 50);
    EXPECT_EQ(spy.seen.back().remaining, (100 * 40 + 60 * 800) / 100);
    combined.Notify(EventCorvanne(902, 0, 0));
    // After event 902 the combining is over, so progress and remaining time pass through as they
    // are, without the capture's share.
    combined.Notify(Progress(203, 80, 7, 90));
    EXPECT_EQ(spy.seen.back().progress, 80);
    EXPECT_EQ(spy.seen.back().remaining, 90);
    BurningStateObservable::Now = realNow;
}

TEST(BurningStateObservable, CamcorderStatusesForDiscProblems) {
    CamLinkSpy camLink;
    ProgressCombinerWords words{};
    BurningStateObservable observable(&camLink, words);
    // The last sent message is static and survives from one test to the next. Without the reset, a
    // similar message from an earlier test could hold back the progress message expected at the
    // end of this one.
    ProgressEventSender::ResetLastSent();
    FlowTest::LogTail log;
    observable.Notify(EventCorvanne(107, 1, 120005));
    observable.Notify(EventCorvanne(1209, 1, 120006));
    observable.Notify(EventCorvanne(1209, 1, 120007));
    observable.Notify(EventCorvanne(107, 1, 120105));
    observable.Notify(EventCorvanne(201, 1, 0)); // no camcorder report
    // Two error codes, 120007 and 120105, lead to the same status 2, so the log lines are what
    // tells them apart. The event id plays no part in the choice between them.
    EXPECT_EQ(camLink.sent, (std::vector<std::vector<int>>{{-1, 3, 2000}, {-1, 1, 2000}, {-1, 2, 2000}, {-1, 2, 2000}}));
    for (const char* line : {"Disc not found >> Cam", "Overwrite? >> Cam", "Bad disc for DVD-VR >> Cam"}) {
        EXPECT_EQ(log.Lines(line), std::vector<std::string>{line});
    }
    EXPECT_EQ(log.Lines("Bad disc >> Cam").size(), 1u);
    camLink.sent.clear();
    observable.Notify(Progress(203, 40, 7));
    ASSERT_EQ(camLink.sent.size(), 1u);
    // Authoring steps have no range of their own: their percent is 0.
    EXPECT_EQ(camLink.sent[0], (std::vector<int>{5, 6, 2, 0, 1, 500}));
}

// A step message goes out only when the percentage has moved far enough from the last one the
// camcorder accepted. From 20, a move to 25 is too little and a move to 30 is enough.
TEST(ProgressEventSender, StepMessagesOnlyWhenMovedOnEnough) {
    auto* camLink = new CamLinkSpy;
    ProgressEventSender::ResetLastSent();
    ProgressEventSender sender;
    // The closing step of the writing runs from 0 to 100.
    sender.Send(Progress(1203, 20, 22), *camLink);
    sender.Send(Progress(1203, 25, 22), *camLink);
    ASSERT_EQ(camLink->sent.size(), 1u);
    EXPECT_EQ(camLink->sent[0], (std::vector<int>{7, 1, 1, 20, 0, 500}));
    sender.Send(Progress(1203, 30, 22), *camLink);
    EXPECT_EQ(camLink->sent.size(), 2u);
    // The refused 100 still reaches the link, so the count rises to 3, but 30 must stay the
    // reference. If the refusal were remembered as sent, the final 100 would be taken for a repeat
    // and the camcorder would never hear of the end.
    camLink->answer = 1;
    sender.Send(Progress(1203, 100, 22), *camLink);
    EXPECT_EQ(camLink->sent.size(), 3u);
    EXPECT_EQ(ProgressEventSender::LastSent().percent, 30) << "a refused send is not the last message";
    sender.Send(Progress(1203, 35, 22), *camLink);
    EXPECT_EQ(camLink->sent.size(), 3u) << "35 is measured against the 30 the camcorder took";
    camLink->answer = 0;
    sender.Send(Progress(1203, 100, 22), *camLink);
    EXPECT_EQ(ProgressEventSender::LastSent().percent, 100);

    CamcorderProgressMessage message;
    // With both task counts at zero, event 1206 gets the percentage 255, which lies outside the
    // normal range, and not its own progress of 50.
    EventCorvanne noTasks = Progress(1206, 50, 0);
    noTasks.Tasks().SetTotal(0);
    noTasks.Tasks().SetCurrent(0);
    ASSERT_TRUE(sender.BuildMessage(noTasks, message));
    EXPECT_EQ(message.percent, 255);
    EventCorvanne written = Progress(1203, 50, 22);
    written.Tasks().SetTotal(0);
    written.Tasks().SetCurrent(0);
    ASSERT_TRUE(sender.BuildMessage(written, message)) << "no task count divides by one";
    EXPECT_EQ(message.kind, 7);
    EXPECT_EQ(message.step, 1);
    // BuildMessage returns false for an event that has no camcorder message, so its result must be
    // checked before the message is used.
    EXPECT_FALSE(sender.BuildMessage(Progress(550, 0, 3), message));
    delete camLink;
}

// Ready requires transport state 1 together with media state 1, and is announced with the
// initialised message. States 4 and 5, media state 2 and a device that throws all give an error
// message and false. Media state 0 also gives false, but without any message. The exception must
// not leave the checker.
TEST(CamcorderStatusChecker, ReadyConnectedUnknownAndFailingDevices) {
    struct Devices : Stubs::StubILVideoDeviceManager {
        int mode = 0;
        int connection = 0;
        bool fail = false;
        int32_t GetTransportState() override {
            if (fail) {
                throw std::runtime_error("not initialised");
            }
            return mode;
        }
        int32_t GetMediaState() override { return connection; }
    };
    struct Case {
        int mode, connection;
        bool fail;
        bool ready;
        int sent; // -3 program initialised, -2 error, 0 nothing
    } cases[] = {{1, 1, false, true, -3}, {4, 1, false, false, -2}, {5, 1, false, false, -2},
                 {1, 0, false, false, 0}, {1, 2, false, false, -2}, {1, 1, true, false, -2}};
    for (const Case& c : cases) {
        Devices devices;
        devices.mode = c.mode;
        devices.connection = c.connection;
        devices.fail = c.fail;
        CamLinkSpy camLink;
        EXPECT_EQ(CamcorderStatusChecker::CheckCamcorderStatus(devices, camLink), c.ready);
        if (c.sent == 0) {
            EXPECT_TRUE(camLink.sent.empty());
        } else {
            ASSERT_EQ(camLink.sent.size(), 1u);
            EXPECT_EQ(camLink.sent[0][0], c.sent);
            // The timeout is the last entry whichever method was called, so one check covers the
            // two-entry initialised message and the three-entry error.
            EXPECT_EQ(camLink.sent[0].back(), 2000);
        }
    }
}

// The combiner keeps the shares it has worked out between calls, so the order matters: the
// authoring event has to come before the writing event whose share depends on it, and Reset
// separates that job from the conversion.
TEST(ProgressCombiner, SharesOfAuthoringWritingAndConversion) {
    ProgressCombinerWords words{};
    ProgressCombiner combiner(words);
    combiner.SetWriteTime(600);
    EventCorvanne authoring = Progress(203, 50, 7, 1800);
    combiner.AdjustProgress(authoring);
    // The write time is added to the authoring's own: 1800 + 600 = 2400. Authoring thus has 1800
    // of 2400, or 75 per cent, of the whole, and half of that is 37.5, cut to 37.
    EXPECT_EQ(authoring.GetRemainingSeconds(), 2400);
    EXPECT_EQ(authoring.GetProgress(), 37);
    EventCorvanne writing = Progress(1203, 40, 21, 10);
    combiner.AdjustProgress(writing);
    // Writing starts where authoring's share ends and covers the remaining 25 per cent: 75 + 40 *
    // 25 / 100 = 85.
    EXPECT_EQ(writing.GetProgress(), 85);
    combiner.Reset();
    combiner.SetTotalEstimate(4800);
    combiner.StartConversions(1200, 2);
    combiner.CountConversionDone();
    EventCorvanne conversion(527, 50, 6, 0);
    combiner.AdjustProgress(conversion);
    // Conversions take 1200 of 4800, or 25 per cent. One of two is done and the second is half
    // way, which is 75 per cent of that share: 18.75, cut to 18.
    EXPECT_EQ(conversion.GetProgress(), 18);
}

// Error 120005 is used because it leads to SendStatus, the one method that throws here. The
// exception must stay inside Notify, and the observers must still receive their record with the
// error intact, so a lost camcorder cannot keep the failure from the other listeners.
TEST(BurningStateObservable, AFailingCamcorderLinkCostsOnlyItsMessage) {
    struct BrokenLink : CamLinkSpy {
        int32_t SendStatus(int32_t, int32_t) override { throw std::runtime_error("link gone"); }
    } camLink;
    ProgressCombinerWords words{};
    BurningStateObservable observable(&camLink, words);
    ResultSpy spy;
    observable.addObserver(&spy);
    EXPECT_NO_THROW(observable.Notify(EventCorvanne(107, 1, 120005)));
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].error, 120005);
}
