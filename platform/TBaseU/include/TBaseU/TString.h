// TString: the library's small owned UTF-16 string.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <string>
#include <string_view>

// A value: copies own their text. Never null; an empty string has Length() 0 and c_str() "".
class TBASEU_API TString {
public:
    TString() = default;
    TString(const char16_t* text) : m_text(text != nullptr ? text : u"") {}
    TString(std::u16string_view text) : m_text(text) {}

    int Length() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    const char16_t* c_str() const { return m_text.c_str(); }
    const std::u16string& str() const { return m_text; }

    TString& operator+=(const TString& other) {
        m_text += other.m_text;
        return *this;
    }
    friend TString operator+(TString left, const TString& right) { return left += right; }

    // Becomes string resource `id` of the calling thread's current resource module (TResource), whole;
    // false, and empty, when no module is current or it has no such string (or an empty one).
    bool LoadStringW(unsigned int id);
    friend bool operator==(const TString& left, const TString& right) { return left.m_text == right.m_text; }

private:
    std::u16string m_text;
};
