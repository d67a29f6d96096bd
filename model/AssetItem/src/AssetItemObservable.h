// AssetItemObservable: a plain observable for notifying one observer outside the conversion manager.
#pragma once

#include "QelThread/QelObservable.h"

namespace Velmora {

// Made on the stack by the item, given its observer, marked changed and notified once.
class AssetItemObservable final : public QelObservable {
public:
    ~AssetItemObservable() override;
    void MarkChanged() { setChanged(); }
};

} // namespace Velmora
