// ILCapsuleIntake: the video capsule importer. The operations keep the order the workflow core calls
// them by.
#pragma once

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILCapsuleIntake {
public:
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // 0 when the capsule was queued.
    virtual int32_t QueueImport(int32_t capsuleId) = 0;
    virtual int32_t Abort() = 0;
    virtual bool IsBusy() = 0;
    virtual void Release() = 0;

protected:
    virtual ~ILCapsuleIntake() = default;
};

} // namespace Velmora
