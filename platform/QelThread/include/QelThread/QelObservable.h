// QelObservable: an ordered list of observers with a changed mark.
#pragma once

#include "QelThread/QelThreadExport.h"

#include <mutex>
#include <vector>

class QelObserver;

// Observers are not owned. The list and the mark are guarded by a lock, so any thread may add,
// remove and notify; the lock is not held while observers run, so an observer may add or remove
// observers (itself included) from its update.
//
// The mark counts: each setChanged is one change waiting for its notification, and each
// notifyObservers or clearChanged takes one. Two threads that each mark and then notify the same
// observable thus both deliver, whichever order their calls interleave in; a single mark and its
// notification behave as a plain flag.
class QELTHREAD_API QelObservable {
public:
    QelObservable();
    // Drops the registrations; the observers are not deleted.
    virtual ~QelObservable();
    QelObservable(const QelObservable&) = delete;
    QelObservable& operator=(const QelObservable&) = delete;

    // Appends `observer`; a null or already registered observer is ignored.
    virtual void addObserver(QelObserver* observer);
    // Removes `observer`; harmless for null or an observer that is not registered.
    virtual void removeObserver(QelObserver* observer);
    virtual void removeObservers();
    // When the changed mark is set: takes one change off it, then calls `update(*this, record)` of each observer
    // registered at that moment, in registration order, synchronously on the calling thread. An
    // observer removed before its turn is skipped; one added meanwhile waits for the next
    // notification. Without the mark nothing is delivered. `record` stays the caller's.
    virtual void notifyObservers(void* record);
    // notifyObservers with a null record.
    virtual void notifyObservers();
    virtual bool hasChanged() const;
    virtual unsigned countObservers() const;
    // Ends every registration, as removeObservers; the observers are not owned and not deleted.
    virtual void destroyObservers() const;
    virtual bool hasObserver(const QelObserver* observer) const;

    // The registered observers in registration order (a copy taken under the lock).
    std::vector<QelObserver*> observers() const;

protected:
    virtual void setChanged();
    virtual void clearChanged();

private:
    bool isRegistered(const QelObserver* observer) const;

    mutable std::mutex mutex_;
    mutable std::vector<QelObserver*> observers_;
    unsigned changes_ = 0;
};
