// ILStructVisitor: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructVisitor.h"

namespace Velmora {

ILStructVisitor::~ILStructVisitor() = default;

} // namespace Velmora
