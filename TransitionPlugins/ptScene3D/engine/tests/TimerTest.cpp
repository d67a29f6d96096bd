/*
 * Drives ARTimer with explicit times, so no test of it waits on a real clock. Apply turns a time
 * into a progress between 0 and 1, measured from an origin that marks where the current period
 * began, and the tests check how looping, disabling, holding and odd periods change the two. The
 * last two tests cover state shared by the whole process: the cached frame clock and the utility
 * object.
 */
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARUtilityGlobalObject.h"

#include "OsDoubles/TestClock.h"
#include "os/NamedMutex.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Velmora {
namespace {

// A looping timer of period 1000 whose period began at 0.
ARTimer TimerFromZero(bool looping) {
    ARTimer timer;
    timer.SetPeriod(1000.0f);
    timer.SetLooping(looping);
    // The first Apply only sets the origin, so with 0 here the later times in a test are also the
    // offsets into the period.
    timer.Apply(0);
    return timer;
}

TEST(TimerTest, FirstApplyStartsThePeriod) {
    ARTimer timer;
    EXPECT_EQ(timer.GetLastTime(), ARTimer::kNeverApplied);
    timer.SetPeriod(1000.0f);
    timer.Apply(1000);
    // The first Apply at 1000 gives 0 and not 1000 / 1000, because that time becomes the origin.
    EXPECT_EQ(timer.GetProgress(), 0.0f);
    EXPECT_EQ(timer.GetOrigin(), 1000u);
}

TEST(TimerTest, ProgressWithinThePeriod) {
    struct Case {
        bool looping;
        std::vector<int> times;
        float progress;
        uint32_t origin;
    };
    // At 1250 a looping timer moves its origin to 1000 and reports (1250 - 1000) / 1000 = 0.25.
    // Without looping, 1500 passes the end and reports 1.0 once, while the origin moves on to 1000
    // all the same, so the next Apply at 1600 gives 0.6.
    const Case cases[] = {
        {true, {250}, 0.25f, 0},
        {true, {1250}, 0.25f, 1000},
        {false, {1500}, 1.0f, 1000},
        {false, {1500, 1600}, 0.6f, 1000},
    };
    for (const Case& c : cases) {
        ARTimer timer = TimerFromZero(c.looping);
        for (int t : c.times) {
            timer.Apply(t);
        }
        EXPECT_FLOAT_EQ(timer.GetProgress(), c.progress) << c.times.back();
        if (c.times.size() == 1) {
            EXPECT_EQ(timer.GetOrigin(), c.origin);
        }
    }
}

TEST(TimerTest, BackwardFromTheOrigin) {
    ARTimer timer;
    timer.SetPeriod(1000.0f);
    timer.Apply(1000);
    timer.Apply(900);
    // 900 lies 100 before the origin, and -0.1 wraps to 0.9 without moving the origin.
    EXPECT_FLOAT_EQ(timer.GetProgress(), 0.9f);
    EXPECT_EQ(timer.GetOrigin(), 1000u);
}

TEST(TimerTest, DisabledTimerMovesItsOriginOnly) {
    ARTimer timer = TimerFromZero(true);
    timer.Apply(250);
    timer.SetEnabled(false);
    timer.Apply(700);
    EXPECT_FLOAT_EQ(timer.GetProgress(), 0.25f);
    EXPECT_EQ(timer.GetOrigin(), 700u);
}

TEST(TimerTest, HoldFixesTheFractionUntilReleased) {
    // Only the fraction above the next lower whole number is kept: 2.75 - 2 and -0.25 + 1 both
    // give 0.75.
    for (float p : {2.75f, -0.25f}) {
        ARTimer timer = TimerFromZero(true);
        timer.Apply(100);
        timer.HoldAt(p);
        EXPECT_FLOAT_EQ(timer.GetProgress(), 0.75f) << p;
        timer.Apply(600);
        EXPECT_FLOAT_EQ(timer.GetProgress(), 0.75f);
        // While held, Apply changes neither the progress nor the last time, which stays at 100.
        EXPECT_EQ(timer.GetLastTime(), 100u);
        timer.ReleaseHold();
        EXPECT_FALSE(timer.IsHeld());
        EXPECT_EQ(timer.GetLastTime(), 100u);
        EXPECT_EQ(timer.GetOrigin(), 0u);
        timer.Restart(5000);
        EXPECT_EQ(timer.GetProgress(), 0.0f);
        EXPECT_EQ(timer.GetOrigin(), 5000u);
    }
}

TEST(TimerTest, PeriodTruncatesAndResetReturnsToTheFirst) {
    ARTimer timer;
    timer.SetPeriod(1500.9f);
    EXPECT_EQ(timer.GetPeriod(), 1500.0f);
    timer.SetPeriod(400.0f);
    EXPECT_EQ(timer.GetPeriod(), 400.0f);
    // The first period set becomes the base, and the later 400 leaves it alone, so Reset can go
    // back to 1500.
    EXPECT_EQ(timer.GetBasePeriod(), 1500u);
    timer.Reset();
    EXPECT_EQ(timer.GetPeriod(), 1500.0f);

    ARTimer negative;
    negative.SetPeriod(-20.0f);
    EXPECT_EQ(negative.GetPeriod(), 0.0f);
}

// Period 0: without looping the timer reports the end; looping it stays at 0, with no division.
TEST(TimerTest, PeriodZero) {
    for (bool looping : {false, true}) {
        ARTimer timer;
        timer.SetPeriod(0.0f);
        timer.SetLooping(looping);
        timer.Apply(1000);
        // One time lies after the origin of 1000 and one before it.
        for (int t : {1500, 800}) {
            timer.Apply(t);
            EXPECT_EQ(timer.GetProgress(), looping ? 0.0f : 1.0f) << looping << " " << t;
        }
    }
}

TEST(TimerTest, FrameClockKeepsOneSampleUntilInvalidated) {
    Os::SteppedTestClock clock;
    Os::SetTestClock(&clock);
    // Drops any sample taken earlier, so the first reading comes from the test clock.
    InvalidateFrameClock();
    const uint32_t first = GetFrameClock();
    clock.Advance(40);
    EXPECT_EQ(GetFrameClock(), first);
    InvalidateFrameClock();
    EXPECT_EQ(GetFrameClock(), first + 40);
    // The clock is a local, so it is unhooked before it goes out of scope, and its last sample is
    // dropped to keep it from later tests.
    Os::SetTestClock(nullptr);
    InvalidateFrameClock();
}

TEST(TimerTest, UtilityObjectKeepsTheLoadFolderAndItsMutex) {
    EXPECT_EQ(GetLoadFolder(), std::filesystem::current_path().string());
    // Instance() is called before the second handle opens the name, so the object already holds
    // its mutex by then.
    EXPECT_TRUE(ARUtilityGlobalObject::Instance().HasMutex());
    Os::NamedMutex other;
    EXPECT_TRUE(other.Open(u"ARUtilityGlobalObject_Mutex"));
}

} // namespace
} // namespace Velmora
