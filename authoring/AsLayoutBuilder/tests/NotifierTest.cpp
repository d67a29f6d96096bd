// The result record, the notifier's sends and held-back failures, the stage progress arithmetic and
// the stages' event.
#include "ConvertNotifier.h"
#include "ConvertedEvent.h"
#include "StageTimeEstimate.h"
#include "LayoutTestSupport.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "CoreKit/LFile.h"
#include "QelThread/QelObserver.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// Keeps a copy of every result it is sent.
class Recorder : public QelObserver {
public:
    // The record arrives as an untyped pointer, so this cast holds only while every sender the
    // recorder is attached to passes an LGenerationResult. The copy keeps each result as it was
    // when sent, whatever the sender does with its record afterwards.
    void update(QelObservable&, void* record) override {
        sent.push_back(*static_cast<LGenerationResult*>(record));
    }
    std::vector<LGenerationResult> sent;
};

class NotifierTest : public testing::Test {
protected:
    void SetUp() override { observable.addObserver(&recorder); }
    void TearDown() override { observable.removeObserver(&recorder); }
    // The declaration order matters: notifier is built from observable, so observable must come
    // first, and it also outlives the notifier on destruction.
    ConvertObservable observable;
    Recorder recorder;
    ConvertNotifier notifier{observable};
};

// Only makes a path in the scratch folder. No file is written at that path, since the notifier is
// just told which file failed.
LFile ScratchFile(const char* name) {
    return LFile(LString(Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("files") + "/" + name)), 0);
}

} // namespace

TEST_F(NotifierTest, ANewResultIsTheDefaultCommandStarted) {
    const LGenerationResult result;
    EXPECT_EQ(result.GetCommandId(), 2);
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(result.GetProgress(), 0u);
    EXPECT_EQ(result.GetError(), 0);
    EXPECT_EQ(result.GetFailedFiles().GetCount(), 0u);
    EXPECT_EQ(result.GetStage(), 0u);
}

TEST_F(NotifierTest, ProgressIsSentOnlyWhenItRisesOrTheStageChanges) {
    // The start itself is the first message, at index 0, so the steps below are counted from one
    // message on.
    notifier.Start(ASLAYOUTBUILDER_BURNING);
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].GetCommandId(), 6003);
    EXPECT_EQ(recorder.sent[0].GetResult(), COMMAND_RESULT_STARTED);

    struct Step {
        unsigned percent;
        unsigned stage;
        bool sent;
        // With -1 a step reports no percent for its stage. The value is passed on as it is and
        // must come back unchanged from GetStageProgress.
        int stagePercent = -1;
    };
    // The steps build on each other, since each is judged against what was sent before it. So 40
    // is sent after -1 at the same 11 percent, 30 after 40 is not, and the last step goes out with
    // -1 because its stage and percent are new.
    const Step steps[] = {
        {10, 1, true},                         // another stage than the start's
        {10, 1, false},                        // the same percent in the same stage
        {5, 1, false},                         // lower in the same stage
        {10, 2, true},                         // the same percent in another stage
        {11, 2, true},      {11, 2, true, 40}, // the stage's own percent rose
        {11, 2, false, 40},                    // and stayed
        {11, 2, false, 30}, {100, 6, true},
    };
    for (const Step& step : steps) {
        const size_t before = recorder.sent.size();
        notifier.Progress(step.percent, step.stage, step.stagePercent);
        ASSERT_EQ(recorder.sent.size(), before + (step.sent ? 1 : 0))
            << step.percent << " in stage " << step.stage;
        if (step.sent) {
            EXPECT_EQ(recorder.sent.back().GetResult(), COMMAND_RESULT_PROGRESS);
            EXPECT_EQ(recorder.sent.back().GetProgress(), step.percent);
            EXPECT_EQ(recorder.sent.back().GetStage(), step.stage);
            EXPECT_EQ(recorder.sent.back().GetStageProgress(), step.stagePercent);
        }
    }
    notifier.NotifyCompleted();
    EXPECT_EQ(recorder.sent.back().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(recorder.sent.back().GetProgress(), 100u);
}

TEST_F(NotifierTest, FailuresAreHeldBackUntilNotifyIfChangedAndAFailedFileMeans10006) {
    notifier.Start(ASLAYOUTBUILDER_QUICK_PREVIEW);
    // Drops the start message so that index 0 below is the first failure sent.
    recorder.sent.clear();

    notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
    EXPECT_TRUE(notifier.IsFailed());
    EXPECT_TRUE(recorder.sent.empty());
    notifier.NotifyIfChanged();
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(recorder.sent[0].GetError(), 310000);
    // Nothing was set since the last send, so a second call must stay silent.
    notifier.NotifyIfChanged();
    EXPECT_EQ(recorder.sent.size(), 1u);

    const LFile file = ScratchFile("broken.dv");
    // The same file fails twice, with 7 and then 8. It must be listed once, with the later code 8.
    notifier.SetError(static_cast<ERROR_CODE>(7), file);
    notifier.SetError(static_cast<ERROR_CODE>(8), file);
    // Setting the general code after the file's failure must not win: the result still carries
    // 10006, not 310000.
    notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED);
    notifier.NotifyIfChanged();
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[1].GetError(), 10006);
    ASSERT_EQ(recorder.sent[1].GetFailedFiles().GetCount(), 1u);
    EXPECT_EQ(recorder.sent[1].GetFailedFiles().GetErrorCode(0), 8);
    EXPECT_EQ(recorder.sent[1].GetFailedFiles().GetFilePath(0), file.GetPathName());
    const std::string log = SuiteLog();
    EXPECT_NE(log.find("ConvertNotifier::SetErrorCode called code(310000)"), std::string::npos);
    EXPECT_NE(log.find("ConvertNotifier::NotifyIfChanged called - error code(10006)"), std::string::npos);
    EXPECT_NE(log.find("ConvertNotifier::SetError called code(8) path(" +
                       Os::Utf16ToUtf8(file.GetPathName().Text()) + ")"),
              std::string::npos);
}

TEST_F(NotifierTest, AbortsAreHeldBackOrSentAtOnce) {
    notifier.SetAborted();
    EXPECT_TRUE(notifier.IsAborted());
    EXPECT_FALSE(notifier.IsFailed());
    EXPECT_TRUE(recorder.sent.empty());
    // Progress in between sends and so clears what was held back.
    notifier.Progress(3, 4);
    // The one message counted here is the progress. Had the abort still been held back, this call
    // would have made it two.
    notifier.NotifyIfChanged();
    ASSERT_EQ(recorder.sent.size(), 1u);
    notifier.NotifyAborted();
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[1].GetResult(), COMMAND_RESULT_ABORTED);
    // NotifyAborted sent directly and left nothing pending, so the count stays at 2.
    notifier.NotifyIfChanged();
    EXPECT_EQ(recorder.sent.size(), 2u);
}

TEST(StageTimeEstimate, PercentOfTheWholeRun) {
    StageTimeEstimate none;
    for (unsigned stage = 0; stage < StageTimeEstimate::COUNT; ++stage) {
        // An estimate without any seconds must answer 0 for each stage, even at its end, as there
        // is no total to take a share of.
        EXPECT_EQ(none.OverallPercent(stage, 0), 0u);
        EXPECT_EQ(none.OverallPercent(stage, 100), 0u);
    }
    StageTimeEstimate estimate;
    // The seconds add up to 100, so one second is one percent and the stages begin at 0, 10, 30,
    // 60, 60 and 85. A third of the audio stage gives 10 + 20 * 0.33 = 16.6, cut to 16, and 99 in
    // the last stage gives 99.85, cut to 99. The stage of 0 seconds stays at 60 whatever its
    // fraction.
    estimate.seconds = {10, 20, 30, 0, 25, 15};
    struct Case {
        unsigned stage;
        unsigned fraction;
        unsigned percent;
    };
    const Case cases[] = {
        {StageTimeEstimate::BACKGROUND_MUSIC, 0, 0},
        {StageTimeEstimate::BACKGROUND_MUSIC, 50, 5},
        {StageTimeEstimate::AUDIO_TIMELINE, 0, 10},
        {StageTimeEstimate::AUDIO_TIMELINE, 33, 16},
        {StageTimeEstimate::VIDEO, 100, 60},
        {StageTimeEstimate::STILLS, 70, 60},
        {StageTimeEstimate::PROJECT_GENERATION, 0, 85},
        {StageTimeEstimate::PROJECT_GENERATION, 99, 99},
        {StageTimeEstimate::PROJECT_GENERATION, 100, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(estimate.OverallPercent(c.stage, c.fraction), c.percent) << c.stage << " at " << c.fraction;
    }
}

TEST(ConvertedEvent, StartsSetAndWakesAWaiter) {
    ConvertedEvent event;
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(20));
    // The thread may set the event before or after the wait below begins. Both orders pass,
    // because the event stays set until it is reset.
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(10000));
    setter.join();
    // A successful wait does not clear the event, so it is still set here.
    EXPECT_TRUE(event.IsSet());
}
