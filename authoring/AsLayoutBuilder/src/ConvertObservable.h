// ConvertObservable: the observable through which a generation reports its results.
#pragma once

#include "AsLayoutBuilder/ILAsLayoutBuilderObservable.h"

namespace Velmora {

// A plain observable whose owner's notifier may send: mark changed, then notify with the record.
class ConvertObservable : public ILAsLayoutBuilderObservable {
public:
    ~ConvertObservable() override = default;
    // Every observer's update runs on the calling thread before this returns; `record` stays the
    // caller's.
    void Send(void* record) {
        setChanged();
        notifyObservers(record);
    }
};

} // namespace Velmora
