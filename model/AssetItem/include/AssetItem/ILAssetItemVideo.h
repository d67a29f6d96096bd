// ILAssetItemVideo: marks a media item as a movie; callers tell the kind by dynamic cast.
#pragma once

#include "AssetItemInterface/AssetItemExport.h"
#include "AssetItemInterface/ILAssetItem.h"

namespace Velmora {

class ASSETITEM_API ILAssetItemVideo : public virtual ILAssetItem {
public:
    ~ILAssetItemVideo() override;
};

} // namespace Velmora
