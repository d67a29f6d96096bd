// ILAssetItem: the key function of the media item interface.
#include "AssetItem/ILAssetItem.h"

namespace Velmora {

ILAssetItem::~ILAssetItem() = default;

} // namespace Velmora
