// ILStructTitlerTransitionUnit: the out-of-line destructor that anchors the interface's type information in
// this library.
#include "DiscLayout/ILStructTitlerTransitionUnit.h"

namespace Velmora {

ILStructTitlerTransitionUnit::~ILStructTitlerTransitionUnit() = default;

} // namespace Velmora
