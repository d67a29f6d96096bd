// ILStructShakeTransitionUnit: the out-of-line destructor that anchors the interface's type information in
// this library.
#include "DiscLayout/ILStructShakeTransitionUnit.h"

namespace Velmora {

ILStructShakeTransitionUnit::~ILStructShakeTransitionUnit() = default;

} // namespace Velmora
