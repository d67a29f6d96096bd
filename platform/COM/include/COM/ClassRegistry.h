// Making objects by class identifier: the class objects registered in the process (the platform
// layers' built-in classes) and the class table in the registry store that a server library's
// DllRegisterServer writes.
//
// The class table lives below "Software\Classes\CLSID" of the user hive (what HKEY_CLASSES_ROOT merges
// on Win32; the machine hive is read as well): the key "{clsid}" holds the class name as its default
// value, its sub-key "InprocServer32" the server library's path as its default value and
// "ThreadingModel".
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"
#include "os/Win32Types.h"

#include <string>

namespace Velmora {

// Where an object may run; only in-process servers exist here, the other kinds are accepted and
// searched as in-process ones.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER;

// CoRegisterClassObject's use flag: one class object serves every request.
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// The class is neither registered in the process nor in the class table (or its server is missing).
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
// No class object was registered under the cookie.
constexpr HRESULT CO_E_OBJNOTREG = static_cast<HRESULT>(0x800401FBu);

// The registry path of the class table, below the hive root.
inline constexpr char16_t kClassTableKey[] = u"Software\\Classes\\CLSID";

// Registers `classObject` (a class factory; one reference kept) as the class object of `clsid` for
// the whole process until CoRevokeClassObject; `cookie` receives the registration's number. A class
// registered in the process is made before the class table is asked.
COM_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                                      DWORD* cookie);
// Ends a registration and releases its class object; CO_E_OBJNOTREG for an unknown cookie.
COM_API HRESULT CoRevokeClassObject(DWORD cookie);

// The class object of `clsid` queried for `iid`: one registered in the process, else the one of the
// server library that the class table names (loaded through the module loader's cache).
// REGDB_E_CLASSNOTREG when neither knows the class or the library cannot be loaded.
COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
// A new object of `clsid` queried for `iid` (a part of `outer`'s aggregate when it is given, which
// then must ask for IUnknown: CLASS_E_NOAGGREGATION otherwise); `*object` is null on failure.
COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Writes the class table entry of `clsid` into the user hive: `name` and the library path.
// E_FAIL when the registry store cannot be written.
COM_API HRESULT RegisterServerClass(REFCLSID clsid, const char16_t* name, const std::string& modulePath,
                                    const char16_t* threadingModel);
// Removes the entry of `clsid` from the user hive (S_OK when there is none).
COM_API HRESULT UnregisterServerClass(REFCLSID clsid);
// The library path of `clsid` in the class table, the user hive before the machine hive; false when
// neither has one.
COM_API bool FindServerModule(REFCLSID clsid, std::string& modulePath);

// The braced text of a GUID as a UTF-16 string, for registry key names.
COM_API std::u16string GuidText(REFGUID guid);

} // namespace Velmora
