// The capturing controllers of a device: the manual capture while the user plays the tape, the
// automatic capture of a whole tape on a thread of its own, and the batch capture of a scanned tape
// piece by piece; with their events and the progress timer that reports once a second.
#pragma once

#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

class ILVideoDevice;
struct Recording;

// The registry values the controllers read each time they need them (a missing value or any failure
// gives the default): "TimeoutUntilStreamStart" (ms, 90000) and "NoRecordDuration" (ms, 10000) of the
// camcorder package, and "MaxRecordingTime" (minutes; none: no limit) of the product.
namespace CamcorderIntakeRegistry {
uint32_t TimeoutUntilStreamStart();
uint32_t NoRecordDuration();
// False when no limit is set.
bool MaxRecordingTime(uint32_t& minutes);
} // namespace CamcorderIntakeRegistry

// The lock and the wake-up that a group of events shares, so that one thread can wait on several.
struct EventHub {
    std::mutex lock;
    std::condition_variable changed;
};

class CamcorderIntakeAutoEvent {
public:
    CamcorderIntakeAutoEvent(EventHub& hub, bool manualReset, bool signalled)
        : m_hub(hub), m_manualReset(manualReset), m_signalled(signalled) {}
    void Set();
    void Reset();

private:
    friend int WaitAny(EventHub&, std::initializer_list<CamcorderIntakeAutoEvent*>, int64_t);
    EventHub& m_hub;
    const bool m_manualReset;
    bool m_signalled;
};

constexpr int64_t kInfinite = -1;
constexpr int kTimedOut = -1;
// Waits until one of `events` (all of `hub`) is signalled, at most `milliseconds` (kInfinite: no
// limit); the index of the first signalled one (an auto-reset event is reset), or kTimedOut.
int WaitAny(EventHub& hub, std::initializer_list<CamcorderIntakeAutoEvent*> events, int64_t milliseconds);

// Notifies its observers once a period with the address of the elapsed milliseconds (uint32_t);
// paused time is not counted.
class CamcorderIntakeWaitableTimer final : public ::QelThread, public ::QelObservable {
public:
    CamcorderIntakeWaitableTimer(uint32_t periodMs, QelObserver* observer);
    ~CamcorderIntakeWaitableTimer() override;
    void StartTimer();
    void StopTimer();
    void PauseTimer(bool pause);
    void run() override;

private:
    const uint32_t m_period;
    EventHub m_hub;
    CamcorderIntakeAutoEvent m_stop{m_hub, false, false};
    CamcorderIntakeAutoEvent m_running{m_hub, true, true};
    bool m_started = false;
    bool m_stopped = false;
};

class CapturingController {
public:
    virtual ~CapturingController() = default;
    // Ends the capture; `user` when the user asked for it.
    virtual void StopCapturing(bool user) = 0;
    virtual void OnStateChanged(int32_t, int32_t) {}
    virtual bool IsBatch() const { return false; }
    // The batch controller's step: 0 started, 1 a piece runs, 2 nothing left.
    virtual int32_t ContinueBatchCapture() { return 1; }
};

class ManualCapturingController final : public CapturingController {
public:
    // Starts the capture; InstantiationException when the device refuses.
    explicit ManualCapturingController(ILVideoDevice& device);
    ~ManualCapturingController() override;
    void StopCapturing(bool user) override;
    void OnStateChanged(int32_t oldState, int32_t newState) override;

private:
    ILVideoDevice& m_device;
    std::mutex m_lock;
    bool m_capturing = false;
};

class AutoCapturing;

class AutoCapturingController final : public CapturingController {
public:
    explicit AutoCapturingController(ILVideoDevice& device);
    ~AutoCapturingController() override;
    void StopCapturing(bool user) override;

private:
    std::unique_ptr<AutoCapturing> m_thread;
};

class BatchCapturing;

class BatchCapturingController final : public CapturingController {
public:
    // Splits the recordings into pieces of at most `seconds` and starts the thread, which waits for
    // the first ContinueBatchCapture.
    BatchCapturingController(ILVideoDevice& device, const std::vector<Recording>& entries, int32_t seconds);
    ~BatchCapturingController() override;
    void StopCapturing(bool user) override;
    bool IsBatch() const override { return true; }
    int32_t ContinueBatchCapture() override;

private:
    std::unique_ptr<BatchCapturing> m_thread;
};

// A tape section of a batch: bit 31 of the start marks a recording's first section, bit 31 of the end
// its last.
struct BatchPiece {
    uint32_t start;
    uint32_t end;
    uint32_t duration;
};
// 0, 1 or 2: which track density the recording's span `span` and duration fit best.
int32_t TrackDensity(uint32_t duration, uint32_t span, int32_t videoSystem);
// The section length in tape positions of `seconds` at density `density`.
uint32_t SectionLength(int32_t seconds, int32_t videoSystem, int32_t density);
// Appends the sections of one recording, each at most `length` positions long.
void SplitRecording(uint32_t length, uint32_t start, uint32_t end, uint32_t duration,
                    std::deque<BatchPiece>& queue);

} // namespace Velmora
