// QelSyncObject: the lockable object that monitors enter.
#pragma once

#include "QelThread/QelThreadExport.h"

#include <mutex>

// A lock that the same thread may take again while it holds it (each lock needs its unlock).
// Any thread may lock it; a holder excludes every other thread. Lockable through a const
// reference, so a const object can guard its own state. Not copied.
class QELTHREAD_API QelSyncObject {
public:
    QelSyncObject();
    virtual ~QelSyncObject();
    QelSyncObject(const QelSyncObject&) = delete;
    QelSyncObject& operator=(const QelSyncObject&) = delete;

    // Blocks until the calling thread holds the lock.
    void lock() const;
    // Takes the lock only when that needs no wait; true when taken.
    bool try_lock() const;
    // Gives back one lock of the calling thread, which must hold it.
    void unlock() const;

private:
    mutable std::recursive_mutex mutex_;
};
