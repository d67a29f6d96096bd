// LRegistry: the suite's settings in the registry, read from the current user first, then the machine.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LSaveTarget.h"
#include "CoreKit/LString.h"

namespace Velmora {

class LStringArray;

// One key "Software\<keyPath>". Loads read the current user's value and fall back to the machine's
// when the user has none of the asked kind (strings are REG_SZ, numbers 4-byte REG_DWORD; other kinds
// read as missing). Saves always write the current user's hive; the machine hive is never written.
// Every operation opens the key afresh, so objects on one key in different threads do not interfere;
// one object is used by one thread at a time.
class COREKIT_API LRegistry final : public LSaveTarget {
public:
    // Creates the key under the current user unless the machine has it. Throws
    // SystemApiErrorException ("LRegistry::LRegistry") when the key cannot be created.
    explicit LRegistry(const LString& keyPath);
    LRegistry(const LRegistry& other);
    ~LRegistry();

    bool Load(const LString& name, unsigned long& value) override;
    bool Load(const LString& name, LString& value) override;
    // Stores the low 32 bits as REG_DWORD.
    bool Save(const LString& name, unsigned long value) override;
    // Stores REG_SZ: the text and its terminator.
    bool Save(const LString& name, const LString& value) override;

    // Clears `names`, then lists the sub-keys of the current user's key when it exists, else the
    // machine's, else none.
    void EnumKeyNames(LStringArray& names) const;

private:
    static const char16_t* const KEY_NAME_SOFTWARE;

    void getSubKey(const LString& name, LString& result) const;
    static bool createKey(const LString& keyPath);
};

} // namespace Velmora
