// Character-set conversions through iconv, refusing what a code page cannot hold.
#include "AsVRCharset.h"

#include "os/Text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

using Velmora::LString;

namespace {

// Carries text between UTF-16 and code-page bytes through iconv, and packs the bytes into the
// fixed name record and the variable-length station item. Encoding flattens the text to
// little-endian bytes and hands them to Convert; decoding runs Convert the other way and rebuilds
// the 16-bit units. Nothing is shared between calls, since Convert opens and closes its own
// descriptor, and failure travels up as nullopt. A name too long for its field is shortened, while
// a station text too long is refused.
constexpr size_t kFieldBytes = 64;
constexpr size_t kStationLimit = 254;

const char* CodePage(int charset) {
    switch (charset) {
    case 17: return "ISO-8859-1";
    case 18: return "CP932";
    case 19: return "CP949";
    default: return nullptr;
    }
}

// Converts all of `input` or nothing (an unconvertible or invalid sequence fails).
std::optional<std::string> Convert(const char* to, const char* from, const std::string& input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Room for the widest growth expected: three Latin letters arrive as 6 bytes of UTF-16 and get
    // 6 * 4 + 16 = 40. Running out of room makes iconv fail, so the answer is nullopt and not a
    // cut text.
    std::string out(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* target = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &target, &outLeft);
    // The second iconv call, with null input, flushes any pending shift state into the output. It
    // must come before outLeft is used to measure the result.
    const bool ok = result != static_cast<size_t>(-1) && inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &target, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        // Low byte first whatever the host's byte order, to match "UTF-16LE": U+3042 becomes 42
        // 30.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The longest prefix of whole characters of `text` whose bytes fit `limit`.
std::optional<std::string> FitCharset(int charset, const std::u16string& text, size_t limit) {
    std::optional<std::string> bytes = ToCharsetBytes(charset, LString(text));
    if (!bytes) {
        return std::nullopt;
    }
    std::u16string shorter = text;
    while (bytes->size() > limit && !shorter.empty()) {
        shorter.pop_back();
        // A high surrogate left without its low half is invalid UTF-16 and would fail the next
        // conversion.
        if (!shorter.empty() && shorter.back() >= 0xD800 && shorter.back() <= 0xDBFF) {
            shorter.pop_back();
        }
        bytes = ToCharsetBytes(charset, LString(shorter));
    }
    return bytes;
}

} // namespace

std::optional<std::string> ToCharsetBytes(int charset, const LString& text) {
    const char* page = CodePage(charset);
    if (page == nullptr) {
        return std::nullopt;
    }
    return Convert(page, "UTF-16LE", Utf16Bytes(text.Text()));
}

std::optional<LString> FromCharsetBytes(int charset, const std::string& bytes) {
    const char* page = CodePage(charset);
    if (page == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> utf16 = Convert("UTF-16LE", page, bytes);
    if (!utf16) {
        return std::nullopt;
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < utf16->size(); i += 2) {
        // The uint8_t casts stop bytes from 0x80 up from being sign-extended into the other half
        // of the unit.
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>((*utf16)[i]) | (static_cast<uint8_t>((*utf16)[i + 1]) << 8)));
    }
    return LString(text);
}

std::optional<AS_DashVRText> EncodeNameText(int charset, const LString& primary, const LString& text) {
    if (charset == kCharsetRefused) {
        return std::nullopt;
    }
    AS_DashVRText record{};
    // Two empty strings give an all-zero record before the code is looked up, so clearing a name
    // works even with a code that has no code page.
    if (primary.IsEmpty() && text.IsEmpty()) {
        return record;
    }
    if (charset == kCharsetNone) {
        if (!text.IsEmpty()) {
            return std::nullopt;
        }
        std::string bytes;
        Velmora::Os::Utf16ToAnsi(primary.Text(), bytes);
        std::memcpy(record.bytes, bytes.data(), bytes.size() < kFieldBytes ? bytes.size() : kFieldBytes);
        return record;
    }
    std::optional<std::string> bytes = FitCharset(charset, text.Text(), kFieldBytes);
    if (!bytes) {
        return std::nullopt;
    }
    // FitCharset has kept the size within 64. A name of exactly 64 bytes leaves no terminator, so
    // the reader must bound its scan as DecodeNameText does.
    std::memcpy(record.bytes + kFieldBytes, bytes->data(), bytes->size());
    return record;
}

std::optional<LString> DecodeNameText(int charset, const AS_DashVRText& record) {
    if (CodePage(charset) == nullptr) {
        return std::nullopt;
    }
    const char* field = reinterpret_cast<const char*>(record.bytes + kFieldBytes);
    return FromCharsetBytes(charset, std::string(field, strnlen(field, kFieldBytes)));
}

std::optional<std::string> EncodeStationText(int charset, const LString& name) {
    std::optional<std::string> bytes = ToCharsetBytes(charset, name);
    // A zero inside the name would end it early in DecodeStationText. The limit includes the
    // terminator: 253 bytes pass, 254 are refused.
    if (!bytes || bytes->find('\0') != std::string::npos || bytes->size() + 1 > kStationLimit) {
        return std::nullopt;
    }
    // n counts the name and its terminator but not the closing zero: "ABC" gives 60 04 41 42 43 00
    // 00.
    const size_t n = bytes->size() + 1;
    std::string item;
    item.push_back(static_cast<char>(0x60));
    item.push_back(static_cast<char>(n));
    item += *bytes;
    item.push_back('\0');
    item.push_back('\0');
    return item;
}

std::optional<LString> DecodeStationText(int charset, const uint8_t* item, size_t size) {
    // The size check also keeps `size - 2` below from wrapping round to a huge length.
    if (CodePage(charset) == nullptr || item == nullptr || size < 3) {
        return std::nullopt;
    }
    const char* text = reinterpret_cast<const char*>(item + 2);
    return FromCharsetBytes(charset, std::string(text, strnlen(text, size - 2)));
}
