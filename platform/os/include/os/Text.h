// UTF-16 text services: UTF-8 and ANSI code page conversion, case-insensitive and shell comparison.
#pragma once

#include "os/OsExport.h"

#include <string>
#include <string_view>

namespace Velmora::Os {

// UTF-16 to UTF-8. Unpaired surrogates are written as U+FFFD.
OS_API std::string Utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16. Bytes that do not form UTF-8 become U+FFFD.
OS_API std::u16string Utf8ToUtf16(std::string_view text);

// The name of the process's ANSI code page: $VELMORA_ACP, else "WINDOWS-1252". Read once.
OS_API const std::string& AnsiCodePage();

// UTF-16 to the ANSI code page. A character with no exact equivalent becomes '?' (no best fit), and
// `*exact` (when given) tells whether every character had one. Returns false only when the code page
// itself cannot be used.
OS_API bool Utf16ToAnsi(std::u16string_view text, std::string& out, bool* exact = nullptr);
// The ANSI code page to UTF-16. Bytes that are not valid in the code page become U+FFFD.
// Returns false only when the code page itself cannot be used.
OS_API bool AnsiToUtf16(std::string_view text, std::u16string& out);

// One code unit folded to lower case by the process locale (towlower); surrogates stay as they are.
OS_API char16_t ToLowerUnit(char16_t unit);
// One code unit folded to upper case by the process locale (towupper).
OS_API char16_t ToUpperUnit(char16_t unit);

// Case-insensitive comparison per code unit, as the C run time's _wcsicmp: the difference of the
// first pair of lower-cased units that differ, 0 when equal.
OS_API int CompareNoCase(std::u16string_view left, std::u16string_view right);

// The shell's case-insensitive order (linguistic, by the user's locale, through ICU): negative, zero
// or positive.
OS_API int CompareShellNoCase(std::u16string_view left, std::u16string_view right);

} // namespace Velmora::Os
