// ILAssetItemAudio: the key function of the audio kind.
#include "AssetItem/ILAssetItemAudio.h"

namespace Velmora {

ILAssetItemAudio::~ILAssetItemAudio() = default;

} // namespace Velmora
