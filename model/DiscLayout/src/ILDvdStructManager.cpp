// ILDvdStructManager: the out-of-line destructor that anchors the interface's type information in this
// library.
#include "DiscLayoutInterface/ILDvdStructManager.h"

namespace Velmora {

ILDvdStructManager::~ILDvdStructManager() = default;

} // namespace Velmora
