// QelSafeObservable: an observable whose additions, removals and notifications hold one lock.
#include "QelThread/QelSafeObservable.h"

#include "QelThread/QelSyncObject.h"

#include <mutex>

// Each change and each notification takes the caller's lock around the base class's own version,
// so observers run while that lock is held. The lock is re-entrant: an observer may add or remove
// from inside its update, while other threads wait until the notification ends. An observer must
// therefore not wait for a thread that needs the same lock. The lock is shared with its owner and
// has to outlive this object.
QelSafeObservable::QelSafeObservable(QelSyncObject& lock) : lock_(lock) {}

QelSafeObservable::~QelSafeObservable() = default;

void QelSafeObservable::addObserver(QelObserver* observer) {
    std::lock_guard hold(lock_);
    QelObservable::addObserver(observer);
}

void QelSafeObservable::removeObserver(QelObserver* observer) {
    std::lock_guard hold(lock_);
    QelObservable::removeObserver(observer);
}

void QelSafeObservable::removeObservers() {
    std::lock_guard hold(lock_);
    QelObservable::removeObservers();
}

void QelSafeObservable::notifyObservers(void* record) {
    std::lock_guard hold(lock_);
    QelObservable::notifyObservers(record);
}

void QelSafeObservable::notifyObservers() {
    notifyObservers(nullptr);
}

void QelSafeObservable::setChanged() {
    std::lock_guard hold(lock_);
    QelObservable::setChanged();
}

void QelSafeObservable::clearChanged() {
    std::lock_guard hold(lock_);
    QelObservable::clearChanged();
}
