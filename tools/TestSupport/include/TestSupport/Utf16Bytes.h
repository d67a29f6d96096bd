// UTF-16 text as the little-endian bytes of files the suite writes, and back.
#pragma once

#include <cstddef>
#include <string>

namespace TestSupport {

// The bytes of `text` in UTF-16LE, without a byte-order mark.
inline std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The text of UTF-16LE `bytes`; an odd last byte is left out.
inline std::u16string FromUtf16Le(const std::string& bytes) {
    std::u16string text;
    for (size_t index = 0; index + 1 < bytes.size(); index += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[index]) |
                                             static_cast<unsigned char>(bytes[index + 1]) << 8));
    }
    return text;
}

} // namespace TestSupport
