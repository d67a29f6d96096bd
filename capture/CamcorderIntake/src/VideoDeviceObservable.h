// VideoDeviceObservable: the one observable of a manager that every device, receiver and controller
// publishes through, with the idle event a controller waits on before it tears down.
#pragma once

#include "QelThread/QelSafeObservable.h"
#include "QelThread/QelSyncObject.h"
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Velmora {

class CamcorderIntakeResult;

namespace Detail {
// Built before the observable that holds it.
struct ObservableLock {
    QelSyncObject lock;
};
} // namespace Detail

class VideoDeviceObservable : private Detail::ObservableLock, public QelSafeObservable {
public:
    VideoDeviceObservable();
    ~VideoDeviceObservable() override;

    // Notifies every observer with the result on the calling thread; one publication at a time.
    void Publish(CamcorderIntakeResult& result);
    // Shorthand for a result of `kind` with `error` and nothing else.
    void Publish(int32_t kind, int32_t error = 0);
    // True when no publication is running (now or within `milliseconds`).
    bool WaitUntilIdle(uint32_t milliseconds);

private:
    void SetIdle(bool idle);
    // The idle event: set while no publication runs.
    std::mutex m_idleLock;
    std::condition_variable m_idleChanged;
    bool m_idle = true;
};

} // namespace Velmora
