// LStartBuildHostExe: the process flag saying that this process starts the authoring server.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// False at start; once set it stays set. Atomic: any thread may set or ask.
class UTILITY_API LStartBuildHostExe {
public:
    static void SetStartBuildHostExe();
    static bool IsStartBuildHostExe();
};

} // namespace Velmora
