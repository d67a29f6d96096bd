// The registration-free object loader: COM objects made straight from a server library's class object,
// with every library it loaded kept once in one process-wide cache.
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmora {

// The path of the module (shared library or the program) that holds `address`; the program's own path
// for a null address; empty when it cannot be found.
COM_API std::string ModulePathOf(const void* address);

// The folder (ending in '/') of the module (shared library or the program) that holds `address`; the
// program's own folder for a null address; empty when it cannot be found.
COM_API std::string ModuleFolderOf(const void* address);

// Loads the server library `fileName` from the folder of the module that holds `addressInModule` and
// continues as CreateInstanceFromPath. A file name that is empty or holds a folder separator is
// refused with E_INVALIDARG (only the module's own folder is searched); E_FAIL when the module's
// folder cannot be found.
COM_API HRESULT CreateInstanceBesideModule(const void* addressInModule, const std::string& fileName,
                                           REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid,
                                           void** object);

// The exported function `symbol` of the library `fileName`, loaded (once, and kept by the cache)
// from the folder of the module that holds `addressInModule`, else from where the dynamic linker
// finds it; null when neither has the library or it lacks the symbol. A file name that is empty or
// holds a folder separator is refused (null).
COM_API void* FindFunctionBesideModule(const void* addressInModule, const std::string& fileName,
                                       const char* symbol);

// Loads the server library at `path` (RTLD_NOW | RTLD_LOCAL, its own dependencies found through its
// run path), asks its exported "DllGetClassObject" for the class factory of `clsid` and the factory
// for a new object queried for `iid`. Answers E_POINTER for a null output, E_FAIL when the library
// cannot be loaded or has no entry point, else what the class object or CreateInstance answers;
// `*object` is null on every failure. `context` is accepted for the callers' sake.
// Each library is held once by the cache until the process ends (or ForgetModule). A library that
// this call loaded is unloaded again when the creation fails; one cached by an earlier call stays,
// since objects of it may be alive. Safe from any thread: the cache is locked.
COM_API HRESULT CreateInstanceFromPath(const std::string& path, REFCLSID clsid, IUnknown* outer,
                                       uint32_t context, REFIID iid, void** object);

// Loads the server library at `path` as CreateInstanceFromPath does and answers its class object of
// `clsid` queried for `iid` (E_POINTER for a null output, E_FAIL when the library cannot be loaded or
// has no entry point, else what the entry point answers). A library this call loaded is unloaded
// again when it fails.
COM_API HRESULT GetClassObjectFromPath(const std::string& path, REFCLSID clsid, REFIID iid, void** object);

// Loads the server library at `path` as CreateInstanceFromPath does (and keeps it) and calls its
// exported "DllRegisterServer" (or "DllUnregisterServer"), as regsvr32 does: E_FAIL when the library
// cannot be loaded or has no such entry point, else the entry point's answer.
COM_API HRESULT RegisterServerFromPath(const std::string& path, bool doRegister);

// When `handle` (a dlopen handle) is in the cache: unloads it once and removes it. Nothing otherwise.
COM_API void ForgetModule(void* handle);

// The number of libraries the cache holds now.
COM_API size_t LoadedModuleCount();

} // namespace Velmora
