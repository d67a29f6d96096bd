// VideoDeviceObservable: the manager's one observable with its idle event.
#include "VideoDeviceObservable.h"

#include "CamcorderIntakeResult.h"

#include <chrono>
#include <mutex>

namespace Velmora {

// Runs each publication under the lock handed to the base class, with the idle flag cleared until
// the observers return. That lock sits in a base built earlier, so it exists when
// QelSafeObservable takes it.
VideoDeviceObservable::VideoDeviceObservable() : QelSafeObservable(lock) {}

VideoDeviceObservable::~VideoDeviceObservable() {
    removeObservers();
}

void VideoDeviceObservable::Publish(CamcorderIntakeResult& result) {
    std::lock_guard hold(getLock());
    SetIdle(false);
    setChanged();
    try {
        notifyObservers(static_cast<LCommandResult*>(&result));
    } catch (...) {
        // Without this, an observer that throws would leave the flag cleared and WaitUntilIdle
        // timing out.
        SetIdle(true);
        throw;
    }
    SetIdle(true);
}

void VideoDeviceObservable::Publish(int32_t kind, int32_t error) {
    CamcorderIntakeResult result(kind, error);
    Publish(result);
}

bool VideoDeviceObservable::WaitUntilIdle(uint32_t milliseconds) {
    std::unique_lock hold(m_idleLock);
    // A wait of 0 just polls the flag.
    return m_idleChanged.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return m_idle; });
}

void VideoDeviceObservable::SetIdle(bool idle) {
    {
        std::lock_guard hold(m_idleLock);
        m_idle = idle;
    }
    m_idleChanged.notify_all();
}

} // namespace Velmora
