// LBrumelSetting: whether the maker's TV and media application is installed and its live viewing works.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Machine only, but for the channel data state (the user's first, then the machine's); each answer
// is read once per process (atomic; any thread).
class UTILITY_API LBrumelSetting {
public:
    enum THREE_STATE { THREE_STATE_NOT_READ = -1, THREE_STATE_NO = 0, THREE_STATE_YES = 1 };

    // `ApplicationPath` of `Software\Kovo Corporation\Wyra Entertainment\1.0` is present.
    static bool IsInstalled();
    // The platform's `InstalledPath` is present and its tuner's `ChannelDataState` is 1 (the user hive's
    // value, where the TV device writes it, else the machine's); a failed read is cached as no.
    static bool IsEnabledLive();
};

} // namespace Velmora
