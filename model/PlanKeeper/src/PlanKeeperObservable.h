// PlanKeeperObservable: the project manager's observable, also the face its commands report through.
#pragma once

#include "ActionRunner/ILCommandObservable.h"
#include "QelThread/QelObservable.h"

namespace Velmora {

// The observers' face of the project manager (it adds nothing to the observable).
class ILPlanKeeperObservable : public QelObservable {
public:
    ~ILPlanKeeperObservable() override;
};

// Notify hands the record to every observer on the calling (command) thread; MarkChanged sets the
// mark that a notification needs.
class PlanKeeperObservable final : public ILPlanKeeperObservable, public ILCommandObservable {
public:
    PlanKeeperObservable();
    ~PlanKeeperObservable() override;
    void Notify(void* result) override;
    void MarkChanged() override;
};

} // namespace Velmora
