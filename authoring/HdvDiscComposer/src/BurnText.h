// Text helpers of the disc writers: playlist clock values, base-62 numbers, drive names.
#pragma once

#include "HdvDiscComposer/HdvDiscComposerExport.h"

#include "CoreKit/LString.h"

#include <cstdint>
#include <optional>

namespace Velmora {

// h:mm:ss.fff, mm:ss.fff, s.fff or 0.fff by the largest part that is not 0.
HDVDISCCOMPOSER_API LString FormatPlayTime(uint64_t milliseconds);
// Digits 0-9, A-Z, a-z, most significant first; 0 gives "0".
HDVDISCCOMPOSER_API LString ToBase62(uint32_t value);
// "A:" to "Z:" for 0 to 25; nothing for other indexes.
HDVDISCCOMPOSER_API std::optional<LString> DriveLetterName(uint32_t letterIndex);

} // namespace Velmora
