// LGuid: the registry text form of identifiers, both ways.
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace Velmora {

namespace {

// Two braces, four dashes and 32 hexadecimal digits.
constexpr size_t kGuidTextLength = 38;
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Takes both letter cases, while kHexDigits has capitals only, so a text parsed in small letters
// is written back in capitals.
std::optional<unsigned> HexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    return std::nullopt;
}

// Reads `digits` hexadecimal digits at `text[position]`, big-endian.
std::optional<uint32_t> ReadHex(std::u16string_view text, size_t position, size_t digits) {
    // Eight digits fill the 32 bits; more would push the first ones out. The caller must have
    // checked the length, since indexing a string_view does no range check.
    uint32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const std::optional<unsigned> digit = HexValue(text[position + i]);
        if (!digit) {
            return std::nullopt;
        }
        value = (value << 4) | *digit;
    }
    return value;
}

// The registry form: "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 "}", nothing before or after.
std::optional<GUID> ParseGuid(std::u16string_view text) {
    // The length is tested first because front(), back() and the fixed indexes are valid only on a
    // text long enough; the || chain stops there for a short or empty one.
    if (text.size() != kGuidTextLength || text.front() != u'{' || text.back() != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
        return std::nullopt;
    }
    const auto data1 = ReadHex(text, 1, 8);
    const auto data2 = ReadHex(text, 10, 4);
    const auto data3 = ReadHex(text, 15, 4);
    if (!data1 || !data2 || !data3) {
        return std::nullopt;
    }
    GUID guid{*data1, static_cast<uint16_t>(*data2), static_cast<uint16_t>(*data3), {}};
    // Data4: two bytes before the last dash, six after it.
    static constexpr size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    // Position 24 is skipped because a dash stands there: Data4[1] comes from characters 22 and
    // 23, Data4[2] from 25 and 26.
    for (size_t i = 0; i < 8; ++i) {
        const auto byte = ReadHex(text, kBytePositions[i], 2);
        if (!byte) {
            return std::nullopt;
        }
        guid.Data4[i] = static_cast<uint8_t>(*byte);
    }
    return guid;
}

// Writes the highest digit first and keeps leading zeros, so the width is fixed: value 0x2B with 4
// digits uses shifts 12, 8, 4 and 0 and gives "002B".
void AppendHex(std::u16string& text, uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        text.push_back(kHexDigits[(value >> shift) & 0xF]);
    }
}

} // namespace

// Built from constants alone, so it is ready before constructors of global objects run, and these
// may copy it.
const GUID LGuid::m_nullGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

LGuid::LGuid() : m_guid(m_nullGuid) {}

LGuid::LGuid(const GUID& guid) : m_guid(guid) {}

// A malformed text makes SetGuid throw, and then no object is created.
LGuid::LGuid(const LString& text) : m_guid(m_nullGuid) {
    SetGuid(text);
}

LGuid::~LGuid() = default;

void LGuid::SetGuid(const LString& text) {
    // The system parser takes an empty text as the null identifier.
    if (text.IsEmpty()) {
        m_guid = m_nullGuid;
        return;
    }
    const std::optional<GUID> parsed = ParseGuid(text.Text());
    if (!parsed) {
        throw IllegalArgumentException("LGuid::SetGuid");
    }
    // Assigned only after the whole text has parsed, so a rejected text leaves the former
    // identifier in place.
    m_guid = *parsed;
}

LString LGuid::GetGuidString() const {
    std::u16string text;
    text.reserve(kGuidTextLength);
    text.push_back(u'{');
    AppendHex(text, m_guid.Data1, 8);
    text.push_back(u'-');
    AppendHex(text, m_guid.Data2, 4);
    text.push_back(u'-');
    AppendHex(text, m_guid.Data3, 4);
    text.push_back(u'-');
    for (size_t i = 0; i < 8; ++i) {
        // The dash after the second byte splits Data4 into the groups of 4 and 12 digits that
        // ParseGuid expects.
        if (i == 2) {
            text.push_back(u'-');
        }
        AppendHex(text, m_guid.Data4[i], 2);
    }
    text.push_back(u'}');
    return LString(text);
}

bool LGuid::operator==(const LGuid& other) const {
    // The fields fill the 16 bytes without padding, so comparing bytes is the same as comparing
    // fields.
    return std::memcmp(&m_guid, &other.m_guid, sizeof(GUID)) == 0;
}

bool LGuid::IsNullGuid() const {
    return std::memcmp(&m_guid, &m_nullGuid, sizeof(GUID)) == 0;
}

} // namespace Velmora
