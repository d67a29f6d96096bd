// ILStructTransitionUnit: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILStructTransitionUnit.h"

namespace Velmora {

ILStructTransitionUnit::~ILStructTransitionUnit() = default;

} // namespace Velmora
