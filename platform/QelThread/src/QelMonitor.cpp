// QelMonitor: the scoped monitor on a QelSyncObject.
#include "QelThread/QelMonitor.h"

QelMonitor::QelMonitor(const QelSyncObject* object) : object_(object) {
    if (object_ != nullptr) {
        object_->lock();
    }
}

QelMonitor::~QelMonitor() {
    if (object_ != nullptr) {
        object_->unlock();
    }
}
