// ModuleLoader: a COM object made from a server library next to a module, without any registration.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <string>

namespace Velmora {

// Loads the library `fileName` from the folder of the module (executable or shared library) that
// holds `addressInModule`, and makes the object of `clsid` through the library's exported
// "DllGetClassObject" and its class factory, queried for `iid`: the suite's one loader
// (COM/ModuleLoader.h), whose process-wide cache keeps each library once. E_FAIL when the library
// cannot be found or loaded; E_POINTER for a null output; E_INVALIDARG for a file name holding a
// folder separator (only the module's own folder is searched); otherwise what the factory answers.
HRESULT CreateObjectFromModule(const void* addressInModule, const std::string& fileName, REFCLSID clsid,
                               IUnknown* outer, uint32_t context, REFIID iid, void** object);

} // namespace Velmora
