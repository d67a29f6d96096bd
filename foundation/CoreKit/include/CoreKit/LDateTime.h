// LDateTime: a local calendar date and time held as an OLE Automation date with a status.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LDateTimeSpan.h"
#include "os/SystemTime.h"

#include <cstdint>

namespace Velmora {

class LString;

// A local date and time: an OLE Automation date (days since 1899-12-30 00:00, the fraction the time of
// day; before that day a negative day number with the time subtracted) and a status (0 valid, 1
// invalid after a failed conversion, 2 null). The date 0.0 is the null date: IsValid is false exactly
// then, whatever the status. Conversions never throw: they report through the status, -1 fields and
// boolean results. Every constructor allocates a private record and throws OutOfMemoryException
// ("LDateTime::LDateTime") when it cannot. Not shared between threads without the caller's lock.
class COREKIT_API LDateTime {
public:
    // The null date, built by the default constructor when CoreKit is loaded; only read afterwards.
    static const LDateTime m_nullDateTime;
    // "%04d/%02d/%02d %02d:%02d:%02d": year, month, day, hour, minute, second, as project files store times.
    static const char16_t* const PROJECT_FORMAT_STRING;

    LDateTime();
    // The other's date with status valid (the status is not copied).
    LDateTime(const LDateTime& other);
    LDateTime(const double& date);
    // The file time's calendar fields taken as they are (no UTC to local conversion); status invalid
    // and date 0.0 when a conversion fails.
    LDateTime(const Os::FileTime& fileTime);
    LDateTime(const Os::SystemTime& systemTime);
    LDateTime(int year, int month, int day, int hour, int minute, int second);
    // Text in PROJECT_FORMAT_STRING form or as "%04d-%02d-%02dT%02d:%02d:%02d" (read as swscanf reads).
    // An impossible calendar date gives status invalid. Text that yields fewer than six numbers in
    // both forms throws OutOfMemoryException ("Velmora::LDateTime::LDateTime"), which callers catch.
    LDateTime(const LString& text);
    // A C time value: seconds since 1970-01-01 00:00 UTC, shown in the local time zone.
    LDateTime(const int64_t& seconds);
    ~LDateTime();

    // Copies the date; the status becomes valid.
    LDateTime& operator=(const LDateTime& other);

    bool IsValid() const;
    bool GetDate(double& date) const;
    // False when the status is not valid or the date has no calendar form.
    bool GetSystemTime(Os::SystemTime& systemTime) const;
    // The file time of the calendar fields (no local to UTC conversion); false when there is none.
    bool GetFileTime(Os::FileTime& fileTime) const;

    // The fields of the date rounded to the second; -1 when the status is not valid or the date has
    // no calendar form. GetDayOfWeek is 1 for Sunday to 7 for Saturday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;

    // That day at 00:00:00; true when the status is then valid.
    bool SetDate(int year, int month, int day);
    // The current day (each field -1 when unavailable) at the given time; true when then valid.
    bool SetTime(int hour, int minute, int second);
    // On failure (not a real moment in the years 100..9999) the status becomes invalid and the date
    // keeps its previous value. True when the status is then valid.
    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
    bool SetDateTime(const double& date);
    // As the constructors, but a failed conversion keeps the previous date (status invalid).
    // True when the status is then valid.
    bool SetDateTime(const Os::FileTime& fileTime);
    bool SetDateTime(const Os::SystemTime& systemTime);
    // C time through the local time zone; invalid before 1970 or after the year 3000 (UTC).
    bool SetDateTime(const int64_t& seconds);

    // False when the statuses differ; when both are not valid, true only if both are null; otherwise
    // the dates are compared.
    bool operator==(const LDateTime& other) const;
    // These compare the dates alone.
    bool operator!=(const LDateTime& other) const;
    bool operator<(const LDateTime& other) const;
    bool operator>(const LDateTime& other) const;
    bool operator<=(const LDateTime& other) const;
    bool operator>=(const LDateTime& other) const;

    // Calendar arithmetic on the dates made linear across 1899-12-30. The results of + and - are
    // valid; += and -= keep the status.
    LDateTime operator+(const LDateTimeSpan& span) const;
    LDateTime operator-(const LDateTimeSpan& span) const;
    LDateTime& operator+=(const LDateTimeSpan& span);
    LDateTime& operator-=(const LDateTimeSpan& span);
    // The signed distance; invalid beyond 3615897 days.
    LDateTimeSpan operator-(const LDateTime& other) const;

    // The user's short date, a blank and the time with seconds, in the default locale. Empty when the
    // status is not valid or the date has no calendar form the locale functions accept.
    void ToString(LString& text) const;
    // PROJECT_FORMAT_STRING with the six fields (each -1 when unavailable).
    void ToStringForProjectFile(LString& text) const;

    // Our own addition for tests: the status (0 valid, 1 invalid, 2 null).
    int GetStatus() const;

private:
    struct Record;

    void Allocate(double date);
    // Stores the OLE date of `systemTime` (status valid) or marks the status invalid.
    bool StoreSystemTime(const Os::SystemTime& systemTime);
    int Field(uint16_t Os::SystemTime::*field) const;
    double Linear() const;

    Record* record_;
};

} // namespace Velmora
