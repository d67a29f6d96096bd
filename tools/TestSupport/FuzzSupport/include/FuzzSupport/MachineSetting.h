// MachineSetting: a machine-hive text value that a reader looks up (a database file's path, say), in a
// registry folder of the fuzz target's own (VELMORA_REGISTRY_DIR), made once at its start.
#pragma once

#include "FuzzSupport/FuzzInput.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Velmora::Fuzz {

// Points this process's registry at a folder of `target`'s own and sets the machine value `name` of
// `key` to `text`.
inline void SetMachineText(const std::string& target, const std::u16string& key, const std::u16string& name,
                           const std::string& text) {
    const std::string folder = InputPath(target, "registry", true);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ::setenv("VELMORA_REGISTRY_DIR", folder.c_str(), 1);
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    machine.CreateKey(key);
    const std::u16string value = Os::Utf8ToUtf16(text);
    machine.SetValue(key, name, Os::REG_SZ, value.c_str(), (value.size() + 1) * sizeof(char16_t));
}

} // namespace Velmora::Fuzz
