// Text helpers of the disc writers.
#include "BurnText.h"

#include "os/Text.h"

#include <cstdio>
#include <string>

namespace Velmora {

namespace {

// Goes through AsciiText, so the input must be plain ASCII, which the digits, letters and
// punctuation made below are.
LString fromAscii(const std::string& text) {
    return LString(AsciiText(text));
}

} // namespace

LString FormatPlayTime(uint64_t milliseconds) {
    // Hours are the one part without a modulo, so long times keep counting up: 3723004 ms gives 1
    // hour, 62 % 60 = 2 minutes, 3 seconds and 4 ms, written "1:02:03.004".
    const uint64_t hours = milliseconds / 3600000;
    const unsigned minutes = static_cast<unsigned>((milliseconds / 60000) % 60);
    const unsigned seconds = static_cast<unsigned>((milliseconds / 1000) % 60);
    const unsigned fraction = static_cast<unsigned>(milliseconds % 1000);
    char text[48];
    if (hours != 0) {
        std::snprintf(text, sizeof text, "%llu:%02u:%02u.%03u", static_cast<unsigned long long>(hours),
                      minutes, seconds, fraction);
    } else if (minutes != 0) {
        // Minutes keep their leading zero here while seconds alone do not: 61500 gives
        // "01:01.500", 1500 gives "1.500".
        std::snprintf(text, sizeof text, "%02u:%02u.%03u", minutes, seconds, fraction);
    } else if (seconds != 0) {
        std::snprintf(text, sizeof text, "%u.%03u", seconds, fraction);
    } else {
        std::snprintf(text, sizeof text, "0.%03u", fraction);
    }
    return fromAscii(text);
}

LString ToBase62(uint32_t value) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The loop below makes no digit for 0, so this case would otherwise return an empty text.
    if (value == 0) {
        return LString(u"0");
    }
    std::string text;
    for (; value != 0; value /= 62) {
        // Remainders arrive with the least significant digit first, hence the insert at the front:
        // 125 gives "1", then 2 in front of it, "21".
        text.insert(text.begin(), digits[value % 62]);
    }
    return fromAscii(text);
}

std::optional<LString> DriveLetterName(uint32_t letterIndex) {
    if (letterIndex > 25) {
        return std::nullopt;
    }
    std::u16string name(1, static_cast<char16_t>(u'A' + letterIndex));
    name.push_back(u':');
    return LString(name);
}

std::u16string EscapeMarkup(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // Each unit is looked at once and the output is not scanned again, so the "&" of a written
    // entity is not escaped a second time.
    for (const char16_t unit : text) {
        switch (unit) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        default:
            out.push_back(unit);
            break;
        }
    }
    return out;
}

std::u16string PercentEscape(std::u16string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::u16string out;
    // Works on UTF-8 bytes, so one character outside ASCII gives several escapes: U+00E9 becomes
    // "%C3%A9".
    for (const char c : Os::Utf16ToUtf8(text)) {
        // Plain char may be signed; without the cast a byte above 0x7F could give a negative index
        // into the hex digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~';
        if (plain) {
            out.push_back(static_cast<char16_t>(byte));
        } else {
            out.push_back(u'%');
            out.push_back(static_cast<char16_t>(hex[byte >> 4]));
            out.push_back(static_cast<char16_t>(hex[byte & 0x0F]));
        }
    }
    return out;
}

std::u16string FileNameOf(std::u16string_view path) {
    // A path that ends in a separator gives an empty name.
    const size_t slash = path.find_last_of(u"/\\");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string AsciiText(std::string_view text) {
    // Widens unit by unit without decoding, so UTF-8 sequences must not be passed in.
    return std::u16string(text.begin(), text.end());
}

} // namespace Velmora
