// Resource modules in the Win32 model: loading a module, finding a resource by type and id or name,
// its bytes, and string resources.
//
// A module is either a folder of resource files (share/velmora/res/<name>/, read when the module is
// loaded) or the embedded table of a loaded library (ResourceTable.h). Names and types are given as
// MAKEINTRESOURCEW numbers, as texts (compared without regard to ASCII case), or as texts "#<number>",
// which stand for that number.
//
// The folder holds:
// - strings.txt: one string a line, "<id><TAB><text>", UTF-8, with the escapes \n \r \t \\;
// - dialogs.xml: <dialogs> of <dialog id x y cx cy style exstyle caption font size>, each holding
//   <control id class x y cx cy style exstyle text>; served as RT_DIALOG in the DLGTEMPLATEEX form;
// - menus.xml: <menus> of <menu id>, holding <item id text type state> and <popup text> (with the
//   same attributes, holding items and popups); served as RT_MENU in the MENUEX form;
// - pictures/bitmap/<id or NAME>.bmp: RT_BITMAP, the file's packed bitmap (no file header);
// - pictures/png/<id or NAME>.png: type "PNG", the file;
// - pictures/icon/<id or NAME>.ico, pictures/cursor/<id or NAME>.cur: RT_GROUP_ICON and RT_ICON,
//   RT_GROUP_CURSOR and RT_CURSOR (a cursor's image starts with its hot spot);
// - custom/<TYPE>/<id or NAME>: type TYPE (a text, or a number), the file.
// Numbers are decimal or 0x hexadecimal. A malformed entry is left out and reported on the debugger
// output (Os::WriteDebugOutput) with its file and line; the rest of the module serves.
//
// Threads: every function may be called from any thread. Bytes given out by LoadResource and
// LoadStringW stay valid until the module's last FreeResourceModule (or its table's withdrawal).
#pragma once

#include "Resources/ResourcesExport.h"
#include "os/GlobalMemory.h"
#include "os/ResourceNames.h"
#include "os/Win32Types.h"

#include <string>
#include <string_view>

namespace Velmora {

// A found resource of a module.
struct HRSRC__;
using HRSRC = HRSRC__*;

// The standard resource types.
inline const char16_t* const RT_CURSOR = MAKEINTRESOURCEW(1);
inline const char16_t* const RT_BITMAP = MAKEINTRESOURCEW(2);
inline const char16_t* const RT_ICON = MAKEINTRESOURCEW(3);
inline const char16_t* const RT_MENU = MAKEINTRESOURCEW(4);
inline const char16_t* const RT_DIALOG = MAKEINTRESOURCEW(5);
inline const char16_t* const RT_STRING = MAKEINTRESOURCEW(6);
inline const char16_t* const RT_RCDATA = MAKEINTRESOURCEW(10);
inline const char16_t* const RT_GROUP_CURSOR = MAKEINTRESOURCEW(12);
inline const char16_t* const RT_GROUP_ICON = MAKEINTRESOURCEW(14);

// Loads resource module `name`: a bare name ("pkrRes", or "pkrRes.dll" as the Win32 code writes it)
// is the folder ResourceModuleFolder(program folder, name) or, when that is missing, the same folder
// below this library's installation (Os::LibraryPrefix: <prefix>/share/velmora/res/<name>), and
// nowhere else; an absolute path is that folder. A name with a separator, "." or ".." is refused
// (ERROR_INVALID_NAME); a missing folder
// gives ERROR_MOD_NOT_FOUND. Loading the same folder again answers the same module and counts one
// more use. Null on failure.
RESOURCES_API HMODULE LoadResourceModule(const char16_t* name);
// Ends one use of a module of LoadResourceModule; the last frees it. FALSE (ERROR_INVALID_HANDLE)
// for any other handle.
RESOURCES_API BOOL FreeResourceModule(HMODULE module);

// The resource of `type` and `name` in `module`; null with ERROR_RESOURCE_TYPE_NOT_FOUND or
// ERROR_RESOURCE_NAME_NOT_FOUND when it has none, ERROR_INVALID_HANDLE for an unknown module.
RESOURCES_API HRSRC FindResourceW(HMODULE module, const char16_t* name, const char16_t* type);
// The resource's bytes (read from its file at the first call), which LockResource gives as a pointer;
// null when `resource` is not one of the module's or its file cannot be read. Not a GlobalAlloc
// block: GlobalLock and GlobalFree do not take it, and it is never freed by the caller.
RESOURCES_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
RESOURCES_API void* LockResource(HGLOBAL data);
// The resource's size in bytes; 0 on failure.
RESOURCES_API DWORD SizeofResource(HMODULE module, HRSRC resource);

// String `id` of the module, as Win32 counts: with `bufferMax` > 0 it copies at most bufferMax - 1
// units and a terminator into `buffer` and answers the units copied; with `bufferMax` 0 it stores a
// read-only pointer to the string (not terminated) in *(const char16_t**)buffer and answers its
// length. A missing or empty string answers 0 (and, with a buffer, leaves it empty).
RESOURCES_API int LoadStringW(HMODULE module, UINT id, char16_t* buffer, int bufferMax);

// The folder of resource module `name` for a program in `programFolder`:
// <programFolder>/../share/velmora/res/<name> with a trailing ".dll" left out; empty when `name` is
// not a bare name (see LoadResourceModule) or `programFolder` is empty.
RESOURCES_API std::u16string ResourceModuleFolder(std::u16string_view programFolder,
                                                  std::u16string_view name);

} // namespace Velmora
