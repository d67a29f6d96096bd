// StructStillTransitionUnit: the transition unit of a slide, with two times and two items of its own.
#pragma once

#include "StructTransitionUnit.h"

#include "DiscLayout/ILStructStillTransitionUnit.h"

#include "Utility/LVideoTime.h"

#include <memory>

namespace Velmora {

// Its Clone is the transition unit's: a plain StructTransitionUnit without the times and items.
class StructStillTransitionUnit : public StructTransitionUnit,
                                                 public virtual ILStructStillTransitionUnit {
public:
    explicit StructStillTransitionUnit(StructBase* cell);
    StructStillTransitionUnit(const StructStillTransitionUnit&) = delete;
    StructStillTransitionUnit& operator=(const StructStillTransitionUnit&) = delete;
    ~StructStillTransitionUnit() override;

    void SetFirstTime(LVideoTime time) override;
    LVideoTime GetFirstTime() override { return m_firstTime; }
    void SetSecondTime(LVideoTime time) override;
    LVideoTime GetSecondTime() override { return m_secondTime; }
    std::shared_ptr<ILAssetItem> GetFirstItem() override { return m_firstItem; }
    void SetFirstItem(std::shared_ptr<ILAssetItem> item) override;
    std::shared_ptr<ILAssetItem> GetSecondItem() override { return m_secondItem; }
    void SetSecondItem(std::shared_ptr<ILAssetItem> item) override;

private:
    LVideoTime m_firstTime;
    LVideoTime m_secondTime;
    std::shared_ptr<ILAssetItem> m_firstItem;
    std::shared_ptr<ILAssetItem> m_secondItem;
};

} // namespace Velmora
