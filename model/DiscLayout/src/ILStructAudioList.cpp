// ILStructAudioList: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayout/ILStructAudioList.h"

namespace Velmora {

ILStructAudioList::~ILStructAudioList() = default;

} // namespace Velmora
