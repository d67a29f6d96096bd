// The Win32 registry calls: a table of open keys (hive, path, access) over the registry store.
#include "os/Win32Registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

struct OpenRegistryKey {
    Os::RegistryHive hive = Os::RegistryHive::CurrentUser;
    std::u16string path; // below the hive's root; empty for the root
    REGSAM access = 0;
};

class RegistryKeyTable {
public:
    static RegistryKeyTable& Instance() {
        static RegistryKeyTable* table = new RegistryKeyTable(); // used until the process ends
        return *table;
    }

    HKEY Add(OpenRegistryKey key) {
        std::lock_guard<std::mutex> guard(lock_);
        next_ += 4; // never 0, never a predefined root, never handed out twice
        keys_.emplace(next_, std::move(key));
        return reinterpret_cast<HKEY>(next_);
    }

    std::optional<OpenRegistryKey> Find(HKEY key) {
        if (key == HKEY_CURRENT_USER) {
            return OpenRegistryKey{Os::RegistryHive::CurrentUser, {}, KEY_ALL_ACCESS};
        }
        if (key == HKEY_LOCAL_MACHINE) {
            return OpenRegistryKey{Os::RegistryHive::LocalMachine, {}, KEY_ALL_ACCESS};
        }
        std::lock_guard<std::mutex> guard(lock_);
        auto found = keys_.find(reinterpret_cast<uintptr_t>(key));
        if (found == keys_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    bool Remove(HKEY key) {
        std::lock_guard<std::mutex> guard(lock_);
        return keys_.erase(reinterpret_cast<uintptr_t>(key)) == 1;
    }

private:
    std::mutex lock_;
    uintptr_t next_ = 0x1000;
    std::map<uintptr_t, OpenRegistryKey> keys_;
};

LONG ErrorOf(Os::RegistryStatus status) {
    switch (status) {
    case Os::RegistryStatus::Success:
        return ERROR_SUCCESS;
    case Os::RegistryStatus::NotFound:
        return ERROR_FILE_NOT_FOUND;
    case Os::RegistryStatus::AccessDenied:
    case Os::RegistryStatus::HasSubKeys:
        return ERROR_ACCESS_DENIED;
    case Os::RegistryStatus::InvalidName:
        return ERROR_INVALID_NAME;
    case Os::RegistryStatus::NoMoreItems:
        return ERROR_NO_MORE_ITEMS;
    case Os::RegistryStatus::IoError:
        break;
    }
    return ERROR_REGISTRY_IO_FAILED;
}

std::u16string JoinKeyPath(const std::u16string& parent, const char16_t* subKey) {
    std::u16string sub = subKey != nullptr ? std::u16string(subKey) : std::u16string();
    while (!sub.empty() && sub.front() == u'\\') {
        sub.erase(sub.begin());
    }
    while (!sub.empty() && sub.back() == u'\\') {
        sub.pop_back();
    }
    if (sub.empty()) {
        return parent;
    }
    return parent.empty() ? sub : parent + u'\\' + sub;
}

// Copies a name (with its end) into a caller's buffer of `*chars` characters, as the enumerations do.
LONG GiveName(const std::u16string& text, char16_t* name, DWORD* chars) {
    if (name == nullptr || chars == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (text.size() + 1 > *chars) {
        return ERROR_MORE_DATA;
    }
    std::copy(text.begin(), text.end(), name);
    name[text.size()] = 0;
    *chars = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

LONG GiveData(const Os::RegistryValue& value, DWORD* kind, BYTE* data, DWORD* size) {
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (kind != nullptr) {
        *kind = value.kind;
    }
    if (size == nullptr) {
        return ERROR_SUCCESS;
    }
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data != nullptr && needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr && needed > 0) {
        std::memcpy(data, value.data.data(), needed);
    }
    *size = needed;
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY key, const char16_t* subKey, REGSAM access, bool create, HKEY* result,
                  DWORD* disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::optional<OpenRegistryKey> parent = RegistryKeyTable::Instance().Find(key);
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    OpenRegistryKey opened{parent->hive, JoinKeyPath(parent->path, subKey), access};
    Os::RegistryStore& store = Os::RegistryStore::ForHive(opened.hive);
    const bool existed = store.KeyExists(opened.path);
    if (!existed) {
        if (!create) {
            return ERROR_FILE_NOT_FOUND;
        }
        const LONG made = ErrorOf(store.CreateKey(opened.path));
        if (made != ERROR_SUCCESS) {
            return made;
        }
    }
    if (disposition != nullptr) {
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    }
    *result = RegistryKeyTable::Instance().Add(std::move(opened));
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, HKEY* result) {
    return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM access,
                     const SECURITY_ATTRIBUTES*, HKEY* result, DWORD* disposition) {
    return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* kind, BYTE* data, DWORD* size) {
    std::optional<OpenRegistryKey> open = RegistryKeyTable::Instance().Find(key);
    if (!open) {
        return ERROR_INVALID_HANDLE;
    }
    Os::RegistryValue value;
    const LONG found = ErrorOf(
        Os::RegistryStore::ForHive(open->hive).QueryValue(open->path, name != nullptr ? name : u"", value));
    return found != ERROR_SUCCESS ? found : GiveData(value, kind, data, size);
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD kind, const BYTE* data, DWORD size) {
    std::optional<OpenRegistryKey> open = RegistryKeyTable::Instance().Find(key);
    if (!open) {
        return ERROR_INVALID_HANDLE;
    }
    if ((open->access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    return ErrorOf(Os::RegistryStore::ForHive(open->hive)
                       .SetValue(open->path, name != nullptr ? name : u"", kind, data, size));
}

LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, DWORD*, char16_t* keyClass,
                   DWORD* classChars, Os::FileTime* lastWrite) {
    std::optional<OpenRegistryKey> open = RegistryKeyTable::Instance().Find(key);
    if (!open) {
        return ERROR_INVALID_HANDLE;
    }
    std::vector<std::u16string> names;
    const LONG listed = ErrorOf(Os::RegistryStore::ForHive(open->hive).ListSubKeys(open->path, names));
    if (listed != ERROR_SUCCESS) {
        return listed;
    }
    if (index >= names.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    if (keyClass != nullptr && classChars != nullptr && *classChars > 0) {
        keyClass[0] = 0;
    }
    if (classChars != nullptr) {
        *classChars = 0;
    }
    if (lastWrite != nullptr) {
        *lastWrite = Os::FileTime{};
    }
    return GiveName(names[index], name, nameChars);
}

LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, DWORD*, DWORD* kind, BYTE* data,
                   DWORD* size) {
    std::optional<OpenRegistryKey> open = RegistryKeyTable::Instance().Find(key);
    if (!open) {
        return ERROR_INVALID_HANDLE;
    }
    std::vector<Os::RegistryValue> values;
    const LONG listed = ErrorOf(Os::RegistryStore::ForHive(open->hive).ListValues(open->path, values));
    if (listed != ERROR_SUCCESS) {
        return listed;
    }
    if (index >= values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const LONG named = GiveName(values[index].name, name, nameChars);
    return named != ERROR_SUCCESS ? named : GiveData(values[index], kind, data, size);
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
        return ERROR_SUCCESS;
    }
    return RegistryKeyTable::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace Velmora
