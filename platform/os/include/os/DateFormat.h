// The user's display forms of a date and of a time of day, as Win32's GetDateFormatW and
// GetTimeFormatW give them for LOCALE_USER_DEFAULT with no flags and no picture.
#pragma once

#include "os/OsExport.h"
#include "os/SystemTime.h"

namespace Velmora::Os {

// The short date of `time` in the process's default locale (ICU's short date style, a two-digit year
// widened to four digits as the Windows short date shows it). Only the year, month and day are read.
// With `units` 0 answers the size the text needs, its terminating NUL included, and writes nothing;
// otherwise writes the text and its NUL into `buffer` and answers the units written. Answers 0 when
// the date is not a real one (year 1..30827) or the buffer is too small.
OS_API int GetDateFormat(const SystemTime& time, char16_t* buffer, int units);

// The time of day of `time` with seconds in the process's default locale (ICU's medium time style; the
// narrow no-break space that ICU puts before a day-period marker becomes a blank). Only the hour,
// minute and second are read. Buffer rules and results as GetDateFormat; 0 when the time is not real.
OS_API int GetTimeFormat(const SystemTime& time, char16_t* buffer, int units);

// Win32's flag of GetTimeFormatW that leaves the seconds out.
inline constexpr unsigned TIME_NOSECONDS = 0x2;
// As above with Win32's flags; TIME_NOSECONDS gives the time without seconds (ICU's short time
// style). Other flags are ignored.
OS_API int GetTimeFormat(const SystemTime& time, unsigned flags, char16_t* buffer, int units);

} // namespace Velmora::Os
