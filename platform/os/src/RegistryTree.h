// Case-insensitive lookups and edits in a hive's key tree, shared by the hive reader and the store.
#pragma once

#include "os/RegistryHiveFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Os {

// The components of a '\'-separated key path; empty components (doubled or outer '\') are dropped.
std::vector<std::u16string_view> SplitKeyPath(std::u16string_view keyPath);

// The sub-key or value named `name` (case-insensitive), or nullptr.
RegistryHiveKey* FindSubKey(RegistryHiveKey& key, std::u16string_view name);
const RegistryHiveKey* FindSubKey(const RegistryHiveKey& key, std::u16string_view name);
RegistryValue* FindValue(RegistryHiveKey& key, std::u16string_view name);

// The key at `path` below `root`, or nullptr when a component is missing. An empty path is the root.
RegistryHiveKey* FindKey(RegistryHiveKey& root, const std::vector<std::u16string_view>& path);
const RegistryHiveKey* FindKey(const RegistryHiveKey& root, const std::vector<std::u16string_view>& path);

// The sub-key `name`, inserted in case-insensitive order when missing (an existing key keeps its case).
RegistryHiveKey& FindOrAddSubKey(RegistryHiveKey& key, std::u16string_view name);

// The bytes of a REG_SZ value: the text as UTF-16LE and its terminator.
std::vector<uint8_t> StringValueBytes(std::u16string_view text);

// Sets the value `name`; an existing value keeps its place and the case of its name.
void PutValue(RegistryHiveKey& key, std::u16string_view name, uint32_t kind, std::vector<uint8_t> data);

} // namespace Velmora::Os
