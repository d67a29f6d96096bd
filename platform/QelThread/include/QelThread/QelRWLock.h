// QelRWLock: the reader/writer lock that transactions hold, and its lock modes.
#pragma once

#include "QelThread/QelThreadExport.h"

#include <mutex>

// The access a transaction asks for. Exclusive access is the one mode.
enum LockMode : int { QelLockExclusive = 1 };

// A lock held through QelTransaction only. A holder excludes every other thread's holder of the
// same lock; the thread that holds it may take it again (nested transactions). Not copied.
class QELTHREAD_API QelRWLock {
public:
    QelRWLock();
    ~QelRWLock();
    QelRWLock(const QelRWLock&) = delete;
    QelRWLock& operator=(const QelRWLock&) = delete;

private:
    friend class QelTransaction;
    void lock(LockMode mode);
    void unlock();

    std::recursive_mutex mutex_;
};
