// A registry key the probes and the UI property bag read and write: a root, a sub-key path, and one
// open and close of the key per operation. Under HKEY_CURRENT_USER the key is opened for reading and
// writing and made when missing (class "Application Global Data"); under any other root it is only
// read, except by WriteBinary, which opens (and makes) the key as under the user's root. Blocks given
// out are the caller's, freed with free().
#pragma once

#include "os/Win32Registry.h"

#include <list>
#include <string>

namespace Velmora {

class PKRRegKey {
public:
    PKRRegKey(HKEY root, const char16_t* subKey);
    PKRRegKey(const PKRRegKey&) = delete;
    PKRRegKey& operator=(const PKRRegKey&) = delete;
    virtual ~PKRRegKey() = default;

    // A REG_SZ value as a block of its size and one more byte, ending in a zero; false (and no block)
    // for a missing or empty value or one of another kind.
    bool ReadString(const char16_t* name, char16_t** text);
    // A REG_DWORD value.
    bool ReadDword(const char16_t* name, DWORD* value);
    // A value's bytes in a block of their size; `*size` gets the size. False (no block) for a missing
    // value.
    bool ReadBinary(const char16_t* name, BYTE** data, DWORD* size);
    // Writes REG_BINARY, making the key when missing.
    bool WriteBinary(const char16_t* name, const BYTE* data, DWORD size);
    // The names of the key's REG_SZ values in index order (each a block for free()); false only when
    // the key cannot be opened.
    bool EnumStringValueNames(std::list<char16_t*>* names);

private:
    HKEY Open(bool forWriting) const;

    HKEY root_;
    std::u16string subKey_;
    bool hasSubKey_;
};

} // namespace Velmora
