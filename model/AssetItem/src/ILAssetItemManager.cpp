// ILAssetItemManager: the key function of the catalogue interface.
#include "AssetItem/ILAssetItemManager.h"

namespace Velmora {

ILAssetItemManager::~ILAssetItemManager() = default;

} // namespace Velmora
