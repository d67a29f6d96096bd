// ILGlyph: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILGlyph.h"

namespace Velmora {

ILGlyph::~ILGlyph() = default;

} // namespace Velmora
