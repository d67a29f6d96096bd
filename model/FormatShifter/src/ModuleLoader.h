// ModuleLoader: a COM object made from a server library next to a module, without any registration.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <string>

namespace Velmora {

// Loads the library `fileName` from the folder of the module (executable or shared library) that
// holds `addressInModule`, and makes the object of `clsid` through the library's exported
// "DllGetClassObject" and its class factory, queried for `iid`. Each library is kept loaded once for
// the rest of the process; one loaded by this call that has no entry point, or whose factory fails,
// is unloaded again (a library kept earlier stays: objects of it may be alive).
// E_FAIL when the library cannot be found or loaded; E_POINTER for a null output; otherwise what
// the factory answers. `context` is accepted for the callers' sake. A file name holding a folder
// separator is refused (E_INVALIDARG): only the module's own folder is searched.
HRESULT CreateObjectFromModule(const void* addressInModule, const std::string& fileName, REFCLSID clsid,
                               IUnknown* outer, uint32_t context, REFIID iid, void** object);

// The folder (ending in '/') of the module that holds `address`; empty when it cannot be found.
std::string ModuleFolderOf(const void* address);

} // namespace Velmora
