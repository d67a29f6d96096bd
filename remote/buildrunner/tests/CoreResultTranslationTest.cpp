// The workflow's results as the authoring server's notifications: the error map and ignore set, the
// event table, the DVD-VR writer's silence after a cancel, and the progress throttle.
#include "CoreResultTranslation.h"

#include "RecDiscScribe/LBurningCommandResult.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

// Checks which notification, if any, a workflow result turns into. Result builds the input from
// event, kind, error, phase, progress, remaining time and command, in that order: Result(203, 1,
// 0, 7, 40, 650) is event 203 of kind 1 in phase 7, at 40 with 650 seconds left. The tests pass it
// to TranslateCoreResult with a source and a cancel flag; an empty record means that nothing is
// sent. ProgressThrottle keeps state between its calls, so the order of the calls in its test
// matters.
LBurningCommandResult Result(int32_t event, int32_t kind = 0, int32_t error = 0, int32_t phase = 0,
                             uint32_t progress = 0, int32_t remaining = 0, int32_t command = 0) {
    LBurningCommandResult result{static_cast<LCommandId>(command)};
    result.SetEventId(event);
    result.SetResult(static_cast<LCommandResultId>(kind));
    result.SetError(static_cast<ERROR_CODE>(error));
    result.SetStep(phase);
    result.SetProgress(progress);
    result.SetRemainingTime(remaining);
    return result;
}

TEST(CoreResultTranslation, FailuresAreTranslatedIgnoredOrOtherFailures) {
    // Ignored and reported codes lie close together: 411003 gives nothing, while 411008 falls to
    // 1536, the code that the unlisted 999 gets as well. A check by too wide a range would fail
    // here.
    const struct {
        int32_t error;
        int32_t sent; // -1: nothing
    } cases[] = {{330011, 521}, {330002, 512}, {330010, 515}, {331000, 544}, {6, 272}, {999, 1536},
                 {411003, -1},  {411008, 1536}, {413010, -1}, {413009, 1536}, {330018, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        CoreResultTranslation translation = TranslateCoreResult(Result(107, 4, c.error), ResultSource::Facade, false);
        if (c.sent < 0) {
            EXPECT_FALSE(translation.record);
            continue;
        }
        // An assertion that stops the test, because the lines below read the record and an empty
        // one must not be read.
        ASSERT_TRUE(translation.record);
        EXPECT_EQ(translation.record->Command(), kAuthoringFailed);
        EXPECT_EQ(translation.record->Result(), c.sent);
    }
}

TEST(CoreResultTranslation, EachEventGivesItsNotification) {
    // Progress events are sorted by phase: here 7 is converting, 21 and 22 are writing, and 12 and
    // 15 give nothing. A media update counts with kind 2 but not with kind 1.
    const struct {
        const char* name;
        LBurningCommandResult result;
        int command; // 0: nothing
        int32_t resultCode;
    } cases[] = {
        {"aborted", Result(109), kAuthoringAborted, 0},
        {"ready", Result(111), kStandby, 0},
        {"conversion", Result(203, 1, 0, 7, 40, 650), kConvertingProgress, 0},
        {"writing", Result(527, 1, 0, 21, 60, 100), kWritingProgress, 0},
        {"other phase", Result(203, 1, 0, 12, 60, 100), 0, 0},
        {"writer progress", Result(1203, 1, 0, 22, 70, 30), kWritingProgress, 0},
        {"writer other phase", Result(1203, 1, 0, 15, 70, 30), 0, 0},
        {"completed", Result(204), kAuthoringCompleted, 0},
        {"completed again", Result(1206), kAuthoringCompleted, 0},
        {"ejecting", Result(206), kEjectDisc, 0},
        {"ejected", Result(207), 0, 0},
        {"media updated", Result(210, 2), kUpdateDeviceChange, 0},
        {"media update not done", Result(220, 1), 0, 0},
        {"deleted", Result(211), kProgramDeleted, 0},
        {"burn step failed", Result(1209, 4, 120000), kAuthoringFailed, 515},
        {"burn step taken back", Result(1209, 4, 120017), 0, 0},
        {"recording finished", Result(1251, 2), kRecordingFinished, 2},
        {"unknown", Result(999, 2), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoreResultTranslation translation = TranslateCoreResult(c.result, ResultSource::Facade, false);
        if (c.command == 0) {
            EXPECT_FALSE(translation.record);
            continue;
        }
        ASSERT_TRUE(translation.record);
        EXPECT_EQ(translation.record->Command(), c.command);
        EXPECT_EQ(translation.record->Result(), c.resultCode);
    }
    // A burn step that is taken back sends no record, so this flag is how the caller learns that
    // the image has to be written again. Error 120000 is a plain failure and leaves it unset.
    EXPECT_TRUE(TranslateCoreResult(Result(1209, 4, 120017), ResultSource::Facade, false).burnImageAgain);
    EXPECT_FALSE(TranslateCoreResult(Result(1209, 4, 120000), ResultSource::Facade, false).burnImageAgain);

    // The table compares command and result code alone; the payload is checked here, with the
    // progress at offset 8 and the remaining seconds at 12.
    CoreResultTranslation progress = TranslateCoreResult(Result(203, 1, 0, 7, 40, 650), ResultSource::Facade, false);
    ASSERT_TRUE(progress.record);
    EXPECT_EQ(progress.record->GetInt(8), 40);
    EXPECT_EQ(progress.record->GetInt(12), 650);
}

TEST(CoreResultTranslation, DirectRecordingReportsCarryTheResultKind) {
    LBurningCommandResult size = Result(1250, 1, 0, 21, 0, 0, 5);
    // The 64-bit size goes out as two 32-bit halves, the low one first: 0x100000002 gives 2 at
    // offset 8 and 1 at offset 12. Phase 21 selects the size report, phase 22 the progress.
    size.SetSize(0x100000002LL);
    CoreResultTranslation written = TranslateCoreResult(size, ResultSource::DvdVrWriter, false);
    ASSERT_TRUE(written.record);
    EXPECT_EQ(written.record->Command(), kRecordingSize);
    EXPECT_EQ(written.record->Result(), 1);
    EXPECT_EQ(written.record->GetInt(8), 2);
    EXPECT_EQ(written.record->GetInt(12), 1);
    CoreResultTranslation progress =
        TranslateCoreResult(Result(1250, 1, 0, 22, 30, 90, 5), ResultSource::DvdVrWriter, false);
    ASSERT_TRUE(progress.record);
    EXPECT_EQ(progress.record->Command(), kRecordingProgress);
    EXPECT_EQ(progress.record->GetInt(8), 30);
    EXPECT_EQ(progress.record->GetInt(12), 90);
    EXPECT_FALSE(TranslateCoreResult(Result(1250, 1, 0, 23, 30, 90, 5), ResultSource::DvdVrWriter, false).record);
}

// The DVD-VR writer's progress goes quiet once the client asked for a cancel; its results with
// neither a kind nor a command are not passed on at all.
TEST(CoreResultTranslation, TheWritersProgressIsSilencedAfterACancel) {
    EXPECT_TRUE(TranslateCoreResult(Result(203, 1, 0, 20, 50, 10), ResultSource::DvdVrWriter, false).record);
    EXPECT_FALSE(TranslateCoreResult(Result(203, 1, 0, 20, 50, 10), ResultSource::DvdVrWriter, true).record);
    EXPECT_FALSE(TranslateCoreResult(Result(1203, 1, 0, 20, 50, 10), ResultSource::DvdVrWriter, true).record);
    EXPECT_TRUE(TranslateCoreResult(Result(203, 1, 0, 20, 50, 10), ResultSource::Facade, true).record)
        << "the facade's progress is not the writer's";
    EXPECT_TRUE(TranslateCoreResult(Result(109, 3), ResultSource::DvdVrWriter, true).record) << "an abort still goes";
    EXPECT_FALSE(TranslateCoreResult(Result(109, 0), ResultSource::DvdVrWriter, false).record) << "no kind, no command";
    // Differs from the result before it in the command alone: 7 instead of 0 is enough to let a
    // result without a kind through.
    EXPECT_TRUE(TranslateCoreResult(Result(109, 0, 0, 0, 0, 0, 7), ResultSource::DvdVrWriter, false).record);
}

TEST(CoreResultTranslation, ProgressGoesOnlyWhenItRisesOrAWholeMinuteIsGone) {
    ProgressThrottle throttle;
    EXPECT_FALSE(throttle.Admit(0, 0)) << "a first 0 is never sent";
    EXPECT_FALSE(throttle.Admit(0, 3000));
    // 650 and 610 seconds are both 10 whole minutes, so the second is held back; 590 is 9 minutes
    // and lets the same 40 through again.
    EXPECT_TRUE(throttle.Admit(40, 650));
    EXPECT_FALSE(throttle.Admit(40, 610)) << "the same 10 minutes";
    EXPECT_TRUE(throttle.Admit(40, 590)) << "9 minutes";
    EXPECT_TRUE(throttle.Admit(41, 590));
    EXPECT_FALSE(throttle.Admit(30, 700)) << "lower progress, more time";
    throttle.Reset();
    // After the reset a 0 is refused as at the start, and 1 passes although 41 was admitted
    // before.
    EXPECT_FALSE(throttle.Admit(0, 100));
    EXPECT_TRUE(throttle.Admit(1, 100));
}

} // namespace
