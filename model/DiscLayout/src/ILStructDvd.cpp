// ILStructDvd: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructDvd.h"

namespace Velmora {

ILStructDvd::~ILStructDvd() = default;

} // namespace Velmora
