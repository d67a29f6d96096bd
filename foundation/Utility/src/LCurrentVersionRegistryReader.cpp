// LCurrentVersionRegistryReader: reads below the current product version.
#include "Utility/LCurrentVersionRegistryReader.h"

#include "CoreKit/LRegistryLoader.h"

namespace Velmora {
namespace {

// The machine path of the key, or empty while the version is unknown.
LString MachineKey(const LString& subPath) {
    // An unknown version comes back as an empty key and is passed on empty. Adding the prefix
    // anyway would make a plain "Software\" path, and the loads below would then read from the
    // wrong place instead of failing.
    LString key = LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(subPath);
    if (key.IsEmpty()) {
        return key;
    }
    LString path(u"Software\\");
    path.Append(key);
    return path;
}

} // namespace

LCurrentVersionRegistryReader::LCurrentVersionRegistryReader(const LString& subPath) : m_subPath(subPath) {}

LCurrentVersionRegistryReader::~LCurrentVersionRegistryReader() = default;

// The version is looked up afresh on each call and not cached here, so every load follows the
// version stored at that moment.
LString LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(const LString& subPath) {
    LString version;
    if (!LRegistryLoader(LString(u"Software\\Kovo Corporation\\Reelcraft 2"))
             .Load(LString(u"CURRENTVERSION"), version)) {
        return LString();
    }
    LString key(u"Kovo Corporation\\Reelcraft 2\\");
    key.Append(version);
    // No separator is put between version and subPath, so subPath must bring its own leading
    // backslash: version "1.0" with "\General" ends in "1.0\General", while "General" would end in
    // "1.0General".
    key.Append(subPath);
    return key;
}

bool LCurrentVersionRegistryReader::Load(const LString& name, LString& value) const {
    LString key = MachineKey(m_subPath);
    // While the version is unknown the right-hand side is skipped, so the result is false and
    // value keeps what the caller put there.
    return !key.IsEmpty() && LRegistryLoader(key).Load(name, value);
}

bool LCurrentVersionRegistryReader::Load(const LString& name, unsigned long& value) const {
    LString key = MachineKey(m_subPath);
    return !key.IsEmpty() && LRegistryLoader(key).Load(name, value);
}

void LCurrentVersionRegistryReader::EnumKeyNames(LStringArray& names) const {
    LString key = MachineKey(m_subPath);
    // With no known version the method returns without a signal and leaves names as it was.
    if (!key.IsEmpty()) {
        LRegistryLoader(key).EnumKeyNames(names);
    }
}

} // namespace Velmora
