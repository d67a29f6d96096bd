// The picker's resource module, pkrRes, and the scope that makes it (or another module) the
// library's current resource module while the picker's windows are made.
#pragma once

#include "os/Win32Types.h"

namespace Velmora {

// Loads pkrRes once per process: beside the program (<program>/../share/velmora/res/pkrRes), else
// beside this library. Null when neither holds it.
HMODULE PKRGetResourceModule();
// Loads a resource module of the picker by name the same way, for a caller that frees it
// (FreeResourceModule) itself. Null when it is in neither place.
HMODULE PKRLoadResourceModule(const char16_t* name);

// Makes a module the current resource module (the framework's resource handle) for its lifetime; the
// end restores the one before.
class PKRResourceScope {
public:
    // pkrRes.
    PKRResourceScope();
    explicit PKRResourceScope(HMODULE module);
    ~PKRResourceScope();
    PKRResourceScope(const PKRResourceScope&) = delete;
    PKRResourceScope& operator=(const PKRResourceScope&) = delete;

private:
    HINSTANCE m_previous;
};

} // namespace Velmora
