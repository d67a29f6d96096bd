// ILAssetItemPicture: the key function of the picture kind.
#include "AssetItem/ILAssetItemPicture.h"

namespace Velmora {

ILAssetItemPicture::~ILAssetItemPicture() = default;

} // namespace Velmora
