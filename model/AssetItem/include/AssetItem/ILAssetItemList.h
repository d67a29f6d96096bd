// ILAssetItemList: an ordered list of shared media items, passed around by value.
#pragma once

#include "AssetItemInterface/AssetItemExport.h"
#include "AssetItemInterface/ILAssetItem.h"

#include <memory>
#include <vector>

namespace Velmora {

// Copying the list copies the vector (a reference more to each item); destroying it drops them.
class ASSETITEM_API ILAssetItemList {
public:
    ILAssetItemList() = default;
    ILAssetItemList(const ILAssetItemList& other) = default;
    ILAssetItemList& operator=(const ILAssetItemList& other) = default;
    virtual ~ILAssetItemList();

    std::vector<std::shared_ptr<ILAssetItem>> items;
};

} // namespace Velmora
