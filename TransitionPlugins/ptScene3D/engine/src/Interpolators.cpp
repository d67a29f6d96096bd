// The interpolators: the common evaluation and key handling, and the segment formulas of the linear,
// constant and Hermite kinds.
#include "ptScene3DEngine/ARConstantInterpolator.h"
#include "ptScene3DEngine/ARHermiteInterpolator.h"
#include "ptScene3DEngine/ARInterpolator.h"
#include "ptScene3DEngine/ARLinearInterpolator.h"
#include "ptScene3DEngine/ARTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Velmora {

// From now on evaluate uses this time, a fraction of the period like the timer's progress, and no
// longer asks the timer. A timer must still be set, or evaluate returns the cached value.
void ARInterpolator::freezeAt(float time) {
    frozen_ = true;
    evaluationTime_ = time;
}

int ARInterpolator::setTimes(const ARArray<float>& times) {
    if (&times != &times_) {
        times_ = times;
    }
    keyCount_ = static_cast<int>(times_.GetCount());
    return keyCount_;
}

void ARInterpolator::setValues(const ARArray<float>& values) {
    // An empty list leaves the old values in place. Otherwise the first value is cached, so
    // evaluate has an answer before any timer is set.
    if (values.IsEmpty()) {
        return;
    }
    if (&values != &values_) {
        values_ = values;
    }
    cachedValue_ = values_[0];
}

void ARInterpolator::clear() {
    times_.Clear();
    values_.Clear();
    keyCount_ = 0;
}

void ARInterpolator::AppendKey(float time, float value) {
    times_.Append(time);
    values_.Append(value);
    keyCount_ = static_cast<int>(times_.GetCount());
    cachedValue_ = values_[0];
}

float ARInterpolator::TimeFromTimer(const ARTimer& timer) const {
    return timer.GetProgress();
}

// Times and values are set separately and may differ in length. Five times with three values give
// three usable keys, which keeps every index below in range.
size_t ARInterpolator::UsableKeys() const {
    return std::min({static_cast<size_t>(std::max(keyCount_, 0)), times_.GetCount(), values_.GetCount()});
}

// Returns -1 up to the first key, n - 1 from the last key on, and otherwise the i with times_[i]
// <= t < times_[i + 1]. Times must ascend. With keys 0, 0.25, 0.5, 1 and t = 0.3, mid goes from 1
// to 2, where 0.5 > t and 0.25 <= t, so the result is 1.
int ARInterpolator::FindSegment(float t, int n) const {
    if (t <= times_[0]) {
        return -1;
    }
    if (t >= times_[static_cast<size_t>(n - 1)]) {
        return n - 1;
    }
    int lo = 0;
    int hi = n - 1;
    int mid = (n - 1) / 2;
    // With two keys there is a single segment. Leaving here also keeps times_[mid - 1] from
    // reading before the first key.
    if (mid == 0) {
        return 0;
    }
    while (lo <= hi) {
        const float at = times_[static_cast<size_t>(mid)];
        if (at > t) {
            if (times_[static_cast<size_t>(mid - 1)] <= t) {
                return mid - 1;
            }
            hi = mid - 1;
            mid = (lo + hi) / 2;
            if (mid == 0) {
                return 0;
            }
        } else if (at == t) {
            return mid;
        } else {
            lo = mid + 1;
            mid = (lo + hi) / 2;
        }
    }
    return 0;
}

float ARInterpolator::evaluate(int tick) {
    if (tick == tickMarker_ || !timer_ || keyCount_ <= 0) {
        return cachedValue_;
    }
    const size_t usable = UsableKeys();
    if (usable == 0) {
        return cachedValue_;
    }
    if (keyCount_ == 1 || usable == 1) {
        cachedValue_ = values_[0];
        return cachedValue_;
    }
    float t = 0.0f;
    if (frozen_) {
        t = evaluationTime_;
        // Frozen times that agree to four decimals count as the same: 0.12341 and 0.12349 both
        // truncate to 1234, and the cached value is returned.
        if (std::trunc(static_cast<double>(lastFrozenTime_) * 10000.0) == std::trunc(static_cast<double>(t) * 10000.0)) {
            return cachedValue_;
        }
        lastFrozenTime_ = t;
    } else {
        // The timer must be moved to this tick before its progress is read. It ignores a repeated
        // tick, so several interpolators can share one timer.
        timer_->Apply(tick);
        t = TimeFromTimer(*timer_);
        evaluationTime_ = t;
    }
    const int n = static_cast<int>(usable);
    const int i = FindSegment(t, n);
    float value = 0.0f;
    if (i < 0) {
        value = values_[0];
    } else if (i + 1 > n - 1) {
        value = values_[static_cast<size_t>(n - 1)];
    } else {
        const size_t k = static_cast<size_t>(i);
        // Keys of one time (or out of order) make no segment: the later key's value, no division by 0.
        value = times_[k + 1] > times_[k] ? SegmentValue(k, t) : values_[k + 1];
    }
    cachedValue_ = value;
    return value;
}

// Keys (0.2, 10) and (0.6, 30) at t = 0.3 give 10 + 20 / 0.4 * 0.1 = 15. The division relies on
// evaluate calling this only when the later key time is greater.
float ARLinearInterpolator::SegmentValue(size_t i, float t) const {
    const ARArray<float>& keys = KeyTimes();
    const ARArray<float>& ys = KeyValues();
    const float t0 = keys[i];
    const float y0 = ys[i];
    return y0 + (ys[i + 1] - y0) / (keys[i + 1] - t0) * (t - t0);
}

// Snaps progress to whole frames and returns the end of the current one. At rate 25 and period
// 2000 the factor is 50000; progress 0.5 gives m = 25000, q = 25 and 26 * 1000 / 50000 = 0.52. At
// progress 1 the result exceeds 1, which FindSegment treats as past the last key.
float ARConstantInterpolator::TimeFromTimer(const ARTimer& timer) const {
    const double framesTimesPeriod = static_cast<double>(timer.GetFrameRate()) * static_cast<double>(timer.GetPeriod());
    if (!(framesTimesPeriod > 0.0)) {
        return 0.0f;
    }
    // m and q in 64 bits: a long period at a high frame rate stays a whole number of milliseconds.
    const double product = std::trunc(static_cast<double>(timer.GetProgress()) * framesTimesPeriod);
    const int64_t m = product < 9.0e18 ? static_cast<int64_t>(product) : INT64_C(9000000000000000000);
    const int64_t q = m / 1000;
    return static_cast<float>(static_cast<double>(q + 1) * 1000.0 / framesTimesPeriod);
}

float ARConstantInterpolator::SegmentValue(size_t i, float) const {
    return KeyValues()[i];
}

void ARHermiteInterpolator::addKey(float time, float value, float inTangent, float outTangent) {
    AppendKey(time, value);
    inTangents_.Append(inTangent);
    outTangents_.Append(outTangent);
}

void ARHermiteInterpolator::clear() {
    ARInterpolator::clear();
    inTangents_.Clear();
    outTangents_.Clear();
}

// A key counts only once it has both tangents, since setTimes and setValues can lengthen the base
// lists alone.
size_t ARHermiteInterpolator::UsableKeys() const {
    return std::min({ARInterpolator::UsableKeys(), inTangents_.GetCount(), outTangents_.GetCount()});
}

// Uses the outgoing tangent of the left key and the incoming one of the right. Tangents aren't
// scaled by the key distance, so they are slopes over s from 0 to 1. At s = 0.5 the weights are
// 0.5, 0.5, 0.125 and -0.125.
float ARHermiteInterpolator::SegmentValue(size_t i, float t) const {
    const ARArray<float>& keys = KeyTimes();
    const ARArray<float>& ys = KeyValues();
    const float s = (t - keys[i]) / (keys[i + 1] - keys[i]);
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * ys[i] + (3.0f * s2 - 2.0f * s3) * ys[i + 1] +
           (s3 - 2.0f * s2 + s) * outTangents_[i] + (s3 - s2) * inTangents_[i + 1];
}

} // namespace Velmora
