// The Win32 registry calls over the registry store (os/Registry.h): HKEY_CURRENT_USER is the user
// hive, HKEY_LOCAL_MACHINE the machine hive (read-only, as the store keeps it). A key handle is the
// number of an entry in a process-wide table, checked on every use: a closed or made-up handle answers
// ERROR_INVALID_HANDLE, never touches memory. Results are Win32 error codes (ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ...).
//
// Threads: any call from any thread; a handle may be used by several threads (each call opens the
// store afresh).
#pragma once

#include "os/OsExport.h"
#include "os/Registry.h"
#include "os/SystemTime.h"
#include "os/Win32Handles.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001u});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002u});

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;

// Opens `subKey` below `key` (null or empty: the key itself again). ERROR_FILE_NOT_FOUND when it does
// not exist. The access asked is kept: a value is set only through a handle opened with KEY_SET_VALUE.
OS_API LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens `subKey` below `key`, creating it and its parents when missing (`disposition`, when given,
// says which). The class and the security record are not kept. ERROR_ACCESS_DENIED in the machine hive
// when the key is missing.
OS_API LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass,
                            DWORD options, REGSAM access, const SECURITY_ATTRIBUTES* security, HKEY* result,
                            DWORD* disposition);
// A value's kind and bytes. Without `data` only the kind and the size are given; a buffer too small
// gives ERROR_MORE_DATA with the size needed in `*size`. A null `size` with `data` is refused.
OS_API LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* kind, BYTE* data,
                             DWORD* size);
OS_API LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD kind, const BYTE* data,
                           DWORD size);
// The name of sub-key `index` (case-insensitive order). `*nameChars` holds the buffer's size in
// characters and receives the name's length without its end; ERROR_MORE_DATA when it does not fit;
// ERROR_NO_MORE_ITEMS past the end. Keys have no class and no write time here (both are emptied).
OS_API LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, DWORD* reserved,
                          char16_t* keyClass, DWORD* classChars, Os::FileTime* lastWrite);
// Value `index` (in the order values were first set): its name as RegEnumKeyExW gives names, and its
// kind and bytes as RegQueryValueExW gives them (each output may be null).
OS_API LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, DWORD* reserved,
                          DWORD* kind, BYTE* data, DWORD* size);
// Frees the handle (the predefined roots stay); ERROR_INVALID_HANDLE for one that names nothing.
OS_API LONG RegCloseKey(HKEY key);

} // namespace Velmora
