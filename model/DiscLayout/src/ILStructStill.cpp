// ILStructStill: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructStill.h"

namespace Velmora {

ILStructStill::~ILStructStill() = default;

} // namespace Velmora
