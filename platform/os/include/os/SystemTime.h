// Calendar records and conversions with Win32's rules: SystemTime, FileTime, OLE Automation dates and
// the local broken-down form of a C time value.
#pragma once

#include "os/OsExport.h"

#include <cstdint>

namespace Velmora::Os {

// A calendar date and time with the field layout of Win32's SYSTEMTIME. wDayOfWeek is 0 for Sunday.
struct SystemTime {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};
static_assert(sizeof(SystemTime) == 16, "SystemTime keeps the Win32 record size");

// A count of 100-nanosecond intervals since 1601-01-01 00:00, split as Win32's FILETIME.
struct FileTime {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};
static_assert(sizeof(FileTime) == 8, "FileTime keeps the Win32 record size");

// The OLE Automation date of `time`: whole days since 1899-12-30, the fraction the time of day; a day
// before 1899-12-30 is negative with the time of day subtracted (-1.25 is 1899-12-29 06:00).
// wDayOfWeek and wMilliseconds are ignored (OLE dates hold whole seconds). Fails, leaving `date`
// unchanged, unless the year is 100..9999 and month, day, hour, minute and second name a real moment.
OS_API bool SystemTimeToVariantTime(const SystemTime& time, double& date);

// The calendar fields of the OLE date `date`, rounded to the nearest second (milliseconds 0), with
// the day of the week. Fails, leaving `time` unchanged, when the date is not a number or the rounded
// moment lies outside the years 100..9999.
OS_API bool VariantTimeToSystemTime(double date, SystemTime& time);

// The calendar fields of a file time, milliseconds truncated. Fails, leaving `time` unchanged, when
// the count has its top bit set. No conversion between UTC and local time.
OS_API bool FileTimeToSystemTime(const FileTime& fileTime, SystemTime& time);

// The file time of `time` (wDayOfWeek ignored). Fails, leaving `fileTime` unchanged, unless the year
// is 1601..30827 and the other fields name a real moment (milliseconds 0..999).
OS_API bool SystemTimeToFileTime(const SystemTime& time, FileTime& fileTime);

// The local broken-down time (localtime_r, the process's time zone) of a C time value, seconds since
// 1970-01-01 00:00 UTC, milliseconds 0. As the Windows run time's _localtime64, values before 1970 or
// after 3000-12-31 23:59:59 UTC yield nothing: the function then fails, leaving `time` unchanged.
OS_API bool LocalTimeFromCTime(int64_t seconds, SystemTime& time);

} // namespace Velmora::Os
