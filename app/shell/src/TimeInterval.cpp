// Time intervals as text.
#include "ReelcraftShell/TimeInterval.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Velmora {

int StrFromTimeIntervalW(char16_t* buffer, uint32_t size, uint32_t milliseconds, int digits) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    digits = std::clamp(digits, 1, 6);
    const uint32_t seconds = milliseconds / 1000;
    uint32_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    // The digits, most significant first: the hours', then two of the minutes and two of the seconds.
    std::vector<uint32_t> places;
    for (uint32_t h = hours; h > 0; h /= 10) {
        places.insert(places.begin(), h % 10);
    }
    const size_t hourDigits = places.size();
    places.insert(places.end(), {minutes / 10, minutes % 10, rest / 10, rest % 10});
    const auto first = std::find_if(places.begin(), places.end(), [](uint32_t d) { return d != 0; });
    for (auto it = first; it != places.end(); ++it) {
        if (it - first >= digits) {
            *it = 0;
        }
    }
    hours = 0;
    for (size_t i = 0; i < hourDigits; ++i) {
        hours = hours * 10 + places[i];
    }
    minutes = places[hourDigits] * 10 + places[hourDigits + 1];
    rest = places[hourDigits + 2] * 10 + places[hourDigits + 3];
    std::u16string text;
    const auto field = [&](uint32_t value, const char16_t* unit) {
        if (value == 0) {
            return;
        }
        if (!text.empty()) {
            text += u' ';
        }
        for (char c : std::to_string(value)) {
            text += static_cast<char16_t>(c);
        }
        text += unit;
    };
    field(hours, u" hr");
    field(minutes, u" min");
    field(rest, u" sec");
    const size_t written = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.begin(), written, buffer);
    buffer[written] = u'\0';
    return static_cast<int>(written);
}

} // namespace Velmora
