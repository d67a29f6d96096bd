// LDateTimeSpan: spans of days with the OLE limits, rounding and status propagation.
#include "CoreKit/LDateTimeSpan.h"

#include "CoreKit/Exceptions.h"

#include <cmath>
#include <limits>
#include <new>

namespace Velmora {

namespace {

// Holds a length of time as a signed double of days, with a status in a heap record that each
// object owns. The constructors and SetDateTimeSpan derive the status from the size of the span,
// and sums and differences go through Combine, which also carries over the status of both
// operands. The whole-unit getters round by half a second and then truncate, so that binary
// fractions do not lose a unit.
enum Status { kValid = 0, kInvalid = 1, kNull = 2 };

// The limit itself is still valid, in either direction; only a greater magnitude makes a span
// kInvalid.
constexpr double kLimitDays = 3615897.0;
// Half a second as a part of a day: 86400 seconds times two is 172800.
constexpr double kHalfSecond = 1.0 / 172800.0;

int StatusFor(double days) {
    return std::fabs(days) > kLimitDays ? kInvalid : kValid;
}

// Truncation toward zero, clamped to int where the value does not fit (the conversion is undefined there).
int TruncateToInt(double value) {
    // The bound lies one below the minimum because a value such as -2147483648.5 still truncates
    // into range. The negated test also catches NaN, which fails every comparison and ends up as
    // the minimum.
    if (!(value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0)) {
        return std::numeric_limits<int>::min();
    }
    if (!(value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

} // namespace

struct LDateTimeSpan::Record {
    double span;
    int status;
};

LDateTimeSpan::LDateTimeSpan(double days) : record_(new (std::nothrow) Record{days, StatusFor(days)}) {
    if (record_ == nullptr) {
        throw OutOfMemoryException("LDateTimeSpan::LDateTimeSpan");
    }
}

LDateTimeSpan::LDateTimeSpan() : LDateTimeSpan(0.0) {}

LDateTimeSpan::LDateTimeSpan(const LDateTimeSpan& other) : LDateTimeSpan(other.record_->span) {}

LDateTimeSpan::LDateTimeSpan(int days, int hours, int minutes, int seconds) : LDateTimeSpan(0.0) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

LDateTimeSpan::~LDateTimeSpan() {
    delete record_;
}

LDateTimeSpan& LDateTimeSpan::operator=(const LDateTimeSpan& other) {
    record_->span = other.record_->span;
    if (StatusFor(record_->span) == kInvalid) {
        record_->status = kInvalid;
    }
    return *this;
}

// Fields need not be in their usual range and may be negative: 0 days and 36 hours give 1.5.
void LDateTimeSpan::SetDateTimeSpan(int days, int hours, int minutes, int seconds) {
    record_->span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    record_->status = StatusFor(record_->span);
}

// Truncates without the half-second rounding, so 0.999999 gives 0 here but 1 from GetTotalDays.
int LDateTimeSpan::GetDays() const {
    return TruncateToInt(record_->span);
}

// Rounding is done in days, away from zero, before the scaling, so it is half a second for every
// unit. A span of 1.5 days gives 36 hours and -1.5 gives -36.
int LDateTimeSpan::TotalIn(double unitsPerDay) const {
    const double rounded = record_->span + (record_->span < 0 ? -kHalfSecond : kHalfSecond);
    return TruncateToInt(std::trunc(rounded * unitsPerDay));
}

int LDateTimeSpan::GetTotalDays() const {
    return TotalIn(1.0);
}

int LDateTimeSpan::GetTotalHours() const {
    return TotalIn(24.0);
}

int LDateTimeSpan::GetTotalMinutes() const {
    return TotalIn(1440.0);
}

int LDateTimeSpan::GetTotalSeconds() const {
    return TotalIn(86400.0);
}

// The remainder keeps the sign of the span: -1.5 days is -36 hours in total and -12 here.
int LDateTimeSpan::GetHours() const {
    return GetTotalHours() % 24;
}

int LDateTimeSpan::GetMinutes() const {
    return GetTotalMinutes() % 60;
}

int LDateTimeSpan::GetSeconds() const {
    return GetTotalSeconds() % 60;
}

LDateTimeSpan LDateTimeSpan::Combine(const LDateTimeSpan& other, double sign) const {
    LDateTimeSpan result(record_->span + sign * other.record_->span);
    // Null wins over invalid and keeps the computed number, while invalid resets it to 0.0. With
    // two valid operands the constructor has already judged the sum, so one beyond the limit is
    // kInvalid.
    if (record_->status == kNull || other.record_->status == kNull) {
        result.record_->status = kNull;
    } else if (record_->status == kInvalid || other.record_->status == kInvalid) {
        result.record_->span = 0.0;
        result.record_->status = kInvalid;
    }
    return result;
}

LDateTimeSpan LDateTimeSpan::operator+(const LDateTimeSpan& other) const {
    return Combine(other, 1.0);
}

LDateTimeSpan LDateTimeSpan::operator-(const LDateTimeSpan& other) const {
    return Combine(other, -1.0);
}

LDateTimeSpan& LDateTimeSpan::operator+=(const LDateTimeSpan& other) {
    const LDateTimeSpan result = Combine(other, 1.0);
    *record_ = *result.record_;
    return *this;
}

LDateTimeSpan& LDateTimeSpan::operator-=(const LDateTimeSpan& other) {
    const LDateTimeSpan result = Combine(other, -1.0);
    *record_ = *result.record_;
    return *this;
}

double LDateTimeSpan::Days() const {
    return record_->span;
}

int LDateTimeSpan::GetStatus() const {
    return record_->status;
}

} // namespace Velmora
