// The command ids and error codes that every package's command results carry.
#pragma once

#include <cstdint>

namespace Velmora {

// Which command of which package a result reports on. One enumeration for the whole suite: each
// package owns a block of values and declares its enumerators here; any 32-bit value may be stored.
enum LCommandId : int32_t {};

// The numeric error of a failed command, 0 for none. Six-digit values grouped by package; as with
// LCommandId each package declares its own block, and any 32-bit value may be stored.
enum ERROR_CODE : int32_t {};

} // namespace Velmora
