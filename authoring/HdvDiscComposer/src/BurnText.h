// Text helpers of the disc writers: playlist clock values, base-62 numbers, drive names.
#pragma once


#include "CoreKit/LString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora {

// h:mm:ss.fff, mm:ss.fff, s.fff or 0.fff by the largest part that is not 0.
LString FormatPlayTime(uint64_t milliseconds);
// Digits 0-9, A-Z, a-z, most significant first; 0 gives "0".
LString ToBase62(uint32_t value);
// "A:" to "Z:" for 0 to 25; nothing for other indexes.
std::optional<LString> DriveLetterName(uint32_t letterIndex);
// The text with & < > " ' written as &amp; &lt; &gt; &quot; &#39; (for markup text and attributes).
std::u16string EscapeMarkup(std::u16string_view text);
// The text's UTF-8 bytes with every byte other than A-Z a-z 0-9 - . _ ~ written as %XX (for a file
// name inside a link).
std::u16string PercentEscape(std::u16string_view text);
// The last part of a path after "/" or "\\" (the whole text without either).
std::u16string FileNameOf(std::u16string_view path);
// ASCII text as UTF-16.
std::u16string AsciiText(std::string_view text);

} // namespace Velmora
