// ILAssetItemVideo: marks a media item as a movie; callers tell the kind by dynamic cast.
#pragma once

#include "AssetItem/AssetItemExport.h"
#include "AssetItem/ILAssetItem.h"

namespace Velmora {

class ASSETITEM_API ILAssetItemVideo : public virtual ILAssetItem {
public:
    ~ILAssetItemVideo() override;
};

} // namespace Velmora
