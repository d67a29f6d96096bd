// ILGlyphEffectText: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILGlyphEffectText.h"

namespace Velmora {

ILGlyphEffectText::~ILGlyphEffectText() = default;

} // namespace Velmora
