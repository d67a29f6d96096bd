// ILCommandObservable: the face of a manager's observable that its commands report through.
#pragma once

#include "ActionRunner/ActionRunnerExport.h"

namespace Velmora {

// Implemented by each command manager's observable (a QelObservable). Notify hands `result` to the
// observers synchronously on the calling thread; the record stays the caller's and lives only for
// the call. MarkChanged sets the changed mark that a notification needs. Both may be called from
// any thread.
class ACTIONRUNNER_API ILCommandObservable {
public:
    virtual void Notify(void* result) = 0;
    virtual void MarkChanged() = 0;

protected:
    virtual ~ILCommandObservable();
};

} // namespace Velmora
