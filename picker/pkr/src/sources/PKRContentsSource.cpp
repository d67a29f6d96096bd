// The contents source root: its observer list, guarded so that edits and deliveries exclude each other.
#include "sources/PKRContentsSource.h"

#include <algorithm>

namespace Velmora {

PKRSourceObserver::~PKRSourceObserver() = default;

PKRContentsSource::PKRContentsSource(uint32_t contentsType) : contentsType_(contentsType) {}

PKRContentsSource::~PKRContentsSource() = default;

void PKRContentsSource::AddObserver(PKRSourceObserver* observer) {
    std::unique_lock<std::mutex> guard(gateLock_);
    deliveriesEnded_.wait(guard, [this] { return deliveries_ == 0; });
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void PKRContentsSource::RemoveObserver(PKRSourceObserver* observer) {
    std::unique_lock<std::mutex> guard(gateLock_);
    deliveriesEnded_.wait(guard, [this] { return deliveries_ == 0; });
    auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found != observers_.end()) {
        observers_.erase(found);
    }
}

void PKRContentsSource::Notify(PKRNotification notification) {
    {
        // An edit holds the lock for its whole length, so taking it waits for a running edit.
        std::lock_guard<std::mutex> guard(gateLock_);
        ++deliveries_;
    }
    // No edit starts while a delivery runs, so the list stays as it is without the lock.
    for (PKRSourceObserver* observer : observers_) {
        observer->OnSourceNotify(this, notification);
    }
    std::lock_guard<std::mutex> guard(gateLock_);
    if (--deliveries_ == 0) {
        deliveriesEnded_.notify_all();
    }
}

uint32_t PKRContentsSource::GetContentsType() {
    return contentsType_;
}

void PKRContentsSource::SetContentsType(uint32_t contentsType) {
    contentsType_ = contentsType;
}

HRESULT PKRContentsSource::Watch(const char16_t*, bool) {
    return S_OK;
}

HRESULT PKRContentsSource::StopWatching(const char16_t*) {
    return S_OK;
}

std::list<std::u16string>* PKRContentsSource::GetTexts() {
    return &texts_;
}

} // namespace Velmora
