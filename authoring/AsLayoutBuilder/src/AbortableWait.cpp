// AbortableWait over the events' handles.
#include "AbortableWait.h"

#include "os/Event.h"

namespace Velmora {

bool WaitUnlessAborted(LSignalEvent& done, LSignalEvent& abort) {
    Os::Event* const events[] = {done.GetEventHandle(), abort.GetEventHandle()};
    while (true) {
        if (abort.IsActive()) {
            return false;
        }
        if (done.IsActive()) {
            return true;
        }
        size_t index = 0;
        const Os::WaitStatus status = Os::WaitForAnyEvent(events, 2, 10000, index);
        if (status == Os::WaitStatus::Signalled) {
            if (abort.IsActive()) {
                return false;
            }
            if (index == 0) {
                return true;
            }
        }
        if (status == Os::WaitStatus::Failed) {
            // As a failed wait on one event: taken as the end.
            return true;
        }
    }
}

} // namespace Velmora
