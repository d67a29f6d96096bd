// The watch over a running recording: asks the recording device at the start and then every minute
// whether a scheduled TV recording begins within five minutes, and stops the recording when one does.
#pragma once

#include "QelThread/QelObservable.h"
#include "QelThread/QelThread.h"

#include "os/Event.h"

#include <atomic>
#include <mutex>
#include <cstdint>

namespace Velmora {

class AnalogDevice;
class LString;

// An observable that sends one status report to its observers.
class StatusObservable : public QelObservable {
public:
    void NotifyStatus(int32_t status, int32_t error, const LString* fileName = nullptr,
                      uint32_t progress = 0);
};

class ReserveCheckThread final : public QelThread {
public:
    static constexpr uint32_t kCheckIntervalMs = 60000;
    static constexpr int32_t kLookAheadMinutes = 5;

    ReserveCheckThread();
    ~ReserveCheckThread() override;

    // Watches `device` (not owned; it outlives the watch): checks at once, then every minute.
    void Arm(AnalogDevice* device);
    // Stops watching; the thread then waits without a time limit.
    void Disarm();
    // Returns once the thread no longer calls the device it watched; after Disarm, before the device
    // goes. Never on the watch's own thread.
    void WaitUntilIdle();
    // Ends the thread and joins it.
    void Stop();

    // The observers of the status-3 report (413011) sent when the watch stops a recording.
    StatusObservable& Observable() { return observable_; }

    void run() override;

private:
    // Waits on the event until `timeoutMs` after `since` on the process clock (a test clock
    // included); true when signalled.
    bool WaitForSignal(uint32_t timeoutMs, uint64_t since);

    // The watched device, the wait time (a minute while armed, else without limit) and the count of
    // arms, under state_.
    std::mutex state_;
    AnalogDevice* device_ = nullptr;
    uint32_t waitMs_ = Os::kWaitForever;
    uint64_t generation_ = 0;
    std::atomic<bool> stop_{false};
    // Held while the thread calls the watched device.
    std::mutex calling_;
    Os::Event event_;
    StatusObservable observable_;
};

} // namespace Velmora
