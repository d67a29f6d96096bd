// The picker's one-time cleaner for installers and clients: deletes the picker's folder in the user's
// temporary folder (the thumbnail caches with it) while no picker runs.
#pragma once

#include "pkr/PkrExport.h"

namespace Velmora {

class PKR_API PKRInitializer {
public:
    PKRInitializer() = default;
    PKRInitializer(const PKRInitializer&) = default;
    PKRInitializer& operator=(const PKRInitializer&) = default;
    ~PKRInitializer() = default;

    // True when no contents manager lives in any process of the user (none holds the picker's
    // instance mutex).
    int IsSafe();
    // While that holds, deletes "<temp>\PKR" with everything in it: only the user's own private
    // folder, never a link or someone else's, and no link inside it is followed. False while a
    // manager lives or when the folder's path cannot be formed.
    int Execute();
};

} // namespace Velmora
