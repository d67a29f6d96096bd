// The user's short date and time-of-day texts through ICU's date formats in the default locale.
#include "os/DateFormat.h"

#include "CivilDays.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <memory>
#include <string>

namespace Velmora::Os {

namespace {

struct FormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using FormatHandle = std::unique_ptr<UDateFormat, FormatCloser>;

struct CalendarCloser {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};

const UChar kUtc[] = u"UTC";

// Windows shows short dates with the full year; ICU's short styles often use two digits ("yy").
std::u16string WidenTwoDigitYears(const std::u16string& pattern) {
    std::u16string widened;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        const char16_t unit = pattern[i];
        if (unit == u'\'') {
            quoted = !quoted;
        }
        size_t run = 1;
        while (!quoted && unit == u'y' && i + run < pattern.size() && pattern[i + run] == u'y') {
            ++run;
        }
        widened.append(!quoted && unit == u'y' && run == 2 ? 4 : run, unit);
        i += run;
    }
    return widened;
}

// A formatter in UTC (the fields are already local) over a proleptic Gregorian calendar, so that
// dates before 1582 are not shown in the Julian calendar.
FormatHandle OpenFormat(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle) {
    UErrorCode status = U_ZERO_ERROR;
    FormatHandle format(udat_open(timeStyle, dateStyle, uloc_getDefault(), kUtc, -1, nullptr, -1, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    std::unique_ptr<UCalendar, CalendarCloser> calendar(
        ucal_open(kUtc, -1, uloc_getDefault(), UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucal_setGregorianChange(calendar.get(), -8.64e15, &status);
    udat_setCalendar(format.get(), calendar.get());
    return U_FAILURE(status) ? nullptr : std::move(format);
}

bool WidenYearOf(UDateFormat* format) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_toPattern(format, false, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return false;
    }
    std::u16string pattern(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    udat_toPattern(format, false, pattern.data(), length, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return false;
    }
    const std::u16string widened = WidenTwoDigitYears(pattern);
    udat_applyPattern(format, false, widened.data(), static_cast<int32_t>(widened.size()));
    return true;
}

bool FormatMoment(UDateFormat* format, UDate when, std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_format(format, when, nullptr, 0, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return false;
    }
    text.assign(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    udat_format(format, when, text.data(), length, nullptr, &status);
    return !U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

// Win32's two-call protocol: measure with no buffer, then write the text and its NUL.
int CopyOut(const std::u16string& text, char16_t* buffer, int units) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (units == 0) {
        return needed;
    }
    if (buffer == nullptr || units < needed) {
        return 0;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = u'\0';
    return needed;
}

} // namespace

int GetDateFormat(const SystemTime& time, char16_t* buffer, int units) {
    if (time.wYear < 1 || time.wYear > 30827 || !Detail::IsRealDate(time.wYear, time.wMonth, time.wDay)) {
        return 0;
    }
    FormatHandle format = OpenFormat(UDAT_NONE, UDAT_SHORT);
    if (!format || !WidenYearOf(format.get())) {
        return 0;
    }
    const int64_t days = Detail::DaysFromCivil(time.wYear, time.wMonth, time.wDay);
    std::u16string text;
    if (!FormatMoment(format.get(), static_cast<UDate>(days) * 86400000.0, text)) {
        return 0;
    }
    return CopyOut(text, buffer, units);
}

int GetTimeFormat(const SystemTime& time, char16_t* buffer, int units) {
    return GetTimeFormat(time, 0, buffer, units);
}

int GetTimeFormat(const SystemTime& time, unsigned flags, char16_t* buffer, int units) {
    if (!Detail::IsRealTimeOfDay(time.wHour, time.wMinute, time.wSecond)) {
        return 0;
    }
    FormatHandle format = OpenFormat((flags & TIME_NOSECONDS) != 0 ? UDAT_SHORT : UDAT_MEDIUM, UDAT_NONE);
    if (!format) {
        return 0;
    }
    const int seconds = time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    std::u16string text;
    if (!FormatMoment(format.get(), static_cast<UDate>(seconds) * 1000.0, text)) {
        return 0;
    }
    for (char16_t& unit : text) {
        if (unit == u'\u202F') {
            unit = u' ';
        }
    }
    return CopyOut(text, buffer, units);
}

} // namespace Velmora::Os
