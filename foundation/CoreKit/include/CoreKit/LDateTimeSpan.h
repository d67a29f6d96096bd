// LDateTimeSpan: the signed distance between two LDateTime values, in days and parts of a day.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

class LDateTime;

// A span of days with a status (valid, invalid, null). A span whose magnitude exceeds 3615897 days is
// invalid. Every constructor allocates a private record and throws OutOfMemoryException
// ("LDateTimeSpan::LDateTimeSpan") when it cannot. Not shared between threads without a lock.
class COREKIT_API LDateTimeSpan {
public:
    LDateTimeSpan();
    // The other's span; valid unless beyond the limit (the status is not copied).
    LDateTimeSpan(const LDateTimeSpan& other);
    // days + hours/24 + minutes/1440 + seconds/86400; valid unless beyond the limit.
    LDateTimeSpan(int days, int hours, int minutes, int seconds);
    ~LDateTimeSpan();

    // Copies the span; the status becomes invalid beyond the limit and is otherwise kept as it was.
    LDateTimeSpan& operator=(const LDateTimeSpan& other);

    // As the four-number constructor, in place.
    void SetDateTimeSpan(int days, int hours, int minutes, int seconds);

    // The span truncated toward zero.
    int GetDays() const;
    // The span rounded to the nearest second (half a second away from zero), then truncated toward
    // zero in days, hours, minutes or seconds. A total beyond the range of int is clamped to it.
    int GetTotalDays() const;
    int GetTotalHours() const;
    int GetTotalMinutes() const;
    int GetTotalSeconds() const;
    // Total hours modulo 24, total minutes and total seconds modulo 60; negative for a negative span.
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;

    // Null when either side is null, else invalid (span 0) when either side is invalid, else the sum
    // or difference, invalid beyond the limit.
    LDateTimeSpan operator+(const LDateTimeSpan& other) const;
    LDateTimeSpan operator-(const LDateTimeSpan& other) const;
    LDateTimeSpan& operator+=(const LDateTimeSpan& other);
    LDateTimeSpan& operator-=(const LDateTimeSpan& other);

    // Our own addition for tests: the status (0 valid, 1 invalid, 2 null).
    int GetStatus() const;

private:
    friend class LDateTime;
    struct Record;

    // A span of `days` with the status the limit gives it.
    explicit LDateTimeSpan(double days);
    LDateTimeSpan Combine(const LDateTimeSpan& other, double sign) const;
    int TotalIn(double unitsPerDay) const;
    double Days() const;

    Record* record_;
};

} // namespace Velmora
