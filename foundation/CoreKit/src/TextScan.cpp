// The run-time style number readers: the small swscanf, _wtoi, _wtoi64, _wtof and the strict check.
#include "TextScan.h"

#include <charconv>
#include <limits>
#include <string>

namespace Velmora::Detail {

namespace {

// The white space of the run time's iswspace for the code units that matter in numbers and dates.
bool IsBlank(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

std::u16string_view UpToNul(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

size_t SkipBlanks(std::u16string_view text, size_t at) {
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

// The start of a number as the run time's readers take it: white space, then an optional sign.
size_t SkipBlanksAndSign(std::u16string_view text, bool& negative) {
    size_t at = SkipBlanks(text, 0);
    negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        ++at;
    }
    return at;
}

// One "%Nd" conversion from `at`; false (a matching failure) when no digit follows the sign.
bool ScanOneInteger(std::u16string_view text, size_t& at, size_t width, int& value) {
    size_t used = 0;
    bool negative = false;
    if (used < width && at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
        ++used;
    }
    uint32_t accumulated = 0;
    size_t digits = 0;
    while (used < width && at < text.size() && IsDigit(text[at])) {
        accumulated = accumulated * 10u + static_cast<uint32_t>(text[at] - u'0');
        ++at;
        ++used;
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    value = static_cast<int>(negative ? 0u - accumulated : accumulated);
    return true;
}

template <class T> T WideToInteger(std::u16string_view text, bool& overflowed) {
    overflowed = false;
    text = UpToNul(text);
    bool negative = false;
    size_t at = SkipBlanksAndSign(text, negative);
    // The magnitude is gathered in the unsigned type so the most negative value fits exactly.
    using Magnitude = std::make_unsigned_t<T>;
    const Magnitude limit =
        negative ? Magnitude(std::numeric_limits<T>::max()) + 1u : Magnitude(std::numeric_limits<T>::max());
    Magnitude magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        const Magnitude digit = static_cast<Magnitude>(text[at] - u'0');
        if (overflowed || magnitude > (limit - digit) / 10u) {
            overflowed = true;
            continue;
        }
        magnitude = magnitude * 10u + digit;
    }
    if (overflowed) {
        return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    return negative ? static_cast<T>(Magnitude(0) - magnitude) : static_cast<T>(magnitude);
}

size_t SkipDigits(std::u16string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

template <class T> bool ParseStrict(std::u16string_view text, size_t maxDigits, T& value) {
    // A minus counts only as the sign when it is the first unit and no other follows.
    const size_t sign = text.rfind(u'-') == 0 ? 1 : 0;
    if (text.size() > maxDigits + sign) {
        return false;
    }
    bool overflowed = false;
    const T result = WideToInteger<T>(text, overflowed);
    if (overflowed) {
        return false;
    }
    // 0 has exactly one canonical text; anything else with the value 0 ("00", "-0", "0x") is refused.
    if (result == 0 ? text != u"0" : text.size() != sign + static_cast<size_t>(DecimalDigitCount(result))) {
        return false;
    }
    value = result;
    return true;
}

} // namespace

int ScanIntegers(std::u16string_view text, std::u16string_view format, int* values) {
    text = UpToNul(text);
    size_t at = 0;
    int stored = 0;
    for (size_t f = 0; f < format.size();) {
        if (IsBlank(format[f])) {
            while (f < format.size() && IsBlank(format[f])) {
                ++f;
            }
            at = SkipBlanks(text, at);
            continue;
        }
        if (format[f] != u'%') {
            if (at < text.size() && text[at] == format[f]) {
                ++at;
                ++f;
                continue;
            }
            return at == text.size() && stored == 0 ? -1 : stored;
        }
        size_t width = 0;
        for (++f; f < format.size() && IsDigit(format[f]); ++f) {
            width = width * 10 + static_cast<size_t>(format[f] - u'0');
        }
        ++f; // the 'd'
        at = SkipBlanks(text, at);
        if (at == text.size()) {
            return stored == 0 ? -1 : stored;
        }
        if (!ScanOneInteger(text, at, width == 0 ? text.size() : width, values[stored])) {
            return stored;
        }
        ++stored;
    }
    return stored;
}

int32_t WideToInt(std::u16string_view text, bool& overflowed) {
    return WideToInteger<int32_t>(text, overflowed);
}

int64_t WideToInt64(std::u16string_view text, bool& overflowed) {
    return WideToInteger<int64_t>(text, overflowed);
}

double WideToDouble(std::u16string_view text) {
    text = UpToNul(text);
    bool negative = false;
    size_t at = SkipBlanksAndSign(text, negative);
    const size_t start = at;
    at = SkipDigits(text, at);
    size_t mantissaDigits = at - start;
    if (at < text.size() && text[at] == u'.') {
        const size_t fraction = at + 1;
        at = SkipDigits(text, fraction);
        mantissaDigits += at - fraction;
    }
    if (mantissaDigits == 0) {
        return 0.0;
    }
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == u'-' || text[exponent] == u'+')) {
            ++exponent;
        }
        const size_t end = SkipDigits(text, exponent);
        at = end > exponent ? end : at; // an exponent without digits is not part of the number
    }
    std::string ascii;
    for (size_t i = start; i < at; ++i) {
        ascii.push_back(static_cast<char>(text[i]));
    }
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow: a negative exponent means
        // the number was too small (0), anything else too large (infinity, as strtod gives).
        const size_t exponent = ascii.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && ascii[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

bool ParseStrictInt(std::u16string_view text, int32_t& value) {
    return ParseStrict<int32_t>(text, 10, value);
}

bool ParseStrictInt64(std::u16string_view text, int64_t& value) {
    return ParseStrict<int64_t>(text, 19, value);
}

int DecimalDigitCount(int64_t value) {
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int digits = 0;
    for (; magnitude != 0; magnitude /= 10) {
        ++digits;
    }
    return digits;
}

} // namespace Velmora::Detail
