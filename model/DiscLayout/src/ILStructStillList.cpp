// ILStructStillList: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayoutInterface/ILStructStillList.h"

namespace Velmora {

ILStructStillList::~ILStructStillList() = default;

} // namespace Velmora
