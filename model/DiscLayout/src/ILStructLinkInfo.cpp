// ILStructLinkInfo: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructLinkInfo.h"

namespace Velmora {

ILStructLinkInfo::~ILStructLinkInfo() = default;

} // namespace Velmora
