// TRegistry over the os registry's user hive.
#include "TBaseU/TRegistry.h"

using Velmora::Os::RegistryHive;
using Velmora::Os::RegistryKey;
using Velmora::Os::RegistryStatus;

bool TRegistry::Open(const char16_t* keyPath, bool create) {
    Close();
    if (!keyPath || !*keyPath) {
        return false;
    }
    const RegistryStatus status = create ? RegistryKey::Create(RegistryHive::CurrentUser, keyPath, m_key)
                                         : RegistryKey::Open(RegistryHive::CurrentUser, keyPath, m_key);
    if (status != RegistryStatus::Success) {
        m_key.Close();
        return false;
    }
    return true;
}

void TRegistry::Close() {
    m_key.Close();
}

bool TRegistry::FindItem(const char16_t* name, uint32_t type, uint32_t size) const {
    Velmora::Os::RegistryValue value;
    if (!m_key.IsOpen() || m_key.QueryValue(name ? name : u"", value) != RegistryStatus::Success) {
        return false;
    }
    return value.kind == type && value.data.size() <= size;
}

bool TRegistry::FindUInt32(const char16_t* name, uint32_t& value) const {
    return m_key.IsOpen() && m_key.QueryDword(name ? name : u"", value) == RegistryStatus::Success;
}

bool TRegistry::FindString(const char16_t* name, std::u16string& text) const {
    return m_key.IsOpen() && m_key.QueryString(name ? name : u"", text) == RegistryStatus::Success;
}

bool TRegistry::WriteUInt32(const char16_t* name, uint32_t value) {
    return m_key.IsOpen() && m_key.SetDword(name ? name : u"", value) == RegistryStatus::Success;
}

bool TRegistry::WriteString(const char16_t* name, const std::u16string& text) {
    return m_key.IsOpen() && m_key.SetString(name ? name : u"", text) == RegistryStatus::Success;
}
