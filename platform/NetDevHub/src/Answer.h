// A media server's answer: an XML document read with libxml2 into a small tree of our own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NetDevHub {

// One element: its name, attributes (UTF-16 values), text (its text children joined) and elements.
struct AnswerElement {
    std::string name;
    std::vector<std::pair<std::string, std::u16string>> attributes;
    std::u16string text;
    std::vector<AnswerElement> children;

    // The attribute's value, or null when the element has none of that name.
    const std::u16string* Attribute(std::string_view attributeName) const;
    // The attribute's value, or empty.
    std::u16string AttributeText(std::string_view attributeName) const;
    // The attribute read as a whole decimal number (an optional '-' and digits, nothing else) within
    // [lowest, highest]; false, with `value` unchanged, for a missing or other attribute.
    bool AttributeNumber(std::string_view attributeName, int64_t lowest, int64_t highest,
                         int64_t& value) const;
    // The first child element of that name, or null.
    const AnswerElement* Child(std::string_view childName) const;
};

// Reads `bytes` as an XML document, without network access, entity substitution or DTD loading.
// False when it is not well-formed; `root` is then unchanged.
bool ParseAnswer(std::string_view bytes, AnswerElement& root);

} // namespace NetDevHub
