// ILStructStillTransitionUnit: the out-of-line destructor that anchors the interface's type information in
// this library.
#include "DiscLayout/ILStructStillTransitionUnit.h"

namespace Velmora {

ILStructStillTransitionUnit::~ILStructStillTransitionUnit() = default;

} // namespace Velmora
