// ClipPreviewerObservable: the manager's observable.
#pragma once

#include "ClipPreviewer/ILClipPreviewerObservable.h"

namespace Velmora {

// Passes both calls on to QelObservable. SetChanged has to come before Notify, or no observer is
// called.
class ClipPreviewerObservable final : public ILClipPreviewerObservable {
public:
    void SetChanged() override { setChanged(); }
    void Notify(void* record) override { notifyObservers(record); }
};

} // namespace Velmora
