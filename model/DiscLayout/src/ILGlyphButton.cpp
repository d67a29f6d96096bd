// ILGlyphButton: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILGlyphButton.h"

namespace Velmora {

ILGlyphButton::~ILGlyphButton() = default;

} // namespace Velmora
