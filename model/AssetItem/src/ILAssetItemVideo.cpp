// ILAssetItemVideo: the key function of the movie kind.
#include "AssetItem/ILAssetItemVideo.h"

namespace Velmora {

ILAssetItemVideo::~ILAssetItemVideo() = default;

} // namespace Velmora
