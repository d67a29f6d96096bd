// LCodeConvertor: text to bytes (and back) by one of the sixteen encoding-signature kinds.
#pragma once

#include "HdvDiscComposer/HdvDiscComposerExport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

// Kinds 1 to 16 follow the table of encoding signatures of XML (1 = 00 00 FE FF ... 15 = 3C 3F 78 6D,
// 16 = no signature). Kinds 5, 6, 12 and 13 write UTF-16 (5 and 12 big-endian), 7, 15 and 16 write
// UTF-8; only 6 reads UTF-16 little-endian and 7, 15 and 16 read UTF-8. Every other kind (0 included)
// converts nothing: the result is empty (std::nullopt), which callers treat as failure. A plain value;
// one thread at a time, or a copy.
class HDVDISCCOMPOSER_API LCodeConvertor {
public:
    explicit LCodeConvertor(uint32_t kind = 0) : m_kind(kind) {}
    LCodeConvertor(const LCodeConvertor& other) = default;
    LCodeConvertor& operator=(const LCodeConvertor& other) = default;
    virtual ~LCodeConvertor();

    uint32_t GetKind() const { return m_kind; }
    void SetKind(uint32_t kind) { m_kind = kind; }
    // The bytes written before the text (none for kind 16 and for unknown kinds).
    std::vector<uint8_t> GetSignature() const;
    // The text's bytes without signature and without a terminating zero.
    std::optional<std::vector<uint8_t>> Encode(std::u16string_view text) const;
    // The bytes as text: UTF-16 little-endian up to the first zero unit (a leading byte-order mark
    // stays the first character), or UTF-8 converted to UTF-16.
    std::optional<std::u16string> Decode(const uint8_t* bytes, size_t length) const;

private:
    uint32_t m_kind;
};

} // namespace Velmora
