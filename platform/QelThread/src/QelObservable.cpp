// QelObservable: an ordered list of observers with a changed mark.
#include "QelThread/QelObservable.h"

#include "QelThread/QelObserver.h"

#include <algorithm>

QelObservable::QelObservable() = default;

QelObservable::~QelObservable() = default;

void QelObservable::addObserver(QelObserver* observer) {
    std::lock_guard lock(mutex_);
    // Uses isRegistered rather than hasObserver, which would lock the non-recursive mutex a second
    // time.
    if (observer == nullptr || isRegistered(observer)) {
        return;
    }
    observers_.push_back(observer);
}

void QelObservable::removeObserver(QelObserver* observer) {
    std::lock_guard lock(mutex_);
    // Null is never stored, so searching for it finds nothing.
    auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found != observers_.end()) {
        observers_.erase(found);
    }
}

void QelObservable::removeObservers() {
    std::lock_guard lock(mutex_);
    observers_.clear();
}

void QelObservable::notifyObservers(void* record) {
    std::vector<QelObserver*> snapshot;
    {
        std::lock_guard lock(mutex_);
        if (changes_ == 0) {
            return;
        }
        // The change is taken and the list copied under one lock. After two setChanged calls, two
        // notifications deliver and a third returns early.
        --changes_;
        snapshot = observers_;
    }
    // The lock is not held during update, so observers may change the list; one that was removed
    // meanwhile (and may already be gone) is not called.
    for (QelObserver* observer : snapshot) {
        // hasObserver takes the lock itself, which works only because the block above has released
        // it.
        if (!hasObserver(observer)) {
            continue;
        }
        observer->update(*this, record);
    }
}

void QelObservable::notifyObservers() {
    // A virtual call, so a subclass that overrides the one-argument form receives this one too.
    notifyObservers(nullptr);
}

bool QelObservable::hasChanged() const {
    std::lock_guard lock(mutex_);
    return changes_ > 0;
}

unsigned QelObservable::countObservers() const {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(observers_.size());
}

void QelObservable::destroyObservers() const {
    std::lock_guard lock(mutex_);
    // Possible in a const method because the list is mutable.
    observers_.clear();
}

bool QelObservable::hasObserver(const QelObserver* observer) const {
    std::lock_guard lock(mutex_);
    return isRegistered(observer);
}

std::vector<QelObserver*> QelObservable::observers() const {
    std::lock_guard lock(mutex_);
    return observers_;
}

void QelObservable::setChanged() {
    std::lock_guard lock(mutex_);
    ++changes_;
}

void QelObservable::clearChanged() {
    std::lock_guard lock(mutex_);
    // The count is unsigned; decrementing it at 0 would wrap to a huge value and leave the mark
    // set.
    if (changes_ > 0) {
        --changes_;
    }
}

// Takes no lock: the caller must already hold mutex_.
bool QelObservable::isRegistered(const QelObserver* observer) const {
    return observer != nullptr &&
           std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}
