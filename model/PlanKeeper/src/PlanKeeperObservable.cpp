// PlanKeeperObservable: command reports to the project manager's observers.
#include "PlanKeeperObservable.h"

namespace Velmora {

ILPlanKeeperObservable::~ILPlanKeeperObservable() = default;

PlanKeeperObservable::PlanKeeperObservable() = default;

PlanKeeperObservable::~PlanKeeperObservable() = default;

void PlanKeeperObservable::Notify(void* result) {
    notifyObservers(result);
}

void PlanKeeperObservable::MarkChanged() {
    setChanged();
}

} // namespace Velmora
