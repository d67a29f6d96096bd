// The registry key object over os's Win32 registry calls.
#include "sources/PKRRegKey.h"

#include <cstdlib>
#include <cstring>

namespace Velmora {
namespace {

// Asked for on every open that goes through RegCreateKeyExW, which includes plain reads under
// HKEY_CURRENT_USER.
constexpr REGSAM UserAccess =
    KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
// The longest value name, without its closing zero, that EnumStringValueNames can give out.
constexpr DWORD MaxValueNameChars = 520;

} // namespace

// A string cannot hold null, so hasSubKey_ keeps a null sub-key apart from an empty one and Open
// can pass null on again.
PKRRegKey::PKRRegKey(HKEY root, const char16_t* subKey)
    : root_(root), subKey_(subKey != nullptr ? subKey : u""), hasSubKey_(subKey != nullptr) {}

// The caller closes the key it gets; null means it could not be opened. Under HKEY_CURRENT_USER
// even a read of a missing value leaves the key behind, because opening makes it.
HKEY PKRRegKey::Open(bool forWriting) const {
    HKEY key = nullptr;
    const char16_t* sub = hasSubKey_ ? subKey_.c_str() : nullptr;
    if (forWriting || root_ == HKEY_CURRENT_USER) {
        char16_t keyClass[] = u"Application Global Data";
        if (RegCreateKeyExW(root_, sub, 0, keyClass, REG_OPTION_NON_VOLATILE, UserAccess, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            return nullptr;
        }
        return key;
    }
    return RegOpenKeyExW(root_, sub, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key) == ERROR_SUCCESS
               ? key
               : nullptr;
}

bool PKRRegKey::ReadString(const char16_t* name, char16_t** text) {
    if (text == nullptr) {
        return false;
    }
    *text = nullptr;
    HKEY key = Open(false);
    if (key == nullptr) {
        return false;
    }
    DWORD kind = 0;
    DWORD size = 0;
    bool read = false;
    // The first query fetches just the kind and the byte count, which decide whether a block is
    // needed at all.
    if (RegQueryValueExW(key, name, nullptr, &kind, nullptr, &size) == ERROR_SUCCESS && size != 0 &&
        kind == Os::REG_SZ) {
        // One byte more than the value, and room for a whole last unit, so that the text always ends.
        const DWORD blockSize = size + 1 + (size + 1) % 2;
        // blockSize is the next even number above size: 10 gives 12, and so does 11. The block
        // then has 12 / 2 + 1 = 7 zeroed units, so a zero unit follows the value even when it was
        // stored without one or with an odd byte count.
        auto* block = static_cast<char16_t*>(std::calloc(blockSize / 2 + 1, sizeof(char16_t)));
        // The second query may fill no more than the size first reported, so a value that grew in
        // between fails the read instead of running past the block.
        DWORD got = size;
        if (block != nullptr && RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(block),
                                                 &got) == ERROR_SUCCESS) {
            *text = block;
            read = true;
        } else {
            std::free(block);
        }
    }
    RegCloseKey(key);
    return read;
}

bool PKRRegKey::ReadDword(const char16_t* name, DWORD* value) {
    HKEY key = value != nullptr ? Open(false) : nullptr;
    if (key == nullptr) {
        return false;
    }
    // A value longer than four bytes fails the query and a shorter one fails the size comparison;
    // the caller's number is written only on success.
    DWORD size = sizeof(DWORD);
    DWORD number = 0;
    const bool read = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&number),
                                       &size) == ERROR_SUCCESS &&
                      size == sizeof(DWORD);
    if (read) {
        *value = number;
    }
    RegCloseKey(key);
    return read;
}

bool PKRRegKey::ReadBinary(const char16_t* name, BYTE** data, DWORD* size) {
    if (data == nullptr || size == nullptr) {
        return false;
    }
    *data = nullptr;
    HKEY key = Open(false);
    if (key == nullptr) {
        return false;
    }
    DWORD needed = 0;
    bool read = false;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &needed) == ERROR_SUCCESS) {
        // malloc(0) may return null, which would look like a failed allocation. With at least one
        // byte asked for, an empty value succeeds with a block and a size of 0.
        auto* block = static_cast<BYTE*>(std::malloc(needed > 0 ? needed : 1));
        DWORD got = needed;
        if (block != nullptr && RegQueryValueExW(key, name, nullptr, nullptr, block, &got) == ERROR_SUCCESS) {
            *data = block;
            *size = got;
            read = true;
        } else {
            // On failure the caller's data pointer stays null and its size is not touched.
            std::free(block);
        }
    }
    RegCloseKey(key);
    return read;
}

bool PKRRegKey::WriteBinary(const char16_t* name, const BYTE* data, DWORD size) {
    // Opening for writing creates a missing key whatever the root is, so a failed write can still
    // leave a new, empty key.
    HKEY key = Open(true);
    if (key == nullptr) {
        return false;
    }
    const bool written = RegSetValueExW(key, name, 0, Os::REG_BINARY, data, size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool PKRRegKey::EnumStringValueNames(std::list<char16_t*>* names) {
    HKEY key = Open(false);
    if (key == nullptr) {
        return false;
    }
    char16_t name[MaxValueNameChars + 1];
    for (DWORD index = 0;; ++index) {
        // RegEnumValueW takes the buffer's length here and overwrites it with the name's length,
        // so it is set again for each index; otherwise a short name would shrink the room for the
        // next one.
        DWORD chars = MaxValueNameChars + 1;
        DWORD kind = 0;
        const LONG result = RegEnumValueW(key, index, name, &chars, nullptr, &kind, nullptr, nullptr);
        if (result == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) {
            break;
        }
        if (result != ERROR_SUCCESS || kind != Os::REG_SZ || names == nullptr) {
            continue; // a name too long for the buffer is passed over
        }
        // chars does not count the closing zero: a name of 5 characters gets 6 zeroed units, and
        // the last one ends the copy. A name whose copy cannot be allocated is left out, and the
        // result is still true.
        auto* copy = static_cast<char16_t*>(std::calloc(chars + 1, sizeof(char16_t)));
        if (copy != nullptr) {
            std::memcpy(copy, name, chars * sizeof(char16_t));
            names->push_back(copy);
        }
    }
    RegCloseKey(key);
    return true;
}

} // namespace Velmora
