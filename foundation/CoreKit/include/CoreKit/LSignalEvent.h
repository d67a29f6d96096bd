// LSignalEvent: the manual-reset event with which the suite's threads signal abort and completion.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <memory>

namespace Velmora {

namespace Os {
class Event;
}

// A manual-reset event, active (signalled) when made. Owns its event; not copied. Any thread may set,
// reset, test or wait on it while one thread owns the object.
class COREKIT_API LSignalEvent {
public:
    // Throws SystemApiErrorException ("LSignalEvent::LSignalEvent") when no event can be made.
    LSignalEvent();
    LSignalEvent(const LSignalEvent&) = delete;
    LSignalEvent& operator=(const LSignalEvent&) = delete;
    ~LSignalEvent();

    void SetEventActive();
    void SetEventInActive();
    bool IsActive() const;
    // Waits, in slices of 10 seconds, until the event is active or the wait fails.
    void Wait();
    // True unless the wait timed out (a failed wait counts as true).
    bool WaitByTimeout(unsigned long milliseconds);

    // The event itself, for waits on several (Os::WaitForAnyEvent). Owned by this object.
    Os::Event* GetEventHandle() const;

private:
    std::unique_ptr<Os::Event> event_;
};

} // namespace Velmora
