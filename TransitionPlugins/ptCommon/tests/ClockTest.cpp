// The effect clocks over a stepped test clock, and the base's clock replacement.
#include "ptCommon/TimeKeeper.h"
#include "ptCommon/TransitionBase.h"

#include "OsDoubles/TestClock.h"
#include "TestEffect.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

constexpr uint32_t kTotal = 2997000; // 1000 ms at 29.97 frames

TEST(EffectClock, TheWallClockStartsAtItsFirstReadingAndIsNotClamped) {
    Os::SteppedTestClock clock;
    Os::SetTestClock(&clock);
    TimeKeeper keeper(2000);
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 0.0f);
    clock.Advance(1000);
    EXPECT_NEAR(keeper.GetProgress(), 0.5f, 1e-6);
    clock.Advance(1500);
    EXPECT_NEAR(keeper.GetProgress(), 1.25f, 1e-6);
    keeper.Reset();
    clock.Advance(700);
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 0.0f) << "the first reading after a reset is time 0";
    EXPECT_FALSE(keeper.Seek(10));
    Os::SetTestClock(nullptr);

    TimeKeeper empty(0);
    EXPECT_FLOAT_EQ(empty.GetProgress(), 1.0f);
}

TEST(EffectClock, TheFrameClockStepsOneFramePerReading) {
    NoTimeKeeper keeper(1000, 2997);
    EXPECT_FALSE(keeper.Seek(1001));
    EXPECT_TRUE(keeper.Seek(500));
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 0.5f);
    EXPECT_TRUE(keeper.Seek(1000));
    EXPECT_EQ(keeper.GetProgress(), 1.0f);
    EXPECT_TRUE(keeper.Seek(0));
    EXPECT_EQ(keeper.GetProgress(), 0.0f);
    EXPECT_FLOAT_EQ(keeper.GetProgress(), 100000.0f / kTotal);
    EXPECT_EQ(keeper.GetTime(), 200000u);
    keeper.Reset();
    EXPECT_EQ(keeper.GetTime(), 0u);
    EXPECT_FALSE(keeper.Seek(2000));
    EXPECT_EQ(keeper.GetTime(), 0u) << "a refused seek keeps the position";
}

TEST(EffectClock, TheReverseClockRunsDownAndStopsAtZero) {
    ReverseTimeKeeper keeper(1000, 2997);
    EXPECT_FALSE(keeper.Seek(1000));
    struct Case {
        uint32_t ms;
        uint32_t position;
        float progress;
    };
    for (const Case& c : {Case{0, 2897000, 0.9666333f}, Case{500, 1398500, 0.4666333f}, Case{999, 2997, 0.001f}}) {
        SCOPED_TRACE(c.ms);
        ASSERT_TRUE(keeper.Seek(c.ms));
        EXPECT_EQ(keeper.GetTime(), c.position);
        EXPECT_NEAR(keeper.GetProgress(), c.progress, 1e-6);
    }
    ASSERT_TRUE(keeper.Seek(0));
    float previous = keeper.GetProgress();
    for (int i = 0; i < 40; ++i) {
        const float next = keeper.GetProgress();
        EXPECT_LE(next, previous);
        if (previous > 100000.0f / kTotal) {
            EXPECT_NEAR(previous - next, 100000.0f / kTotal, 1e-5);
        }
        previous = next;
    }
    EXPECT_EQ(previous, 0.0f);
}

TEST(EffectClock, AFrameClockWithoutATotalReportsTheEnd) {
    for (NoTimeKeeper keeper : {NoTimeKeeper(0, 2997), NoTimeKeeper(1000, 0)}) {
        keeper.Seek(0);
        EXPECT_EQ(keeper.GetProgress(), 1.0f);
    }
    ReverseTimeKeeper reverse(1000, 0);
    EXPECT_EQ(reverse.GetProgress(), 1.0f);
}

TEST(EffectClock, TheBaseStartsOnTheWallClockAndTakesTheHostsClocks) {
    TestEffect effect(1500);
    EXPECT_EQ(effect.GetDuration(), 1500);
    EXPECT_NE(dynamic_cast<TimeKeeper*>(effect.GetTimeKeeper()), nullptr);
    EXPECT_EQ(effect.Reserved(nullptr, nullptr, nullptr, nullptr), 0);
    effect.UseNoTimeKeeper(1000, 2997);
    ASSERT_TRUE(effect.GetTimeKeeper()->Seek(1000));
    EXPECT_EQ(effect.GetTimeKeeper()->GetProgress(), 1.0f);
    effect.UseReverseTimeKeeper(1000, 2997);
    EXPECT_NE(dynamic_cast<ReverseTimeKeeper*>(effect.GetTimeKeeper()), nullptr);
    effect.UseTimeKeeper(10);
    EXPECT_NE(dynamic_cast<TimeKeeper*>(effect.GetTimeKeeper()), nullptr);
}

TEST(EffectClock, TheDummyParameterAsksForNothingAndKeepsItsScales) {
    DummyParameter param;
    IParameter& face = param;
    EXPECT_EQ(face.GetBackgroundBrush(), 0u);
    EXPECT_EQ(face.GetBorderWidth(), 0);
    EXPECT_EQ(face.GetHorizontalScale(), 65536);
    EXPECT_EQ(face.GetVerticalScale(), 65536);
    const auto* zeros = static_cast<const uint8_t*>(face.Reserved6());
    EXPECT_EQ(zeros, face.Reserved7());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(zeros[i], 0);
    }
    EXPECT_EQ(face.Reserved8() + face.Reserved10() + face.Reserved11() + face.Reserved13(), 0);
    face.SetScale(32768, 131072);
    EXPECT_EQ(face.GetHorizontalScale(), 32768);
    EXPECT_EQ(face.GetVerticalScale(), 131072);
}

} // namespace
} // namespace Velmora
