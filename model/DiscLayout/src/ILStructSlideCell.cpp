// ILStructSlideCell: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILStructSlideCell.h"

namespace Velmora {

ILStructSlideCell::~ILStructSlideCell() = default;

} // namespace Velmora
