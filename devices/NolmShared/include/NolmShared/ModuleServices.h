// A plug-in's module services: COM objects made straight from a library file beside the plug-in
// (without the class table), and its named events.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Handles.h"

#include <cstddef>

namespace Velmora::NolmDevices {

// An object of `clsid` from the library `fileName` in the folder of the module that holds
// `module` (an address inside the calling plug-in, its module handle here). A Win32 name "X.dll" is
// the library "libX.so"; "Nolm.dll" is the platform core, libNolm.so, in the folder above the
// plug-ins' folder. Each library is loaded once into this plug-in's own set and freed when the
// plug-in is unloaded; one that this call loaded is freed again when it fails. E_POINTER for a null
// output; E_FAIL when the module's path is missing or over 260 characters, or the library or its
// "DllGetClassObject" is missing; else the class factory's or the creation's answer. `context` is
// not used.
HRESULT CreateObjectFromLibrary(const void* module, const char16_t* fileName, REFCLSID clsid, IUnknown* outer,
                                DWORD context, REFIID iid, void** object);

// The number of libraries in this plug-in's set.
size_t LoadedLibraryCount();

// Creates (or opens, when it exists) the named event `name`, not set at creation, not inheritable,
// open to this user's processes alone; null on failure.
HANDLE CreateGlobalEvent(const char16_t* name, BOOL manualReset);

} // namespace Velmora::NolmDevices
