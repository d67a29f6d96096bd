// Resource tables embedded in a library: a loaded library registers its table under its own load
// address, which is then its resource module (the HMODULE the resource functions take).
#pragma once

#include "Resources/ResourcesExport.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

// The entry type of a string table: its bytes are the text form of a module folder's strings.txt
// (ResourceModule.h), served by LoadStringW and as RT_STRING blocks, never as a resource of this type.
inline constexpr char16_t kResourceTableStrings[] = u"STRINGTABLE";

// One embedded resource: its type and name as texts ("PNG", "TEXT_FRAME.PNG"; "#2" for a number, and
// a plain decimal too) and its bytes; or, of type kResourceTableStrings, a string table.
struct ResourceTableEntry {
    const char* type;
    const char* name;
    const uint8_t* bytes;
    size_t size;
};

// Registers the `count` entries of `module` (they must stay valid until UnregisterResourceTable); a
// second table for the same module replaces the first. Resources found in a replaced or withdrawn
// table are no longer served. The strings of all the table's string tables are the module's; a
// malformed line, or a second string of an id, is reported and left out.
RESOURCES_API void RegisterResourceTable(HMODULE module, const ResourceTableEntry* entries, size_t count);
RESOURCES_API void UnregisterResourceTable(HMODULE module);

} // namespace Velmora
