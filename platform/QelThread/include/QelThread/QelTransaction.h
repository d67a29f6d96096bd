// QelTransaction: the scoped hold of a QelRWLock.
#pragma once

#include "QelThread/QelRWLock.h"
#include "QelThread/QelThreadExport.h"

// Holds `lock` in `mode` from construction (waiting as long as needed) to destruction, so it is
// released on every way out of the scope, exceptions included. Throws std::invalid_argument
// "QelTransaction::QelTransaction" for a null lock or an unknown mode. The lock must outlive it.
class QELTHREAD_API QelTransaction {
public:
    QelTransaction(QelRWLock* lock, LockMode mode);
    ~QelTransaction();
    QelTransaction(const QelTransaction&) = delete;
    QelTransaction& operator=(const QelTransaction&) = delete;

private:
    QelRWLock* lock_;
};
