#include "XsiText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Velmora::Xsi {
namespace {

// The token after leading C-locale blanks, with its sign taken off into `negative` ("+" is allowed,
// which std::from_chars does not take).
std::string_view Unsigned(std::string_view token, bool& negative) {
    size_t at = 0;
    while (at < token.size() && (token[at] == ' ' || (token[at] >= '\t' && token[at] <= '\r'))) {
        ++at;
    }
    negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        negative = token[at] == '-';
        ++at;
    }
    return token.substr(at);
}

} // namespace

int ToInt(std::string_view token) {
    bool negative = false;
    const std::string_view digits = Unsigned(token, negative);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::invalid_argument) {
        return 0;
    }
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (error == std::errc::result_out_of_range || value > kMax + (negative ? 1 : 0)) {
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return negative ? static_cast<int>(-static_cast<int64_t>(value)) : static_cast<int>(value);
}

float ToFloat(std::string_view token) {
    bool negative = false;
    const std::string_view number = Unsigned(token, negative);
    // from_chars would take a second sign; the C library does not.
    if (number.empty() || number[0] == '+' || number[0] == '-') {
        return 0.0f;
    }
    const char* first = number.data();
    const char* last = number.data() + number.size();
    float value = 0.0f;
    const auto error = std::from_chars(first, last, value).ec;
    if (error == std::errc::invalid_argument) {
        return 0.0f;
    }
    if (error == std::errc::result_out_of_range) {
        // Beyond the float range: an infinity for too large a value, else the nearest float (0 or a
        // subnormal) of the double.
        double wide = 0.0;
        const auto [wideEnd, wideError] = std::from_chars(first, last, wide);
        if (wideError == std::errc()) {
            value = std::fabs(wide) > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                                         : static_cast<float>(wide);
        } else {
            bool tiny = false;
            for (const char* at = first; at + 1 < wideEnd; ++at) {
                tiny = tiny || ((*at == 'e' || *at == 'E') && at[1] == '-');
            }
            value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
        }
    }
    return negative ? -value : value;
}

} // namespace Velmora::Xsi
