// ILClipPreviewerObservable: the observable that carries the clip previewer's play states.
#pragma once

#include "ClipPreviewer/ClipPreviewerExport.h"

#include "QelThread/QelObservable.h"

namespace Velmora {

class CLIPPREVIEWER_API ILClipPreviewerObservable : public QelObservable {
public:
    ~ILClipPreviewerObservable() override;
    // Marks the observable changed.
    virtual void SetChanged() = 0;
    // Notifies the observers with `record` (when changed).
    virtual void Notify(void* record) = 0;
};

} // namespace Velmora
