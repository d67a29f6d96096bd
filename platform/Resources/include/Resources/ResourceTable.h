// Resource tables embedded in a library: a loaded library registers its table under its own load
// address, which is then its resource module (the HMODULE the resource functions take).
#pragma once

#include "Resources/ResourcesExport.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

// One embedded resource: its type and name as texts ("PNG", "TEXT_FRAME.PNG"; "#2" for a number) and
// its bytes.
struct ResourceTableEntry {
    const char* type;
    const char* name;
    const uint8_t* bytes;
    size_t size;
};

// Registers the `count` entries of `module` (they must stay valid until UnregisterResourceTable); a
// second table for the same module replaces the first. Resources found in a replaced or withdrawn
// table are no longer served.
RESOURCES_API void RegisterResourceTable(HMODULE module, const ResourceTableEntry* entries, size_t count);
RESOURCES_API void UnregisterResourceTable(HMODULE module);

} // namespace Velmora
