// QelObserver: the base of every observer of a QelObservable.
#pragma once

#include "QelThread/QelThreadExport.h"

class QelObservable;

// Receives the notifications of the observables it is added to. `update` runs on the notifying
// thread, so an observer notified from worker threads must be thread-safe; `record` is lent for
// the call only. An observer must be removed from its observables before it is destroyed.
class QELTHREAD_API QelObserver {
public:
    QelObserver();
    virtual ~QelObserver();
    virtual void update(QelObservable& observable, void* record) = 0;
};
