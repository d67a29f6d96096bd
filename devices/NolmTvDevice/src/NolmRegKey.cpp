// A settings key over the user hive and the machine hive.
#include "NolmRegKey.h"

namespace Velmora::NolmDevices {

// Keeps two handles for one settings path, one per hive, so that reads prefer the user's value and
// fall back to the machine's, while writes go only to the user hive. Open and Create share
// OpenHives, which closes the old handles first and stores the path, from which SetValue can make
// the user key later. One of the handles may be null while the key counts as open.
NolmRegKey::~NolmRegKey() {
    Close();
}

HRESULT NolmRegKey::Open(const std::u16string& path) {
    return OpenHives(path, false);
}

HRESULT NolmRegKey::Create(const std::u16string& path) {
    return OpenHives(path, true);
}

HRESULT NolmRegKey::OpenHives(const std::u16string& path, bool create) {
    Close();
    m_path = path;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &m_user) != ERROR_SUCCESS) {
        m_user = nullptr;
    }
    // Read access is enough here, because SetValue writes only through the user key.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &m_machine) != ERROR_SUCCESS) {
        m_machine = nullptr;
    }
    if (create && !IsOpen() &&
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                        nullptr, &m_user, nullptr) != ERROR_SUCCESS) {
        m_user = nullptr;
    }
    return IsOpen() ? S_OK : E_FAIL;
}

void NolmRegKey::Close() {
    for (HKEY* key : {&m_user, &m_machine}) {
        if (*key != nullptr) {
            RegCloseKey(*key);
            *key = nullptr;
        }
    }
}

LONG NolmRegKey::QueryValue(const char16_t* name, DWORD* kind, BYTE* data, DWORD* size) {
    const DWORD room = size != nullptr ? *size : 0;
    LONG result = ERROR_FILE_NOT_FOUND;
    if (m_user != nullptr) {
        result = RegQueryValueExW(m_user, name, nullptr, kind, data, size);
    }
    // Only a missing value falls through: ERROR_MORE_DATA from the user hive is returned as it is,
    // so a short buffer does not yield the machine's value instead.
    if (result == ERROR_FILE_NOT_FOUND && m_machine != nullptr) {
        // The first query may have overwritten *size, so the caller's buffer size is put back
        // before the second.
        if (size != nullptr) {
            *size = room;
        }
        result = RegQueryValueExW(m_machine, name, nullptr, kind, data, size);
    }
    return result;
}

LONG NolmRegKey::SetValue(const char16_t* name, DWORD kind, const BYTE* data, DWORD size) {
    if (!IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    if (m_user == nullptr &&
        RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                        nullptr, &m_user, nullptr) != ERROR_SUCCESS) {
        m_user = nullptr;
        return ERROR_ACCESS_DENIED;
    }
    return RegSetValueExW(m_user, name, 0, kind, data, size);
}

} // namespace Velmora::NolmDevices
