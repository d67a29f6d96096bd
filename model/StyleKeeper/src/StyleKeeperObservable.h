// StyleKeeperObservable: the theme manager's observable, also the face its commands report through.
#pragma once

#include "ActionRunner/ILCommandObservable.h"
#include "QelThread/QelObservable.h"

namespace Velmora {

// The observers' face of the theme manager (it adds nothing to the observable).
class ILStyleKeeperObservable : public QelObservable {
public:
    ~ILStyleKeeperObservable() override;
};

// Notify hands the record to every observer on the calling thread; MarkChanged sets the mark that a
// notification needs.
class StyleKeeperObservable final : public ILStyleKeeperObservable, public ILCommandObservable {
public:
    StyleKeeperObservable();
    ~StyleKeeperObservable() override;
    void Notify(void* result) override;
    void MarkChanged() override;
};

} // namespace Velmora
