// ILStructCut: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructCut.h"

namespace Velmora {

ILStructCut::~ILStructCut() = default;

} // namespace Velmora
