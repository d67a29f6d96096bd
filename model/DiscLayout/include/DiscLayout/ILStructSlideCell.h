// ILStructSlideCell: one slide of a slide show: a still, its media unit and its transition unit.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <memory>

namespace Velmora {

class ILAssetItemPicture;
class ILStructMediaUnit;
class ILStructStill;
class ILStructStillTransitionUnit;

// The cell owns its media unit and transition unit; the still belongs to the album. Nothing here
// marks anything modified or locks.
class DISCLAYOUT_API ILStructSlideCell : public virtual ILStructBase {
public:
    virtual ILStructMediaUnit* GetMediaUnit() = 0;
    virtual ILStructStillTransitionUnit* GetStillTransitionUnit() = 0;
    virtual ILStructStill* GetStill() = 0;
    // Each makes its unit when there is none (a transition unit that cannot be made stays null).
    virtual void MakeStillTransitionUnit() = 0;
    virtual void DeleteStillTransitionUnit() = 0;
    // OutOfMemoryException "StructSlideCell::StructSlideCell" when the unit cannot be made.
    virtual void MakeMediaUnit(std::shared_ptr<ILAssetItemPicture> picture) = 0;
    virtual void DeleteMediaUnit() = 0;
    ~ILStructSlideCell() override;
};

} // namespace Velmora
