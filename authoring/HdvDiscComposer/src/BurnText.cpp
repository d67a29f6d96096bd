// Text helpers of the disc writers.
#include "BurnText.h"

#include <cstdio>
#include <string>

namespace Velmora {

namespace {

LString fromAscii(const std::string& text) {
    return LString(std::u16string(text.begin(), text.end()));
}

} // namespace

LString FormatPlayTime(uint64_t milliseconds) {
    const uint64_t hours = milliseconds / 3600000;
    const unsigned minutes = static_cast<unsigned>((milliseconds / 60000) % 60);
    const unsigned seconds = static_cast<unsigned>((milliseconds / 1000) % 60);
    const unsigned fraction = static_cast<unsigned>(milliseconds % 1000);
    char text[48];
    if (hours != 0) {
        std::snprintf(text, sizeof text, "%llu:%02u:%02u.%03u", static_cast<unsigned long long>(hours), minutes,
                      seconds, fraction);
    } else if (minutes != 0) {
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
    if (value == 0) {
        return LString(u"0");
    }
    std::string text;
    for (; value != 0; value /= 62) {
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

} // namespace Velmora
