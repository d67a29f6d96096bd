// A scene's timer: time values passed to Apply become a progress from 0 to 1 within a period, unless
// the progress is held; and the process's frame clock, one millisecond sample a frame.
#pragma once

#include "ptScene3DEngine/ARContainer.h"

#include <cstdint>

namespace Velmora {

class ARTimer : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARTimer");
    static constexpr uint32_t kNeverApplied = 0xFFFFFFFFu;

    ARTimer() = default;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARTimer"); }
    // Advances the timer to time `t` (milliseconds, taken unsigned); nothing while held.
    void Apply(int t) override;
    // The period back to the first one set.
    void Reset() override { period_ = basePeriod_; }

    // Progress 0 from time `t`, ending a hold.
    void Restart(uint32_t t);
    // The period in whole milliseconds, a negative value counting as 0; the first call also sets the
    // base period that Reset returns to.
    void SetPeriod(float milliseconds);
    float GetPeriod() const { return static_cast<float>(period_); }
    void SetLooping(bool looping) { looping_ = looping ? 1 : 0; }
    bool IsLooping() const { return looping_ != 0; }
    // Holds the progress at the fractional part of `p` (0 <= f < 1) until ReleaseHold or Restart.
    void HoldAt(float p);
    // Back to the times and progress saved by HoldAt.
    void ReleaseHold();
    bool IsHeld() const { return held_ != 0; }
    void SetFrameRate(float framesPerSecond) { frameRate_ = framesPerSecond; }
    float GetFrameRate() const { return frameRate_; }
    float GetProgress() const { return progress_; }
    uint32_t GetOrigin() const { return origin_; }
    uint32_t GetLastTime() const { return lastTime_; }
    uint32_t GetBasePeriod() const { return basePeriod_; }

private:
    uint32_t period_ = 0;
    uint32_t basePeriod_ = 0;
    uint8_t looping_ = 1;
    uint32_t lastTime_ = kNeverApplied;
    uint32_t origin_ = 0;
    uint8_t held_ = 0;
    float progress_ = 0.0f;
    float frameRate_ = 0.0f;
    uint8_t periodSet_ = 0;
    uint32_t savedLastTime_ = 0;
    uint32_t savedOrigin_ = 0;
    float savedProgress_ = 0.0f;
};

// The frame clock: the millisecond clock (timeGetTime) sampled on the first call after an
// invalidation, the same value until the next one. Stale at load.
uint32_t GetFrameClock();
void InvalidateFrameClock();

} // namespace Velmora
