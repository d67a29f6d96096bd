// StructSlideCell: one slide of a slide show.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructSlideCell.h"

#include <memory>

namespace Velmora {

class StructMediaUnit;
class StructStill;
class StructStillTransitionUnit;

// Owns its media unit and transition unit; refers to its still weakly, so a still deleted from the
// album after the cells were built reads as none. Calls no visitor operation of its own.
class StructSlideCell : public StructBase, public virtual ILStructSlideCell {
public:
    // A media unit for the still's picture (CONVERSION_STRONG_DONE); OutOfMemoryException
    // "StructSlideCell::StructSlideCell" when it cannot be made.
    StructSlideCell(StructBase* slideShow, StructStill* still);
    StructSlideCell(const StructSlideCell&) = delete;
    StructSlideCell& operator=(const StructSlideCell&) = delete;
    ~StructSlideCell() override;

    // The media unit, then the transition unit.
    void Accept(ILStructVisitor& visitor) override;
    ILStructMediaUnit* GetMediaUnit() override;
    ILStructStillTransitionUnit* GetStillTransitionUnit() override;
    ILStructStill* GetStill() override;
    void MakeStillTransitionUnit() override;
    void DeleteStillTransitionUnit() override;
    void MakeMediaUnit(std::shared_ptr<ILAssetItemPicture> picture) override;
    void DeleteMediaUnit() override;

private:
    StructStill* m_still;
    std::weak_ptr<void> m_stillAlive;
    std::unique_ptr<StructMediaUnit> m_mediaUnit;
    std::unique_ptr<StructStillTransitionUnit> m_transitionUnit;
};

} // namespace Velmora
