// ILCapsuleIntake: the video capsule importer. The operations keep the order the workflow core calls
// them by.
#pragma once

#include <cstdint>

class QelObserver;

namespace Velmora {

// One worker imports the queued capsule ids one after another and reports each to the observers
// (LCapsuleIntakeCommandResult, on the worker's thread). Any thread may call.
class ILCapsuleIntake {
public:
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Queues the id (waits while CancelAll runs).
    virtual void AddImport(uint32_t capsuleId) = 0;
    // Empties the queue and aborts the running import; returns once it has stopped.
    virtual void CancelAll() = 0;
    // True when the queue ran empty and the last import ended within `milliseconds`.
    virtual bool WaitForIdle(uint32_t milliseconds) = 0;
    // Cancels everything, ends the worker and deletes the importer.
    virtual void Release() = 0;

protected:
    virtual ~ILCapsuleIntake() = default;
};

} // namespace Velmora
