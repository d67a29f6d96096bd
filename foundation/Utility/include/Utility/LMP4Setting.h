// LMP4Setting: whether the maker's MP4 shared library is installed.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Holds no data.
class UTILITY_API LMP4Setting {
public:
    LMP4Setting() = default;
    LMP4Setting(const LMP4Setting&) = default;
    LMP4Setting& operator=(const LMP4Setting&) = default;
    virtual ~LMP4Setting();

    // Machine only: `Software\Kovo Corporation\Kovo MP4 Shared Library` has a sub-key; read on every call.
    static bool IsInstalledMP4SharedLibrary();
};

} // namespace Velmora
