// QelMonitor: the scoped monitor on a QelSyncObject.
#pragma once

#include "QelThread/QelSyncObject.h"
#include "QelThread/QelThreadExport.h"

// Enters the object's lock on construction (waiting as long as needed) and leaves it on
// destruction. `operator int` yields 0 when the monitor was entered; callers run their guarded
// body only then. A null object is never entered (non-zero). The object must outlive the monitor.
class QELTHREAD_API QelMonitor {
public:
    explicit QelMonitor(const QelSyncObject* object);
    ~QelMonitor();
    QelMonitor(const QelMonitor&) = delete;
    QelMonitor& operator=(const QelMonitor&) = delete;

    operator int() const { return object_ != nullptr ? 0 : 1; }

private:
    const QelSyncObject* object_;
};
