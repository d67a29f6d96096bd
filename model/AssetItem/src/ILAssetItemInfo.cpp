// ILAssetItemInfo: the key function of the version record interface.
#include "AssetItem/ILAssetItemInfo.h"

namespace Velmora {

ILAssetItemInfo::~ILAssetItemInfo() = default;

} // namespace Velmora
