// ILGlyphPicture: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILGlyphPicture.h"

namespace Velmora {

ILGlyphPicture::~ILGlyphPicture() = default;

} // namespace Velmora
