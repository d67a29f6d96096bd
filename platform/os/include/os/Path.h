// Native path conversion: the suite's UTF-16 paths to the UTF-8 bytes of the file system and back.
#pragma once

#include "os/OsExport.h"

#include <string>
#include <string_view>

namespace Velmora::Os {

// UTF-16 path to file-system bytes. A lone surrogate U+DC80..U+DCFF stands for the raw byte 0x80..0xFF
// that it escapes, so names that are not UTF-8 survive a round trip; other lone surrogates are written
// as their three-byte form.
OS_API std::string ToNativePath(std::u16string_view path);

// File-system bytes to a UTF-16 path. Each byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC00 plus that byte.
OS_API std::u16string FromNativePath(std::string_view path);

} // namespace Velmora::Os
