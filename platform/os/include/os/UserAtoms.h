// The per-user atom table: names that every process of the user maps to one number from 0xC000, as
// registered window messages and clipboard formats are. Names compare ignoring case.
//
// The table is a locked file in the per-user object folder ($XDG_RUNTIME_DIR/velmora/), so it lives
// as long as the user's session. Threads: any.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Velmora::Os {

constexpr uint16_t kFirstUserAtom = 0xC000;

// The number of `name` (1..255 code units), added when new; 0 for a bad name, a full table (0x4000
// names) or a table that cannot be read or written.
OS_API uint16_t AddUserAtom(std::u16string_view name);
// The name of an atom as first registered; false for a number that names nothing.
OS_API bool GetUserAtomName(uint16_t atom, std::u16string& name);

} // namespace Velmora::Os
