// ILStructSlideShow: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILStructSlideShow.h"

namespace Velmora {

ILStructSlideShow::~ILStructSlideShow() = default;

} // namespace Velmora
