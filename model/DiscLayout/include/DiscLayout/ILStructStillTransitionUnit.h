// ILStructStillTransitionUnit: the transition an effect plug-in renders between two slides.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILStructTransitionUnit.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class LVideoTime;

// A transition unit with two times and two items of its own, which its Clone does not carry (the clone
// is a plain transition unit). The setters mark the unit modified.
class DISCLAYOUT_API ILStructStillTransitionUnit : public virtual ILStructTransitionUnit {
public:
    virtual void SetFirstTime(LVideoTime time) = 0;
    virtual LVideoTime GetFirstTime() = 0;
    virtual void SetSecondTime(LVideoTime time) = 0;
    virtual LVideoTime GetSecondTime() = 0;
    virtual std::shared_ptr<ILAssetItem> GetFirstItem() = 0;
    virtual void SetFirstItem(std::shared_ptr<ILAssetItem> item) = 0;
    virtual std::shared_ptr<ILAssetItem> GetSecondItem() = 0;
    virtual void SetSecondItem(std::shared_ptr<ILAssetItem> item) = 0;
    ~ILStructStillTransitionUnit() override;
};

} // namespace Velmora
