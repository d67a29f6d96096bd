// IQivRenderNotify: the interface's out-of-line destructor.
#include "MediaEngine/IQivRenderNotify.h"

namespace Velmora {

IQivRenderNotify::~IQivRenderNotify() = default;

} // namespace Velmora
