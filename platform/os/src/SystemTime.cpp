// Calendar conversions between SystemTime, FileTime, OLE Automation dates and C time values.
#include "os/SystemTime.h"

#include "CivilDays.h"

#include <cmath>
#include <ctime>

namespace Velmora::Os {

namespace {

using Detail::CivilDate;

constexpr int64_t kOleEpochUnixDays = -25569;   // 1899-12-30 counted from 1970-01-01
constexpr int64_t kFileEpochUnixDays = -134774; // 1601-01-01 counted from 1970-01-01
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kMillisecondsPerDay = kSecondsPerDay * 1000;
constexpr int64_t kLastCTime = 32535215999; // 3000-12-31 23:59:59 UTC, the run time's limit

void FillFields(int64_t unixDays, int64_t secondOfDay, int milliseconds, SystemTime& time) {
    const CivilDate date = Detail::CivilFromDays(unixDays);
    time.wYear = static_cast<uint16_t>(date.year);
    time.wMonth = static_cast<uint16_t>(date.month);
    time.wDay = static_cast<uint16_t>(date.day);
    time.wDayOfWeek = static_cast<uint16_t>(Detail::DayOfWeekFromDays(unixDays));
    time.wHour = static_cast<uint16_t>(secondOfDay / 3600);
    time.wMinute = static_cast<uint16_t>(secondOfDay / 60 % 60);
    time.wSecond = static_cast<uint16_t>(secondOfDay % 60);
    time.wMilliseconds = static_cast<uint16_t>(milliseconds);
}

bool IsRealMoment(const SystemTime& time) {
    return Detail::IsRealDate(time.wYear, time.wMonth, time.wDay) &&
           Detail::IsRealTimeOfDay(time.wHour, time.wMinute, time.wSecond);
}

} // namespace

bool SystemTimeToVariantTime(const SystemTime& time, double& date) {
    if (time.wYear < 100 || time.wYear > 9999 || !IsRealMoment(time)) {
        return false;
    }
    const int64_t day = Detail::DaysFromCivil(time.wYear, time.wMonth, time.wDay) - kOleEpochUnixDays;
    const double fraction = static_cast<double>(time.wHour * 3600 + time.wMinute * 60 + time.wSecond) /
                            static_cast<double>(kSecondsPerDay);
    // Before the epoch the day number is negative and the time of day counts away from zero.
    date = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
    return true;
}

bool VariantTimeToSystemTime(double date, SystemTime& time) {
    // Wider than years 100..9999 so that rounding at either end is decided by the year check below.
    if (!(date > -657436.0 && date < 2958467.0)) {
        return false;
    }
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    int64_t day = static_cast<int64_t>(whole);
    int64_t secondOfDay =
        static_cast<int64_t>(std::floor(fraction * static_cast<double>(kSecondsPerDay) + 0.5));
    if (secondOfDay >= kSecondsPerDay) {
        // The calendar day of an OLE date is its whole part for either sign, so the next day is +1.
        ++day;
        secondOfDay -= kSecondsPerDay;
    }
    const int64_t unixDays = day + kOleEpochUnixDays;
    const CivilDate civil = Detail::CivilFromDays(unixDays);
    if (civil.year < 100 || civil.year > 9999) {
        return false;
    }
    FillFields(unixDays, secondOfDay, 0, time);
    return true;
}

bool FileTimeToSystemTime(const FileTime& fileTime, SystemTime& time) {
    const uint64_t ticks = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    if (ticks > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    const int64_t milliseconds = static_cast<int64_t>(ticks) / kTicksPerMillisecond;
    const int64_t days = milliseconds / kMillisecondsPerDay;
    const int64_t millisecondOfDay = milliseconds % kMillisecondsPerDay;
    FillFields(days + kFileEpochUnixDays, millisecondOfDay / 1000, static_cast<int>(millisecondOfDay % 1000),
               time);
    return true;
}

bool SystemTimeToFileTime(const SystemTime& time, FileTime& fileTime) {
    if (time.wYear < 1601 || time.wYear > 30827 || !IsRealMoment(time) || time.wMilliseconds > 999) {
        return false;
    }
    const int64_t days = Detail::DaysFromCivil(time.wYear, time.wMonth, time.wDay) - kFileEpochUnixDays;
    const int64_t seconds = days * kSecondsPerDay + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    const uint64_t ticks =
        static_cast<uint64_t>((seconds * 1000 + time.wMilliseconds) * kTicksPerMillisecond);
    fileTime.dwLowDateTime = static_cast<uint32_t>(ticks);
    fileTime.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    return true;
}

bool LocalTimeFromCTime(int64_t seconds, SystemTime& time) {
    if (seconds < 0 || seconds > kLastCTime) {
        return false;
    }
    const time_t value = static_cast<time_t>(seconds);
    struct tm local {};
    if (localtime_r(&value, &local) == nullptr) {
        return false;
    }
    time.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    time.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    time.wDay = static_cast<uint16_t>(local.tm_mday);
    time.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    time.wHour = static_cast<uint16_t>(local.tm_hour);
    time.wMinute = static_cast<uint16_t>(local.tm_min);
    // A leap second (tm_sec 60) is kept as Windows would never show it: the last second of the minute.
    time.wSecond = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    time.wMilliseconds = 0;
    return true;
}

} // namespace Velmora::Os
