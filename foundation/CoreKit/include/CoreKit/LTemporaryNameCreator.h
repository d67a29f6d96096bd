// LTemporaryNameCreator: file and folder names that nothing uses yet.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

namespace Velmora {

// Names are the folder, '/', the prefix (at least two units wide), six lower-case hexadecimal digits
// of a process-wide counter (seeded from the tick count) and the suffix. A name is taken when anything
// has it, a dangling link included. Nothing is created: the name is only free at the time of the test,
// so whoever creates the file must create it exclusively (LFile does). Thread-safe.
class COREKIT_API LTemporaryNameCreator {
public:
    // A "." goes before a non-empty extension. True once a free name is in `result`.
    static bool CreateTempFileName(const LString& folder, const char16_t* prefix, const char16_t* extension,
                                   LString& result);
    static bool CreateTempFolderName(const LString& folder, const char16_t* prefix, LString& result);

private:
    static bool createTempName(const LString& folder, const char16_t* prefix, const char16_t* suffix,
                               LString& result);
};

} // namespace Velmora
