// TObject: named text and number attributes.
#include "TBaseU/TObject.h"

TObject::~TObject() = default;

void TObject::AddString(const char16_t* name, const char16_t* value) {
    if (name == nullptr) {
        return;
    }
    m_strings[name] = value != nullptr ? value : u"";
}

const char16_t* TObject::FindString(const char16_t* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    auto found = m_strings.find(name);
    return found == m_strings.end() ? nullptr : found->second.c_str();
}

void TObject::AddUInt32(const char16_t* name, uint32_t value) {
    if (name == nullptr) {
        return;
    }
    m_numbers[name] = value;
}

bool TObject::FindUInt32(const char16_t* name, uint32_t* value) const {
    if (name == nullptr) {
        return false;
    }
    auto found = m_numbers.find(name);
    if (found == m_numbers.end()) {
        return false;
    }
    if (value != nullptr) {
        *value = found->second;
    }
    return true;
}

void TObject::RemoveAttr(const char16_t* name) {
    if (name == nullptr) {
        return;
    }
    m_strings.erase(name);
    m_numbers.erase(name);
}

void TObject::CopyAttr(TObject* destination) const {
    if (destination == nullptr || destination == this) {
        return;
    }
    for (const auto& [name, value] : m_strings) {
        destination->m_strings[name] = value;
    }
    for (const auto& [name, value] : m_numbers) {
        destination->m_numbers[name] = value;
    }
}

void TObject::ClearAttr() {
    m_strings.clear();
    m_numbers.clear();
}
