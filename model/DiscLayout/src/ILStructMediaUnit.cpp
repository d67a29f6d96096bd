// ILStructMediaUnit: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILStructMediaUnit.h"

namespace Velmora {

ILStructMediaUnit::~ILStructMediaUnit() = default;

} // namespace Velmora
