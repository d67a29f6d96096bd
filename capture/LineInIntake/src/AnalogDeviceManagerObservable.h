// The observable through which every analog device reports to the manager's observers: the open
// result (with the ready flag and the event the bit-rate query waits on), the closed report, and the
// recording statuses.
#pragma once

#include "ReserveCheckThread.h"

#include "CoreKit/LString.h"
#include "os/Event.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class AnalogDeviceManagerObservable : public StatusObservable {
public:
    explicit AnalogDeviceManagerObservable(ReserveCheckThread* watch);

    // The watch a status 3 disarms; null once the manager is going away.
    void SetWatch(ReserveCheckThread* watch) { watch_ = watch; }

    // A device starts opening: its open result is awaited.
    void BeginOpen() { opened_.Reset(); }
    // Status 0 with `error`; ready when `error` is 0. Ends the wait for the open result.
    void ReportOpenResult(int32_t error);
    // Status -1, only when the device was ready; it is then no longer ready.
    void ReportClosed();
    // A recording status; a status 3 first disarms the watch.
    void ReportStatus(int32_t status, int32_t error, const LString* fileName = nullptr,
                      uint32_t progress = 0);

    bool IsReady() const { return ready_; }
    // Waits for the open result at most `timeoutMs`; true at once when no open is pending.
    bool WaitForOpenResult(uint32_t timeoutMs);

private:
    std::atomic<ReserveCheckThread*> watch_;
    std::atomic<bool> ready_{false};
    Os::Event opened_{Os::EventReset::Manual, true};
};

} // namespace Velmora
