// The tours' work folder reports at least the space the program asks before a preview or a disc.
#pragma once

#include "OsDoubles/AmpleWorkSpace.h"

namespace TourSupport {

inline void UseAmpleWorkSpace() { Velmora::Os::UseAmpleWorkSpace(); }

} // namespace TourSupport
