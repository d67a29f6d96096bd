// QelRWLock: the reader/writer lock that transactions hold.
#include "QelThread/QelRWLock.h"

QelRWLock::QelRWLock() = default;

QelRWLock::~QelRWLock() = default;

// Every mode is exclusive; the recursive mutex lets the holding thread nest transactions.
void QelRWLock::lock(LockMode) {
    mutex_.lock();
}

void QelRWLock::unlock() {
    mutex_.unlock();
}
