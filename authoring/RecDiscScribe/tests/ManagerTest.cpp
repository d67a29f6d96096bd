// The manager's own rules, the character sets, the recording parameters and the result record.
#include "RecDiscScribeTestSupport.h"
#include "VRJobs.h"
#include "VRBurnNotifyThread.h"
#include "VRPrepare.h"
#include "VRWritingProgressNotifier.h"

#include "MediaFixtures/FixturePath.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Velmora::LString;

namespace {

TEST(RecDiscScribeManager, ConstantsPlanLimitAndWriteSpeed) {
    EXPECT_EQ(ILRecDiscScribeManager::MAX_PROGRAM_COUNT, 99u);
    EXPECT_EQ(ILRecDiscScribeManager::INVALID_PROGRAM_COUNT, 4294967295u);
    ILRecDiscScribeManager* manager = CreateRecDiscScribeManager();
    ASSERT_NE(manager, nullptr);
    // Fills the list to its limit of 99, so the next file is refused.
    for (int i = 0; i < 99; ++i) {
        ASSERT_TRUE(manager->AddFile(LString(u"movie.mpg")));
    }
    EXPECT_FALSE(manager->AddFile(LString(u"movie.mpg")));
    EXPECT_FALSE(manager->IsWriteSpeedSet());
    manager->SetWriteSpeed(2770);
    EXPECT_TRUE(manager->IsWriteSpeedSet());
    EXPECT_EQ(manager->GetWriteSpeed(), 2770u);
    manager->ResetWriteSpeed();
    EXPECT_FALSE(manager->IsWriteSpeedSet());
    // With no speed set the getter gives 268435455 (hexadecimal FFFFFFF), so callers ask
    // IsWriteSpeedSet before they use the value.
    EXPECT_EQ(manager->GetWriteSpeed(), 268435455u);
    EXPECT_FALSE(manager->IsDirectRecording());
    manager->WaitForWriter(); // no writer: at once
    manager->SetWritingMode(1);
    EXPECT_FALSE(manager->IsAddingMode());
    EXPECT_EQ(manager->GetWritingMode(), 1);
    // The setter accepts 5, although CharacterSetForSelector gives 0 for it.
    EXPECT_TRUE(manager->SetCharacterSet(5));
    manager->SetBitRate(6000000);
    // Reset puts the bit rate back to 8000000 and empties the list of files, but leaves the
    // writing mode alone.
    manager->Reset();
    EXPECT_EQ(manager->GetBitRate(), 8000000);
    EXPECT_EQ(manager->GetWritingMode(), 1); // the writing mode outlives a reset
    // The same call was refused when the list held 99 files, so its success shows that Reset
    // emptied the list.
    EXPECT_TRUE(manager->AddFile(LString(u"movie.mpg")));
    manager->Release();
}

// 17, 18 and 19 stand for themselves, 20 shares 19, and a selector outside the set gives 0.
// Selector 0 follows the code page: 17 here, but 18 under code page 932.
TEST(RecDiscScribeManager, CharacterSetSelectors) {
    const struct {
        int selector;
        int charset;
    } cases[] = {{0, 17}, {17, 17}, {18, 18}, {19, 19}, {20, 19}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterSetForSelector(c.selector), c.charset) << c.selector;
    }
}

TEST(RecDiscScribeManager, SelectorZeroUnderCodePage932GivesShiftJis) {
    setenv("VELMORA_ACP", "CP932", 1);
    EXPECT_EQ(CharacterSetForSelector(0), 18);
}

TEST(RecDiscScribeManager, TheResultRecordStartsAsTheWorkflowExpects) {
    Velmora::LBurningCommandResult record{static_cast<Velmora::LCommandId>(8006)};
    EXPECT_EQ(record.GetCommandId(), 8006);
    EXPECT_EQ(record.GetEventId(), 0);
    EXPECT_EQ(record.GetTaskTotal(), 1);
    EXPECT_EQ(record.GetTaskCurrent(), 1);
    EXPECT_EQ(record.GetSize(), 0);
    EXPECT_EQ(record.GetProgressDetails()[14], 0);
    EXPECT_EQ(record.GetProgressDetails()[15], 10000);
    // 5000000000 does not fit in 32 bits, so the record and its copy must both carry a 64-bit
    // size.
    record.SetSize(5000000000LL);
    const Velmora::LBurningCommandResult copy = record;
    EXPECT_EQ(copy.GetSize(), 5000000000LL);
}

TEST(ProgressTimer, MovesAlongItsSpanAndStopsWhenAsked) {
    // At 1000 times real speed the 15 s span passes in about 15 ms, and a whole hour would take
    // 3.6 s.
    RecTest::FastClock clock(1000);
    Velmora::Os::SetTestClock(&clock);
    VRWriterObservable observable;
    VRWritingProgressNotifier notifier(observable);
    RecTest::ResultLog log;
    observable.addObserver(&log);
    Velmora::LSignalEvent ended;
    Velmora::LSignalEvent stop;
    {
        // 10 to 30 per cent over 15 s of a 100-second whole.
        VRBurnNotifyThread timer(&notifier, ended, stop, 10, 20, 15000, 100);
        EXPECT_FALSE(ended.IsActive());
        ASSERT_TRUE(timer.start());
        ASSERT_TRUE(timer.join(30000));
    }
    // The timer sets this event itself on reaching the end of its span; nothing in the test does.
    EXPECT_TRUE(ended.IsActive());
    std::vector<RecTest::Result> results = log.Results();
    // Only the first and last reports are certain. How many come between them depends on thread
    // scheduling, so the test asks for at least two and for progress that never falls.
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results.front().progress, 10u);
    EXPECT_EQ(results.front().remaining, 90);
    EXPECT_EQ(results.back().progress, 30u);
    EXPECT_EQ(results.back().remaining, 70);
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].event, 203);
        EXPECT_GE(results[i].progress, results[i - 1].progress);
    }

    // The direct-recording kind, stopped at once: its start only.
    RecTest::ResultLog direct;
    // The first log is detached, so the direct timer's reports reach the new one alone.
    observable.removeObservers();
    observable.addObserver(&direct);
    {
        VRBurnNotifyThreadForDirectRecording timer(&notifier, ended, stop, 40, 50, 3600000, 100);
        // Set before the start, so the thread makes its opening report at 40 per cent and ends
        // without any further step of its hour.
        stop.SetEventActive();
        ASSERT_TRUE(timer.start());
        ASSERT_TRUE(timer.join(30000));
    }
    results = direct.Results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].event, 1250);
    EXPECT_EQ(results[0].step, 22);
    EXPECT_EQ(results[0].progress, 40u);

    // Stopped and destroyed at once, as the writer ends a step: the report its thread makes while
    // the timer goes is still of its own kind.
    RecTest::ResultLog destroyed;
    observable.removeObservers();
    observable.addObserver(&destroyed);
    // The moment at which the thread reports differs from run to run, so twenty timers give the
    // overlap with destruction many chances to occur.
    constexpr size_t kTimers = 20;
    for (size_t i = 0; i < kTimers; ++i) {
        VRBurnNotifyThreadForDirectRecording timer(&notifier, ended, stop, 40, 50, 3600000, 100);
        ASSERT_TRUE(timer.start());
        stop.SetEventActive();
    }
    results = destroyed.Results();
    // One report per timer, counted straight after the loop: the destructor must wait for the
    // thread, or some reports would still be missing.
    ASSERT_EQ(results.size(), kTimers);
    for (const RecTest::Result& result : results) {
        // An event of 203 would mean that a thread had reported as the ordinary kind while its
        // timer was being destroyed.
        EXPECT_EQ(result.event, 1250);
        EXPECT_EQ(result.step, 22);
    }
    // The logs and the clock are locals of this test, so both are unhooked before they go out of
    // scope.
    observable.removeObservers();
    Velmora::Os::SetTestClock(nullptr);
}

// The video system is one setting for the whole process. It is set for each test here and put back
// to unknown, so that it does not carry over into other tests.
class PrepareTest : public ::testing::Test {
protected:
    void SetUp() override { Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC); }
    void TearDown() override { Velmora::LVideoTime::SetVideoSystem(Velmora::VS_UNKNOWN); }
};

// The size, aspect and audio format come from the file itself. The bilingual fact changes only the
// audio override, from 4097 to 4098, so the same file is run with both values.
TEST_F(PrepareTest, ACompleteFileGivesItsOwnStreamValues) {
    const LString path(MediaFixtures::FixturePath16("dvd.vob"));
    for (const bool bilingual : {false, true}) {
        LAsVRBurnPrepareParam param;
        VRPrepareFacts facts;
        facts.bilingual = bilingual;
        FillPrepareParam(param, path, facts);
        int numerator = 0, denominator = 0, height = 0, width = 0, type = 0, bitrate = 0;
        ASSERT_TRUE(param.GetVideoParameter(numerator, denominator, height, width, type, bitrate));
        EXPECT_EQ(param.GetSystemType(), 0);
        EXPECT_EQ(width, 720);
        EXPECT_EQ(height, 480);
        EXPECT_EQ(numerator, 16);
        EXPECT_EQ(denominator, 9);
        EXPECT_EQ(type, 1);
        // The rate comes from the file, so it is only checked to have been found.
        EXPECT_GT(bitrate, 0);
        ASSERT_EQ(param.GetAudioStreamNum(), 1);
        int audioRate = 0, channels = 0, audioType = 0;
        ASSERT_TRUE(param.GetAudioParameter(0, audioRate, channels, audioType));
        EXPECT_EQ(audioType, LAsVRBurnPrepareParam::Audio_AC3);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(param.GetAudioOverrideType(), bilingual ? 4098 : 4097);
    }
}

// The path names no file, so the values can only come from the facts and fixed defaults. The facts
// choose the system, height, aspect and bit rate; the audio is the same in both cases: 256000, two
// channels, type 0.
TEST_F(PrepareTest, AFileStillBeingRecordedTakesThePlansValues) {
    const struct {
        bool ntsc;
        bool is43;
        int system;
        int height;
        int numerator;
    } cases[] = {{true, true, 0, 480, 4}, {false, false, 1, 576, 16}};
    for (const auto& c : cases) {
        LAsVRBurnPrepareParam param;
        VRPrepareFacts facts;
        facts.allFilesComplete = false;
        facts.ntsc = c.ntsc;
        facts.is43 = c.is43;
        facts.bitRate = 6000000;
        FillPrepareParam(param, LString(u"/nowhere.mpg"), facts);
        int numerator = 0, denominator = 0, height = 0, width = 0, type = 0, bitrate = 0;
        ASSERT_TRUE(param.GetVideoParameter(numerator, denominator, height, width, type, bitrate));
        EXPECT_EQ(param.GetSystemType(), c.system);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(width, 720);
        EXPECT_EQ(numerator, c.numerator);
        EXPECT_EQ(bitrate, 6000000);
        // Starts at -1 because the expected type is 0, which an untouched zero would also satisfy.
        int audioRate = 0, channels = 0, audioType = -1;
        ASSERT_TRUE(param.GetAudioParameter(0, audioRate, channels, audioType));
        EXPECT_EQ(audioRate, 256000);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(audioType, 0);
        EXPECT_EQ(param.GetAudioOverrideType(), 4097);
    }
}

} // namespace
