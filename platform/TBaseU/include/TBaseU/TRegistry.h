// TRegistry: one key of the current user's registry, opened for a short use. Only the user hive
// (HKEY_CURRENT_USER) is read or written; the machine-wide branch is never consulted.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "os/Registry.h"

#include <cstdint>
#include <string>

class TBASEU_API TRegistry {
public:
    TRegistry() = default;
    // Opens `keyPath` below HKEY_CURRENT_USER; with `create`, makes it and its parents when missing.
    // False when the key does not exist (or could not be made); the object is then closed.
    bool Open(const char16_t* keyPath, bool create);
    void Close();
    bool IsOpen() const { return m_key.IsOpen(); }

    // True when the value exists, is of kind `type` (Velmora::Os::REG_DWORD, REG_SZ ...) and its data
    // fits in `size` bytes (a REG_SZ with its terminator), as a read into a buffer of that size.
    bool FindItem(const char16_t* name, uint32_t type, uint32_t size) const;
    // The REG_DWORD value `name` of 4 bytes; false (and `value` untouched) otherwise.
    bool FindUInt32(const char16_t* name, uint32_t& value) const;
    // The REG_SZ value `name` up to its first terminator; false (and `text` untouched) otherwise.
    bool FindString(const char16_t* name, std::u16string& text) const;

    // Set (or replace) a value of the open key; false when it is not open or the write failed.
    bool WriteUInt32(const char16_t* name, uint32_t value);
    bool WriteString(const char16_t* name, const std::u16string& text);

private:
    Velmora::Os::RegistryKey m_key;
};
