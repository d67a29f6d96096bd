// Readers of numbers in wide text with the Windows C run time's rules: a swscanf for formats of
// "%d" and "%Nd" conversions, _wtoi, _wtoi64 and _wtof, plus the strict decimal check built on them.
#pragma once

#include <cstdint>
#include <string_view>

namespace Velmora::Detail {

// As the wide swscanf with `format` made of "%d" or "%Nd" conversions (N a width that counts the
// sign), white space (matching any run of white space, also none) and literal units. Reads up to the
// first NUL of `text`. Stores into `values` (room for every conversion of the format) and answers
// the number of conversions stored, or -1 when the text ends before the first conversion. A number
// too large for 32 bits wraps modulo 2^32, as that run time's scanf does.
int ScanIntegers(std::u16string_view text, std::u16string_view format, int* values);

// As _wtoi and _wtoi64: leading white space, an optional sign, then decimal digits up to the first
// other unit (0 when there is none). A value beyond the type's range is clamped to its nearest limit
// and `overflowed` is set; otherwise `overflowed` is cleared.
int32_t WideToInt(std::u16string_view text, bool& overflowed);
int64_t WideToInt64(std::u16string_view text, bool& overflowed);

// As _wtof: leading white space, an optional sign, digits with an optional decimal point and an
// optional exponent (e or E); 0.0 when no number starts the text. Magnitudes too large become
// infinity. The decimal point is '.' whatever the process locale.
double WideToDouble(std::u16string_view text);

// The strict decimal form of a 32-bit (`maxDigits` 10) or 64-bit (19) number: exactly an optional
// minus sign and the digits of a value in range with no leading zero, or the text "0".
bool ParseStrictInt(std::u16string_view text, int32_t& value);
bool ParseStrictInt64(std::u16string_view text, int64_t& value);

// The count of decimal digits of the absolute value; 0 for 0.
int DecimalDigitCount(int64_t value);

} // namespace Velmora::Detail
