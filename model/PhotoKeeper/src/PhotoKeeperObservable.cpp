// PhotoKeeperObservable: command reports to the still manager's observers.
#include "PhotoKeeperObservable.h"

namespace Velmora {

PhotoKeeperObservable::PhotoKeeperObservable() = default;

PhotoKeeperObservable::~PhotoKeeperObservable() = default;

void PhotoKeeperObservable::Notify(void* result) {
    notifyObservers(result);
}

void PhotoKeeperObservable::MarkChanged() {
    setChanged();
}

void PhotoKeeperObservable::NotifyResult(void* result) {
    setChanged();
    notifyObservers(result);
}

} // namespace Velmora
