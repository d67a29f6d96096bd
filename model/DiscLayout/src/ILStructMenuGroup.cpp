// ILStructMenuGroup: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILStructMenuGroup.h"

namespace Velmora {

ILStructMenuGroup::~ILStructMenuGroup() = default;

} // namespace Velmora
