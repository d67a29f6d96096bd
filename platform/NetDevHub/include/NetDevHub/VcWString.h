// VcWString: the device library's UTF-16 text.
#pragma once

#include "NetDevHub/NetDevHubExport.h"

#include <cstddef>
#include <string>

// A UTF-16 text value. Copies do not share storage; one thread at a time, or a copy.
class NETDEVHUB_API VcWString {
public:
    VcWString() = default;
    VcWString(const char16_t* text) : text_(text != nullptr ? text : u"") {}
    VcWString(std::u16string text) : text_(std::move(text)) {}

    // The zero-terminated text; valid until the text changes or goes.
    const char16_t* c_str() const { return text_.c_str(); }
    // The length in code units.
    size_t size() const { return text_.size(); }
    // 0 when equal, negative or positive in code-unit order otherwise.
    int compare(const VcWString& other) const { return text_.compare(other.text_); }
    int compare(const char16_t* other) const { return text_.compare(other != nullptr ? other : u""); }

    const std::u16string& text() const { return text_; }

private:
    std::u16string text_;
};
