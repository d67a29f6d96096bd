// ILAssetItemPicture: a still-picture media item; callers tell the kind by dynamic cast.
#pragma once

#include "AssetItemInterface/AssetItemExport.h"
#include "AssetItemInterface/ILAssetItem.h"

namespace Velmora {

class ASSETITEM_API ILAssetItemPicture : public virtual ILAssetItem {
public:
    ~ILAssetItemPicture() override;

    // Loads the item's picture through the image generator; null when it cannot be loaded. The caller
    // owns the image.
    virtual TImage* CreateImage() = 0;
    // A value that the media packages store and copy but never interpret.
    virtual void SetPictureTag(long tag) = 0;
    virtual long GetPictureTag() = 0;
};

} // namespace Velmora
