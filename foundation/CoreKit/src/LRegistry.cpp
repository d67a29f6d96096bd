// LRegistry: settings read from the current user, then the machine; written to the current user.
#include "CoreKit/LRegistry.h"

#include "RegistryValues.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LStringArray.h"

namespace Velmora {
namespace {

using Os::RegistryHive;
using Os::RegistryKey;
using Os::RegistryStatus;

// Reads and writes named settings under a Software subkey, with the current user's values laid
// over the machine's. A load asks the user's key first and then the machine's, while a save goes
// to the user's hive, so a saved value hides a machine value of the same name and kind. Keys are
// opened afresh for every call; what lasts between calls is the key path.
bool OpenKey(RegistryHive hive, const LString& path, RegistryKey& key) {
    return RegistryKey::Open(hive, path.Text(), key) == RegistryStatus::Success;
}

// The user's value when it has one of the asked kind, else the machine's.
template <class Value, class Read>
bool LoadFromUserThenMachine(const LString& path, const LString& name, Value& value, Read read) {
    RegistryKey key;
    // Opening the key is not enough: a user key that lacks this value, or holds another kind, must
    // still fall through to the machine's.
    if (OpenKey(RegistryHive::CurrentUser, path, key) && read(key, name, value)) {
        return true;
    }
    if (!OpenKey(RegistryHive::LocalMachine, path, key)) {
        return false;
    }
    return read(key, name, value);
}

} // namespace

const char16_t* const LRegistry::KEY_NAME_SOFTWARE = u"Software\\";

// An existing machine key is enough. Without one the user's key is created, and construction
// throws if that fails.
LRegistry::LRegistry(const LString& keyPath) : LSaveTarget(keyPath) {
    LString path;
    getSubKey(keyPath_, path);
    RegistryKey machine;
    if (OpenKey(RegistryHive::LocalMachine, path, machine)) {
        return;
    }
    if (!createKey(path)) {
        throw SystemApiErrorException("LRegistry::LRegistry");
    }
}

LRegistry::LRegistry(const LRegistry& other) = default;

LRegistry::~LRegistry() = default;

bool LRegistry::Load(const LString& name, LString& value) {
    LString path;
    getSubKey(keyPath_, path);
    return LoadFromUserThenMachine(path, name, value, loadString);
}

bool LRegistry::Load(const LString& name, unsigned long& value) {
    LString path;
    getSubKey(keyPath_, path);
    return LoadFromUserThenMachine(path, name, value, loadNumber);
}

bool LRegistry::Save(const LString& name, const LString& value) {
    LString path;
    getSubKey(keyPath_, path);
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, path.Text(), key) == RegistryStatus::Success &&
           key.SetString(name.Text(), value.Text()) == RegistryStatus::Success;
}

bool LRegistry::Save(const LString& name, unsigned long value) {
    LString path;
    getSubKey(keyPath_, path);
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, path.Text(), key) == RegistryStatus::Success &&
           key.SetDword(name.Text(), static_cast<uint32_t>(value)) == RegistryStatus::Success;
}

// The two hives are not merged: once the user's key opens, its subkeys alone are listed, even if
// there are none.
void LRegistry::EnumKeyNames(LStringArray& names) const {
    names.Clear();
    LString path;
    getSubKey(keyPath_, path);
    RegistryKey key;
    if (OpenKey(RegistryHive::CurrentUser, path, key) || OpenKey(RegistryHive::LocalMachine, path, key)) {
        appendSubKeyNames(key, names);
    }
}

// The prefix already ends in a backslash, so "Vendor\App" becomes "Software\Vendor\App".
void LRegistry::getSubKey(const LString& name, LString& result) const {
    result = LString(KEY_NAME_SOFTWARE);
    result.Append(name);
}

bool LRegistry::createKey(const LString& keyPath) {
    RegistryKey key;
    return RegistryKey::Create(RegistryHive::CurrentUser, keyPath.Text(), key) == RegistryStatus::Success;
}

} // namespace Velmora
