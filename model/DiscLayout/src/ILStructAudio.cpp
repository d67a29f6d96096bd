// ILStructAudio: the out-of-line destructor that anchors the interface's type information in this library.
#include "DiscLayout/ILStructAudio.h"

namespace Velmora {

ILStructAudio::~ILStructAudio() = default;

} // namespace Velmora
