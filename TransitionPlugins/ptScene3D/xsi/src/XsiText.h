// Tokens and numbers of dotXSI text: tokens split at runs of blanks, commas, semicolons, tabs, double
// quotes and left braces; numbers in the "C" form, without the locale.
#pragma once

#include <string_view>

namespace Velmora::Xsi {

inline bool IsDelimiter(char c) {
    return c == ' ' || c == ',' || c == ';' || c == '\t' || c == '"' || c == '{';
}

// Calls `visit(token)` for every token of `line`, in order.
template <class Visit>
void ForEachToken(std::string_view line, Visit&& visit) {
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsDelimiter(line[at])) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && !IsDelimiter(line[at])) {
            ++at;
        }
        if (at > start) {
            visit(line.substr(start, at - start));
        }
    }
}

inline bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The leading integer of `token` (after blanks and a sign), as the C library reads it: 0 when the token
// starts with no number; values beyond the int range are held at its ends.
int ToInt(std::string_view token);
// The leading floating-point number of `token`, as the C library reads it in the "C" locale: 0 when
// the token starts with no number; too large a value gives an infinity, too small a one 0.
float ToFloat(std::string_view token);
inline bool ToBool(std::string_view token) { return ToInt(token) != 0; }

} // namespace Velmora::Xsi
