// Out-of-line destructors of the media-object interfaces, so that their type information lives here.
#include "MediaObjects.h"

namespace Velmora {

IQivMediaObject::~IQivMediaObject() = default;
IQivMpegObject::~IQivMpegObject() = default;

} // namespace Velmora
