// ClipKeeperObservable: the movie manager's observable, also the face its commands report through.
#pragma once

#include "ActionRunner/ILCommandObservable.h"
#include "QelThread/QelObservable.h"

namespace Velmora {

// Notify hands the record to every observer on the calling thread; MarkChanged sets the mark
// that a notification needs.
class ClipKeeperObservable final : public QelObservable, public ILCommandObservable {
public:
    ClipKeeperObservable();
    ~ClipKeeperObservable() override;
    void Notify(void* result) override;
    void MarkChanged() override;
};

} // namespace Velmora
