// ILStructBase: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayoutInterface/ILStructBase.h"

namespace Velmora {

ILStructBase::~ILStructBase() = default;

} // namespace Velmora
