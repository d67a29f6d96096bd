// LProjectAdministrationChecker: the project-eraser tool's window handle.
#include "Utility/LProjectAdministrationChecker.h"

#include "SettingsStore.h"

namespace Velmora {

unsigned long LProjectAdministrationChecker::GetHwndValue() {
    unsigned long handle = 0;
    return Detail::LoadUserValue(nullptr, u"RlqPjEraserHwnd", handle) ? handle : 0;
}

} // namespace Velmora
