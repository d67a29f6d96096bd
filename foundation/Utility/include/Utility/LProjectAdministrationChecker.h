// LProjectAdministrationChecker: the window handle that the project-eraser tool published.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class UTILITY_API LProjectAdministrationChecker {
public:
    // User first: DWORD `RlqPjEraserHwnd` of the product key; 0 when missing; read on every call.
    static unsigned long GetHwndValue();
};

} // namespace Velmora
