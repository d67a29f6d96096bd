// StructShakeTransitionUnit: a transition unit whose shake effect runs over a list of media items.
#pragma once

#include "StructTransitionUnit.h"

#include "DiscLayout/ILStructShakeTransitionUnit.h"

#include "AssetItem/ILAssetItemList.h"

namespace Velmora {

class StructShakeTransitionUnit : public StructTransitionUnit,
                                                 public virtual ILStructShakeTransitionUnit {
public:
    // No media item, the given audio item, CONVERSION_NONE; the list's pointers copied.
    StructShakeTransitionUnit(StructBase* parent, const LGuid& pluginGuid, const LGuid& transitionGuid,
                              std::shared_ptr<ILAssetItem> audio, const ILAssetItemList& mediaList);
    StructShakeTransitionUnit(const StructShakeTransitionUnit& other);
    StructShakeTransitionUnit& operator=(const StructShakeTransitionUnit&) = delete;
    ~StructShakeTransitionUnit() override;

    // OutOfMemoryException "StructShakeTransitionUnit::Clone" when the copy cannot be made.
    StructShakeTransitionUnit* Clone() override;
    void SetMediaList(const ILAssetItemList* list) override;
    const ILAssetItemList& GetMediaList() override { return m_mediaList; }

private:
    ILAssetItemList m_mediaList;
};

} // namespace Velmora
