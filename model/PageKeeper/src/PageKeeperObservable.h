// PageKeeperObservable: the menu manager's observable, also the face its commands report through.
#pragma once

#include "ActionRunner/ILCommandObservable.h"
#include "QelThread/QelObservable.h"

namespace Velmora {

// Notify hands the record to every observer on the calling thread; MarkChanged sets the mark that a
// notification needs.
class PageKeeperObservable final : public QelObservable, public ILCommandObservable {
public:
    PageKeeperObservable();
    ~PageKeeperObservable() override;
    void Notify(void* result) override;
    void MarkChanged() override;
};

} // namespace Velmora
