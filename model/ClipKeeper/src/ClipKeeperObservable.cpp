// ClipKeeperObservable: command reports to the movie manager's observers.
#include "ClipKeeperObservable.h"

namespace Velmora {

ClipKeeperObservable::ClipKeeperObservable() = default;

ClipKeeperObservable::~ClipKeeperObservable() = default;

void ClipKeeperObservable::Notify(void* result) {
    notifyObservers(result);
}

void ClipKeeperObservable::MarkChanged() {
    setChanged();
}

} // namespace Velmora
