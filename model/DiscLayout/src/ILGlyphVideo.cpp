// ILGlyphVideo: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILGlyphVideo.h"

namespace Velmora {

ILGlyphVideo::~ILGlyphVideo() = default;

} // namespace Velmora
