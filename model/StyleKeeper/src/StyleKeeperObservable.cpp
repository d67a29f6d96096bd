// StyleKeeperObservable: command reports to the theme manager's observers.
#include "StyleKeeperObservable.h"

namespace Velmora {

ILStyleKeeperObservable::~ILStyleKeeperObservable() = default;

StyleKeeperObservable::StyleKeeperObservable() = default;

StyleKeeperObservable::~StyleKeeperObservable() = default;

void StyleKeeperObservable::Notify(void* result) {
    notifyObservers(result);
}

void StyleKeeperObservable::MarkChanged() {
    setChanged();
}

} // namespace Velmora
