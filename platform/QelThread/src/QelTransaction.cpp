// QelTransaction: the scoped hold of a QelRWLock.
#include "QelThread/QelTransaction.h"

#include <stdexcept>

// Holds the lock for the lifetime of the object, so every way out of the scope releases it,
// exceptions included. Bad arguments throw before anything is locked, and as a constructor that
// throws gets no destructor call, unlock never runs without its matching lock.
QelTransaction::QelTransaction(QelRWLock* lock, LockMode mode) : lock_(lock) {
    if (lock_ == nullptr || mode != QelLockExclusive) {
        throw std::invalid_argument("QelTransaction::QelTransaction");
    }
    lock_->lock(mode);
}

QelTransaction::~QelTransaction() {
    lock_->unlock();
}
