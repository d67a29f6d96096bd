// LFileVersionInfo: the version strings that a module carries.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

namespace Velmora {

// The "FileVersion" and "LegalCopyright" strings of a module (an empty path: the running program).
// Linux executables and libraries carry no version resource, so both answer an empty text, as for a
// module without one. Never throws; any thread.
class COREKIT_API LFileVersionInfo {
public:
    static LString GetFileVersion(const LString& path);
    static LString GetLegalCopyright(const LString& path);
};

} // namespace Velmora
