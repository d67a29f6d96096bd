// LMP4Setting: the MP4 shared library.
#include "Utility/LMP4Setting.h"

#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LStringArray.h"

namespace Velmora {

LMP4Setting::~LMP4Setting() = default;

bool LMP4Setting::IsInstalledMP4SharedLibrary() {
    LStringArray versions;
    // Only the names of subkeys are counted; no library file is looked for. An empty list means
    // not installed.
    LRegistryLoader(LString(u"Software\\Kovo Corporation\\Kovo MP4 Shared Library")).EnumKeyNames(versions);
    return versions.GetCount() > 0;
}

} // namespace Velmora
