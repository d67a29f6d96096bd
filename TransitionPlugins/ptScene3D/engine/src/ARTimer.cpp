#include "ptScene3DEngine/ARTimer.h"

#include "os/MultimediaTimer.h"

#include <atomic>
#include <cmath>

namespace Velmora {
namespace {

std::atomic<uint32_t> g_frameClock{0};
std::atomic<bool> g_frameClockStale{true};

// The fractional part of `value`.
float Fraction(float value) {
    return value - std::floor(value);
}

} // namespace

void ARTimer::Restart(uint32_t t) {
    progress_ = 0.0f;
    origin_ = t;
    lastTime_ = t;
    held_ = 0;
}

void ARTimer::SetPeriod(float milliseconds) {
    // Negative and not-a-number count as 0, and values beyond the counter as its largest.
    float value = milliseconds > 0.0f ? milliseconds : 0.0f;
    period_ = value >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    if (!periodSet_) {
        basePeriod_ = period_;
        periodSet_ = 1;
    }
}

void ARTimer::HoldAt(float p) {
    float f = p - std::trunc(p);
    if (f < 0.0f) {
        f += 1.0f;
    }
    if (!(f >= 0.0f && f < 1.0f)) {
        f = 0.0f; // not a number, or -tiny + 1 rounding to 1
    }
    progress_ = f;
    savedProgress_ = f;
    savedLastTime_ = lastTime_;
    savedOrigin_ = origin_;
    held_ = 1;
}

void ARTimer::ReleaseHold() {
    if (!held_) {
        return;
    }
    lastTime_ = savedLastTime_;
    origin_ = savedOrigin_;
    progress_ = savedProgress_;
    held_ = 0;
}

void ARTimer::Apply(int time) {
    const uint32_t t = static_cast<uint32_t>(time);
    if (held_) {
        return;
    }
    if (lastTime_ == kNeverApplied) {
        lastTime_ = origin_ = t;
        progress_ = 0.0f;
        return;
    }
    if (!enabled_) {
        lastTime_ = origin_ = t;
        return;
    }
    if (t == lastTime_) {
        return;
    }
    lastTime_ = t;
    const uint32_t p = period_;
    const bool forward = t >= origin_;
    uint32_t distance = forward ? t - origin_ : origin_ - t;
    if (distance >= p) {
        // Past a whole period: the origin moves on by whole periods, the remainder is kept.
        const uint32_t remainder = p == 0 ? 0 : distance % p;
        origin_ = t - remainder;
        if (!looping_) {
            progress_ = 1.0f;
            return;
        }
        distance = remainder;
    }
    if (p == 0) {
        // A looping timer of period 0 stays at the start of its period.
        progress_ = 0.0f;
        return;
    }
    const float part = Fraction(static_cast<float>(distance) / static_cast<float>(p));
    progress_ = forward ? part : 1.0f - part;
}

uint32_t GetFrameClock() {
    if (g_frameClockStale.exchange(false)) {
        g_frameClock = timeGetTime();
    }
    return g_frameClock;
}

void InvalidateFrameClock() {
    g_frameClockStale = true;
}

} // namespace Velmora
