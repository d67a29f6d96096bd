// QelSyncObject: the lockable object that monitors enter.
#include "QelThread/QelSyncObject.h"

QelSyncObject::QelSyncObject() = default;

QelSyncObject::~QelSyncObject() = default;

void QelSyncObject::lock() const {
    mutex_.lock();
}

bool QelSyncObject::try_lock() const {
    return mutex_.try_lock();
}

void QelSyncObject::unlock() const {
    mutex_.unlock();
}
