/*
 * Checks the linear, constant and Hermite interpolators by driving them from a timer and comparing
 * values with hand-worked ones. A timer is usually held at a fixed position, so the tick passed to
 * evaluate does not move the result; one test lets real ticks advance it. An evaluation asks the
 * timer for its position, finds the keys around it and keeps the value, which later answers cached
 * ticks, frozen moments and curves without keys or timer. The last tests feed in unordered or
 * incomplete keys.
 */
#include "ptScene3DEngine/ARConstantInterpolator.h"
#include "ptScene3DEngine/ARHermiteInterpolator.h"
#include "ptScene3DEngine/ARLinearInterpolator.h"
#include "ptScene3DEngine/ARTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

enum class Kind { Linear, Constant, Hermite };

struct Key {
    float time;
    float value;
    // Tangents matter to the Hermite kind alone; the other two are built from time and value.
    float in = 0.0f;
    float out = 0.0f;
};

std::unique_ptr<ARInterpolator> Make(Kind kind, const std::vector<Key>& keys) {
    switch (kind) {
    case Kind::Linear: {
        auto made = std::make_unique<ARLinearInterpolator>();
        for (const Key& k : keys) {
            made->addKey(k.time, k.value);
        }
        return made;
    }
    case Kind::Constant: {
        auto made = std::make_unique<ARConstantInterpolator>();
        for (const Key& k : keys) {
            made->addKey(k.time, k.value);
        }
        return made;
    }
    case Kind::Hermite:
        break;
    }
    // Built after the switch so that every path through the function returns an interpolator.
    auto made = std::make_unique<ARHermiteInterpolator>();
    for (const Key& k : keys) {
        made->addKey(k.time, k.value, k.in, k.out);
    }
    return made;
}

// A looping timer of `ms` at `fps` held at position `p`.
void Hold(ARTimer& timer, float p, float ms = 1000.0f, float fps = 0.0f) {
    // A frame rate of 0 means none is set. The constant kind depends on it, as it looks up the end
    // of a frame and not the position itself.
    timer.SetPeriod(ms);
    timer.SetFrameRate(fps);
    timer.SetLooping(true);
    timer.HoldAt(p);
}

TEST(InterpolatorsTest, ValuesAtTimerPositions) {
    struct Case {
        const char* what;
        Kind kind;
        std::vector<Key> keys;
        float position;
        float expected;
    };
    const std::vector<Key> ramp{{0.0f, 0.0f}, {1.0f, 10.0f}};
    const std::vector<Key> peak{{0.0f, 0.0f}, {0.5f, 7.0f}, {1.0f, 3.0f}};
    // Leaves room on both sides of the keys: earlier positions take the first value, 4, and later
    // ones the last, 6.
    const std::vector<Key> inner{{0.2f, 4.0f}, {0.8f, 6.0f}};
    // Two keys share time 0.5, a segment of length 0 that must not be divided by. At exactly 0.5
    // the later key wins, giving 8.
    const std::vector<Key> twin{{0.0f, 0.0f}, {0.5f, 2.0f}, {0.5f, 8.0f}, {1.0f, 10.0f}};
    // Hermite with flat tangents at 0.25 gives 10 * (3 * 0.0625 - 2 * 0.015625) = 1.5625. With
    // both values 0, an out tangent of 2 and an in tangent of -4, the middle gives 2 * 0.125 + -4
    // * -0.125 = 0.75.
    const Case cases[] = {
        {"linear half way", Kind::Linear, ramp, 0.5f, 5.0f},
        {"hermite half way", Kind::Hermite, ramp, 0.5f, 5.0f},
        {"hermite smooth start", Kind::Hermite, ramp, 0.25f, 1.5625f},
        {"hermite tangents as stored", Kind::Hermite, {{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, -4.0f, 0.0f}}, 0.5f,
         0.75f},
        // At 10 fps over 1000 ms, position 0.45 lies in the frame that ends at 0.5.
        {"constant steps", Kind::Constant, ramp, 0.45f, 0.0f},
        {"linear before the first key", Kind::Linear, inner, 0.1f, 4.0f},
        {"linear at the first key", Kind::Linear, inner, 0.2f, 4.0f},
        {"linear at the last key", Kind::Linear, inner, 0.8f, 6.0f},
        {"hermite after the last key", Kind::Hermite, inner, 0.9f, 6.0f},
        {"linear interior key", Kind::Linear, peak, 0.5f, 7.0f},
        {"constant interior key", Kind::Constant, peak, 0.45f, 7.0f},
        {"hermite interior key", Kind::Hermite, peak, 0.5f, 7.0f},
        {"linear second segment", Kind::Linear, peak, 0.75f, 5.0f},
        {"linear keys of one time", Kind::Linear, twin, 0.5f, 8.0f},
        {"hermite keys of one time", Kind::Hermite, twin, 0.5f, 8.0f},
        {"one key", Kind::Hermite, {{0.3f, 9.0f}}, 0.8f, 9.0f},
    };
    for (const Case& c : cases) {
        ARTimer timer;
        Hold(timer, c.position, 1000.0f, 10.0f);
        auto interpolator = Make(c.kind, c.keys);
        interpolator->SetTimer(&timer);
        // The number the class table lists for ARInterpolator: all three kinds report the base
        // type's id.
        EXPECT_EQ(interpolator->GetTypeId(), 1655830003) << c.what;
        EXPECT_FLOAT_EQ(interpolator->evaluate(0), c.expected) << c.what;
        // The constant kind evaluates at a frame's end, so its time differs from the position. A
        // single key forms no segment, so its time is not checked either.
        if (c.kind != Kind::Constant && c.keys.size() > 1) {
            EXPECT_FLOAT_EQ(interpolator->GetEvaluationTime(), c.position) << c.what;
        }
    }
}

TEST(InterpolatorsTest, ConstantKindTakesTheEndOfTheCurrentFrame) {
    ARTimer timer;
    // Half of 5000 ms is 2500 ms, which is frame 75 at 30 fps. That frame ends at 76 / 30 s, or
    // about 0.50667 of the period.
    Hold(timer, 0.5f, 5000.0f, 30.0f);
    ARConstantInterpolator step;
    step.addKey(0.0f, 1.0f);
    // Lies between the position 0.5 and the frame's end, so the expected 2 shows which of them was
    // used.
    step.addKey(0.505f, 2.0f);
    step.addKey(1.0f, 3.0f);
    step.SetTimer(&timer);
    EXPECT_EQ(step.evaluate(0), 2.0f);
    EXPECT_FLOAT_EQ(step.GetEvaluationTime(), 76000.0f / 150000.0f);
    // Without a frame rate the moment is 0: the first value.
    ARTimer still;
    Hold(still, 0.5f, 5000.0f, 0.0f);
    step.SetTimer(&still);
    EXPECT_EQ(step.evaluate(1), 1.0f);
}

TEST(InterpolatorsTest, FollowsTheTimerThroughTicks) {
    ARTimer timer;
    timer.SetPeriod(5000.0f);
    timer.SetLooping(true);
    ARLinearInterpolator ramp;
    ramp.addKey(0.0f, 0.0f);
    ramp.addKey(1.0f, 10.0f);
    // Tick -1 answers the cached value, the first key's, and leaves the timer alone.
    ramp.SetTimer(&timer);
    EXPECT_EQ(ramp.evaluate(ARInterpolator::kCachedTick), 0.0f);
    EXPECT_EQ(timer.GetLastTime(), ARTimer::kNeverApplied);
    EXPECT_EQ(ramp.evaluate(1000), 0.0f); // the timer starts here
    // 2500 ms after the start at 1000, in a period of 5000 ms, is position 0.5.
    EXPECT_FLOAT_EQ(ramp.evaluate(3500), 5.0f);
    EXPECT_FLOAT_EQ(ramp.evaluate(3500), 5.0f);
    EXPECT_FLOAT_EQ(ramp.evaluate(-1), 5.0f);
    // The cached tick before this did not reach the timer, which still holds the last real tick.
    EXPECT_EQ(timer.GetLastTime(), 3500u);
}

TEST(InterpolatorsTest, FrozenMomentsAndHolding) {
    ARTimer timer;
    Hold(timer, 0.3f);
    ARLinearInterpolator ramp;
    ramp.addKey(0.0f, 0.0f);
    ramp.addKey(1.0f, 10.0f);
    ramp.SetTimer(&timer);
    EXPECT_FLOAT_EQ(ramp.evaluate(0), 3.0f);
    // Frozen right after an evaluation, the value of that moment is held.
    timer.HoldAt(0.8f);
    // The timer already stands at 0.8, but freezing does not read it: the value 3 from position
    // 0.3 stays.
    ramp.freeze();
    EXPECT_TRUE(ramp.IsFrozen());
    EXPECT_FLOAT_EQ(ramp.evaluate(1), 3.0f);
    ramp.freezeAt(0.5f);
    EXPECT_FLOAT_EQ(ramp.evaluate(2), 5.0f);
    // The same moment again, or one less than 1/10000 away, is not recomputed even with new keys.
    ramp.values()[1] = 20.0f;
    EXPECT_FLOAT_EQ(ramp.evaluate(3), 5.0f);
    // Only 0.00005 from the last moment. Computing with the new key would give about 10, so 5
    // proves the value was reused.
    ramp.freezeAt(0.50005f);
    EXPECT_FLOAT_EQ(ramp.evaluate(4), 5.0f);
    ramp.freezeAt(0.6f);
    EXPECT_FLOAT_EQ(ramp.evaluate(5), 12.0f);
    // The timer's 0.8 counts again, now with the new last value: 0.8 * 20 = 16.
    ramp.unfreeze();
    EXPECT_FLOAT_EQ(ramp.evaluate(6), 16.0f);
}

TEST(InterpolatorsTest, KeysThroughArraysAndClearing) {
    ARTimer timer;
    Hold(timer, 0.5f);
    ARHermiteInterpolator curve;
    ARArray<float> times;
    times.Append(0.0f);
    times.Append(1.0f);
    ARArray<float> values;
    values.Append(2.0f);
    values.Append(4.0f);
    EXPECT_EQ(curve.setTimes(times), 2);
    // Passing the curve its own array must not empty it before it is copied.
    EXPECT_EQ(curve.setTimes(curve.times()), 2);
    curve.setValues(values);
    curve.setValues(curve.values());
    curve.setValues(ARArray<float>()); // an empty array changes nothing
    EXPECT_EQ(curve.values().GetCount(), 2u);
    // Setting times and values adds no tangents, and a Hermite key counts only once it has all
    // four parts.
    curve.inTangents().Append(0.0f);
    curve.inTangents().Append(0.0f);
    curve.outTangents().Append(0.0f);
    curve.outTangents().Append(0.0f);
    // No timer: the cached value, the first one.
    EXPECT_EQ(curve.evaluate(0), 2.0f);
    curve.SetTimer(&timer);
    EXPECT_FLOAT_EQ(curve.evaluate(1), 3.0f);
    curve.clear();
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_TRUE(curve.inTangents().IsEmpty());
    // Without keys nothing is computed, and the last value, 3, survives the clear.
    EXPECT_FLOAT_EQ(curve.evaluate(2), 3.0f);
    ARLinearInterpolator fresh;
    fresh.SetTimer(&timer);
    EXPECT_EQ(fresh.evaluate(0), 0.0f);
}

TEST(InterpolatorsTest, BadKeysNeverCrash) {
    ARTimer timer;
    Hold(timer, 0.7f);
    // Out of order: some key's value, never a division by 0 or a read past the keys.
    auto shuffled = Make(Kind::Linear, {{0.0f, 0.0f}, {1.0f, 10.0f}, {0.5f, 5.0f}, {0.6f, 1.0f}});
    shuffled->SetTimer(&timer);
    EXPECT_TRUE(std::isfinite(shuffled->evaluate(0)));
    auto backwards = Make(Kind::Hermite, {{1.0f, 1.0f}, {0.9f, 2.0f}, {0.1f, 3.0f}});
    backwards->SetTimer(&timer);
    EXPECT_TRUE(std::isfinite(backwards->evaluate(0)));
    // More times than values or tangents: only the keys that are whole count.
    ARHermiteInterpolator uneven;
    uneven.addKey(0.0f, 1.0f, 0.0f, 0.0f);
    ARArray<float> times;
    for (float t : {0.0f, 0.4f, 0.8f}) {
        times.Append(t);
    }
    // Replaces the single time with three while values and tangents still number one. At 0.7 a
    // lookup by times alone would read values that do not exist.
    uneven.setTimes(times);
    uneven.SetTimer(&timer);
    EXPECT_EQ(uneven.evaluate(0), 1.0f);
}

} // namespace
} // namespace Velmora
