// ILStructCutList: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructCutList.h"

namespace Velmora {

ILStructCutList::~ILStructCutList() = default;

} // namespace Velmora
