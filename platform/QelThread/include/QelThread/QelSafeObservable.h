// QelSafeObservable: an observable whose additions, removals and notifications hold one lock.
#pragma once

#include "QelThread/QelObservable.h"
#include "QelThread/QelThreadExport.h"

class QelSyncObject;

// The lock is the owner's and outlives the observable. A notification holds it while its observers
// run, so an observer removed on another thread is not called once removeObserver has returned, and a
// second notification waits for the first. The lock is recursive: an observer may add or remove
// observers from its update on the notifying thread.
class QELTHREAD_API QelSafeObservable : public QelObservable {
public:
    explicit QelSafeObservable(QelSyncObject& lock);
    ~QelSafeObservable() override;

    void addObserver(QelObserver* observer) override;
    void removeObserver(QelObserver* observer) override;
    void removeObservers() override;
    void notifyObservers(void* record) override;
    void notifyObservers() override;

    // The lock the operations hold; a caller holds it to make several of them one step.
    QelSyncObject& getLock() const { return lock_; }

protected:
    void setChanged() override;
    void clearChanged() override;

private:
    QelSyncObject& lock_;
};
