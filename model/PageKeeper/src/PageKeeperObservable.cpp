// PageKeeperObservable: command reports to the menu manager's observers.
#include "PageKeeperObservable.h"

namespace Velmora {

PageKeeperObservable::PageKeeperObservable() = default;

PageKeeperObservable::~PageKeeperObservable() = default;

void PageKeeperObservable::Notify(void* result) {
    notifyObservers(result);
}

void PageKeeperObservable::MarkChanged() {
    setChanged();
}

} // namespace Velmora
