// LRegistryLoader: read-only access to one key of the machine hive.
#include "CoreKit/LRegistryLoader.h"

#include "RegistryValues.h"
#include "CoreKit/LStringArray.h"

namespace Velmora {
namespace {

// Reads values and subkey names from one key of the machine hive, without creating or writing
// anything. The object holds just the path, used as given with no prefix added, and opens the key
// anew for each call, so a key that appears later is found.
bool OpenMachineKey(const LString& path, Os::RegistryKey& key) {
    return Os::RegistryKey::Open(Os::RegistryHive::LocalMachine, path.Text(), key) ==
           Os::RegistryStatus::Success;
}

} // namespace

LRegistryLoader::LRegistryLoader(const LString& keyPath) : keyPath_(keyPath) {}

LRegistryLoader::LRegistryLoader(const LRegistryLoader& other) = default;

LRegistryLoader& LRegistryLoader::operator=(const LRegistryLoader& other) = default;

LRegistryLoader::~LRegistryLoader() = default;

bool LRegistryLoader::Load(const LString& name, LString& value) const {
    Os::RegistryKey key;
    return OpenMachineKey(keyPath_, key) && loadString(key, name, value);
}

bool LRegistryLoader::Load(const LString& name, unsigned long& value) const {
    Os::RegistryKey key;
    return OpenMachineKey(keyPath_, key) && loadNumber(key, name, value);
}

// The list is emptied before the key is opened, so a missing key gives an empty list, not the
// caller's old names.
void LRegistryLoader::EnumKeyNames(LStringArray& names) const {
    names.Clear();
    Os::RegistryKey key;
    if (OpenMachineKey(keyPath_, key)) {
        appendSubKeyNames(key, names);
    }
}

} // namespace Velmora
