// LMediaInfo: the record of a medium in a writer drive.
#include "Utility/LMediaInfo.h"

namespace Velmora {

// Out of line so that the class has one vtable and type, in Utility, for every deliverable.
LMediaInfo::~LMediaInfo() = default;

} // namespace Velmora
