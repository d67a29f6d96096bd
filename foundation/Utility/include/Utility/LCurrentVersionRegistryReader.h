// LCurrentVersionRegistryReader: machine-only reads below the product version that is current.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LString.h"

namespace Velmora {

class LStringArray;

// The version is the string `CURRENTVERSION` of `Software\Kovo Corporation\Reelcraft 2` (machine
// only), read on every call. While it is missing, loads answer false and enumeration leaves the list
// untouched, without reading further. One object per thread.
class UTILITY_API LCurrentVersionRegistryReader {
public:
    // `subPath` is empty or begins with "\".
    explicit LCurrentVersionRegistryReader(const LString& subPath);
    LCurrentVersionRegistryReader(const LCurrentVersionRegistryReader& other) = default;
    LCurrentVersionRegistryReader& operator=(const LCurrentVersionRegistryReader& other) = default;
    virtual ~LCurrentVersionRegistryReader();

    // "Kovo Corporation\Reelcraft 2\" + `CURRENTVERSION` + subPath, or empty when the version is missing.
    static LString GetKeyNameUnderCurrentVersion(const LString& subPath);

    bool Load(const LString& name, LString& value) const;
    bool Load(const LString& name, unsigned long& value) const;
    void EnumKeyNames(LStringArray& names) const;

private:
    LString m_subPath;
};

} // namespace Velmora
