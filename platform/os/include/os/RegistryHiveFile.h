// The text form of a hive file: a REGEDIT4 export in UTF-8, read into a key tree and written back.
#pragma once

#include "os/OsExport.h"
#include "os/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Os {

// One key of a hive: its name as stored, its values in order and its sub-keys in case-insensitive
// order. The root of a hive has an empty name.
struct RegistryHiveKey {
    std::u16string name;
    std::vector<RegistryValue> values;
    std::vector<RegistryHiveKey> subKeys;
};

// Reads a hive file. Never fails: lines that cannot be read (and values before the first key line)
// are skipped, so one damaged line costs only itself. Understands "REGEDIT4", "[key\path]",
// "name"="text" with \\ and \" escapes, @ for the default value, dword:, hex:, hex(N): with
// comma-separated bytes and '\' line continuations, ';' comments, CR LF line ends and a UTF-8 BOM.
// Repeated keys merge; a repeated value name keeps the last value.
OS_API RegistryHiveKey ParseRegistryHive(std::string_view text);

// Writes a hive file that ParseRegistryHive reads back to the same tree: every key below the root as
// a "[path]" line, pre-order. A REG_SZ value is written as a quoted string when its bytes are exactly
// one line of text and one terminator, else as hex(1):; a REG_DWORD of 4 bytes as dword:, REG_BINARY
// as hex:, everything else as hex(N):.
OS_API std::string WriteRegistryHive(const RegistryHiveKey& root);

// True when `name` can be a key name in a hive file: not empty, no '\', no control character, no
// unpaired surrogate.
OS_API bool IsValidRegistryKeyName(std::u16string_view name);
// True when `name` can be a value name: as a key name, but empty (the default value) and '\' allowed.
OS_API bool IsValidRegistryValueName(std::u16string_view name);

} // namespace Velmora::Os
