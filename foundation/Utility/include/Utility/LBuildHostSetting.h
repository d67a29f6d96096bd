// LBuildHostSetting: the authoring server's program, theme index file and channel time-outs.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class LString;

// User first. Texts are read while empty, then kept (the references stay valid and unchanged); each
// time-out is cached when non-zero, its default cached when missing, a stored 0 answered and read
// again. Caches are atomic or locked, so any thread may ask.
class UTILITY_API LBuildHostSetting {
public:
    // The mutex that marks a running authoring server.
    static const char16_t* const BUILD_HOST_MUTEX_NAME; // "Global\069F9F06-939F-4768-BE7F-265E64393E60"
    // The mutex that keeps the maker's sound application from starting while the server works.
    static const char16_t* const BUILD_HOST_MUTEX_NAME_AUDIRAL; // "Global\Kovo_Audiral_SuppressLaunching"

    // General `AuthoringAppPath`; empty when missing (callers check).
    static const LString& GetBuildHostExePath();
    // BuildHost `AuthoringThemeCategoryIndexFilePath`.
    static const LString& GetAuthoringThemeCategoryIndexFilePath();
    // BuildHost DWORDs in ms, with their defaults.
    static unsigned long GetSynchronousFunctionTimeOutMilliSec();                 // 2000
    static unsigned long GetUpdateMediaAsyncTimeOutMilliSec();                    // 20000
    static unsigned long GetBuildHostCommunicationTimeOutMilliSec();              // 1000
    static unsigned long GetBuildHostInitializeTimeOutMilliSec();                 // 30000
    static unsigned long GetApplicationAliveCheckInteralTimeMilliSec();           // 30000
    static unsigned long GetApplicationAliveCheckIntervalTimeInWritingMilliSec(); // 70000
};

} // namespace Velmora
