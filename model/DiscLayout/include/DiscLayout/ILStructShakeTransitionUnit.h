// ILStructShakeTransitionUnit: a transition unit whose shake effect works over a list of media items.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILStructTransitionUnit.h"

namespace Velmora {

class ILAssetItemList;

// A shake unit has no media item of its own, so it has no duration (GetDuration throws).
class DISCLAYOUT_API ILStructShakeTransitionUnit : public virtual ILStructTransitionUnit {
public:
    // The unit's list becomes a copy of `list`'s pointers (the items are shared); marks the unit
    // modified. `list` must not be null.
    virtual void SetMediaList(const ILAssetItemList* list) = 0;
    virtual const ILAssetItemList& GetMediaList() = 0;
    ~ILStructShakeTransitionUnit() override;
};

} // namespace Velmora
