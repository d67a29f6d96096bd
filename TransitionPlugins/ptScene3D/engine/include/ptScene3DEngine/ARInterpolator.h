// An animated number: a list of keys (time, value) read at the moment of the scene's timer, or at a
// fixed moment while frozen. The kinds differ in how a value between two keys is made.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARTimer;

class ARInterpolator : public ARObject {
public:
    // Every kind answers this identifier.
    static constexpr int kTypeId = HashTypeName("iARInterpolator");
    // An evaluation with this tick answers the cached value.
    static constexpr int kCachedTick = -1;

    ARInterpolator(const ARInterpolator&) = delete;
    ARInterpolator& operator=(const ARInterpolator&) = delete;

    int GetTypeId() const override { return kTypeId; }

    // The value at the timer's moment after it has been given `tick`, or at the fixed moment while
    // frozen. The cached value without a timer, without keys, for tick -1, or while frozen at a moment
    // that differs from the last one by less than 1/10000. Before the first key the first value, after
    // the last key the last; between two keys of one time the later key's value.
    virtual float evaluate(int tick);
    // Holds the moment of the last evaluation.
    virtual void freeze() { frozen_ = true; }
    // Holds moment `time`.
    virtual void freezeAt(float time);
    // Follows the timer again.
    virtual void unfreeze() { frozen_ = false; }
    // Copies `times` (ascending) and answers the key count.
    virtual int setTimes(const ARArray<float>& times);
    // Copies `values`, one a key time; the cached value becomes the first. An empty array changes
    // nothing.
    virtual void setValues(const ARArray<float>& values);
    virtual ARArray<float>& times() { return times_; }
    virtual ARArray<float>& values() { return values_; }
    // Removes every key.
    virtual void clear();

    // The scene's timer; not owned. Without one the interpolator answers its cached value.
    void SetTimer(ARTimer* timer) { timer_ = timer; }
    ARTimer* GetTimer() const { return timer_; }
    bool IsFrozen() const { return frozen_; }
    float GetEvaluationTime() const { return evaluationTime_; }
    int GetKeyCount() const { return keyCount_; }

protected:
    ARInterpolator() = default;

    const ARArray<float>& KeyTimes() const { return times_; }
    const ARArray<float>& KeyValues() const { return values_; }
    // Appends a key; the cached value becomes the first key's value.
    void AppendKey(float time, float value);
    // The moment the timer stands at, in the keys' unit.
    virtual float TimeFromTimer(const ARTimer& timer) const;
    // The value at `t` between key `i` and key `i` + 1, whose times differ (t0 < t1).
    virtual float SegmentValue(size_t i, float t) const = 0;
    // How many keys an evaluation may read: the key count, bounded by the arrays that hold the keys.
    virtual size_t UsableKeys() const;

private:
    // i with times[i] <= t < times[i + 1] for t inside the key range; -1 at or before the first key,
    // n - 1 at or after the last.
    int FindSegment(float t, int n) const;

    ARTimer* timer_ = nullptr;
    int tickMarker_ = kCachedTick;
    float cachedValue_ = 0.0f;
    ARArray<float> times_;
    ARArray<float> values_;
    bool frozen_ = false;
    float evaluationTime_ = 0.0f;
    int keyCount_ = 0;
    float lastFrozenTime_ = -1.0f;
};

} // namespace Velmora
