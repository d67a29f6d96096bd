// A time interval as text, to a number of significant digits: "1 hr 15 min", "50 min", "10 hr".
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include <cstdint>

namespace Velmora {

// Writes `milliseconds` as its non-zero fields "N hr", "N min" and "N sec", one blank apart, into
// `buffer` (of `size` units, always terminated, cut when too small). The digits are counted over the
// hours, two-digit minutes and two-digit seconds from the first that is not 0; `digits` of them are
// kept (1 to 6; 0 and less read as 1, more as 6) and the rest become 0. Answers the units written
// without the terminator; 0 for no buffer.
RLQSHELL_API int StrFromTimeIntervalW(char16_t* buffer, uint32_t size, uint32_t milliseconds, int digits);

} // namespace Velmora
