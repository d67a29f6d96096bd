// ILAssetItemAudio: marks a media item as an audio file; callers tell the kind by dynamic cast.
#pragma once

#include "AssetItemInterface/AssetItemExport.h"
#include "AssetItemInterface/ILAssetItem.h"

namespace Velmora {

class ASSETITEM_API ILAssetItemAudio : public virtual ILAssetItem {
public:
    ~ILAssetItemAudio() override;
};

} // namespace Velmora
