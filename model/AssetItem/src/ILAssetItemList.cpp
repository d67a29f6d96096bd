// ILAssetItemList: the key function of the item list.
#include "AssetItem/ILAssetItemList.h"

namespace Velmora {

ILAssetItemList::~ILAssetItemList() = default;

} // namespace Velmora
