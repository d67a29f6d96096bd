// LRegistryLoader: read-only access to one key of the machine hive (installation data).
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

namespace Velmora {

class LStringArray;

// A full key path below the machine hive, used as it stands (no prefix). Never writes. Loads answer
// false when the key or the value is missing or of another kind.
class COREKIT_API LRegistryLoader {
public:
    explicit LRegistryLoader(const LString& keyPath);
    LRegistryLoader(const LRegistryLoader& other);
    LRegistryLoader& operator=(const LRegistryLoader& other);
    ~LRegistryLoader();

    bool Load(const LString& name, LString& value) const;
    bool Load(const LString& name, unsigned long& value) const;
    // Clears `names` and lists the key's sub-keys.
    void EnumKeyNames(LStringArray& names) const;

private:
    LString keyPath_;
};

} // namespace Velmora
