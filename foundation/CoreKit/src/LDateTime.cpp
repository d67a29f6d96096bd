// LDateTime: OLE Automation dates with a status, their calendar conversions, text forms and arithmetic.
#include "CoreKit/LDateTime.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "TextScan.h"
#include "os/DateFormat.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace Velmora {

namespace {

// Keeps a moment as an OLE Automation date, a double counting days from 1899-12-30, with a status
// beside it in a heap record that each object owns. Setting from calendar fields, system time,
// file time or C seconds leads to StoreSystemTime, which changes the date only when the conversion
// works. The field getters and text forms go back through GetSystemTime and so notice a failed
// status, while the ordering operators read the stored number alone. Spans are added and
// subtracted on a linear scale, because OLE dates are not linear below zero.
enum Status { kValid = 0, kInvalid = 1, kNull = 2 };

const char16_t kIsoFormat[] = u"%04d-%02d-%02dT%02d:%02d:%02d";

// Win32 fields are 16-bit; a number that does not fit is refused rather than cut to another date.
bool ToWord(int value, uint16_t& word) {
    // The -1 that the getters give for an unreadable date is refused here too; a plain cast would
    // turn it into 65535.
    if (value < 0 || value > std::numeric_limits<uint16_t>::max()) {
        return false;
    }
    word = static_cast<uint16_t>(value);
    return true;
}

bool MakeSystemTime(int year, int month, int day, int hour, int minute, int second, Os::SystemTime& time) {
    time = Os::SystemTime{};
    return ToWord(year, time.wYear) && ToWord(month, time.wMonth) && ToWord(day, time.wDay) &&
           ToWord(hour, time.wHour) && ToWord(minute, time.wMinute) && ToWord(second, time.wSecond);
}

// OLE dates run backwards in their fraction below zero; these make them a straight line and back.
double ToLinear(double date) {
    if (date >= 0) {
        return date;
    }
    // For -1.25, which is 06:00 on 1899-12-29, the ceiling is -1 and the result is -0.75, three
    // quarters of a day before the zero point.
    const double ceiling = std::ceil(date);
    return ceiling - (date - ceiling);
}

double FromLinear(double linear) {
    if (linear >= 0) {
        return linear;
    }
    // The way back: -0.75 has the floor -1 and gives -1 + (-1 + 0.75) = -1.25.
    const double floor = std::floor(linear);
    return floor + (floor - linear);
}

// Win32's two calls: measure the text, then write it into a buffer of that size.
std::u16string LocaleText(int (*format)(const Os::SystemTime&, char16_t*, int), const Os::SystemTime& time) {
    const int needed = format(time, nullptr, 0);
    if (needed <= 0) {
        return std::u16string();
    }
    std::vector<char16_t> buffer(static_cast<size_t>(needed));
    const int written = format(time, buffer.data(), needed);
    // The count returned includes the closing null, which the string must not carry.
    return written > 0 ? std::u16string(buffer.data(), static_cast<size_t>(written - 1)) : std::u16string();
}

} // namespace

struct LDateTime::Record {
    double date;
    int status;
};

const char16_t* const LDateTime::PROJECT_FORMAT_STRING = u"%04d/%02d/%02d %02d:%02d:%02d";
// Its date is 0.0, so IsValid answers false for it although GetStatus gives kValid; the two ask
// different questions.
const LDateTime LDateTime::m_nullDateTime;

void LDateTime::Allocate(double date) {
    record_ = new (std::nothrow) Record{date, kValid};
    if (record_ == nullptr) {
        throw OutOfMemoryException("LDateTime::LDateTime");
    }
}

LDateTime::LDateTime() : record_(nullptr) {
    Allocate(0.0);
}

LDateTime::LDateTime(const LDateTime& other) : record_(nullptr) {
    Allocate(other.record_->date);
}

LDateTime::LDateTime(const double& date) : record_(nullptr) {
    Allocate(date);
}

// The record has to exist before the setter writes to it. A failed conversion does not throw: the
// object keeps 0.0 with the status kInvalid.
LDateTime::LDateTime(const Os::FileTime& fileTime) : record_(nullptr) {
    Allocate(0.0);
    SetDateTime(fileTime);
}

LDateTime::LDateTime(const Os::SystemTime& systemTime) : record_(nullptr) {
    Allocate(0.0);
    SetDateTime(systemTime);
}

LDateTime::LDateTime(int year, int month, int day, int hour, int minute, int second) : record_(nullptr) {
    Allocate(0.0);
    SetDateTime(year, month, day, hour, minute, second);
}

LDateTime::LDateTime(const LString& text) : record_(nullptr) {
    int fields[6] = {};
    // Scanning comes before Allocate, since a constructor that throws gets no destructor call to
    // free the record. Text such as 2024/03/05 06:07:08 or 2024-03-05T06:07:08 is read; fields
    // that scan but cannot be converted leave kInvalid instead of throwing.
    if (Detail::ScanIntegers(text.Text(), PROJECT_FORMAT_STRING, fields) != 6 &&
        Detail::ScanIntegers(text.Text(), kIsoFormat, fields) != 6) {
        // Callers catch this class and message for time text they cannot read.
        throw OutOfMemoryException("Velmora::LDateTime::LDateTime");
    }
    Allocate(0.0);
    SetDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

LDateTime::LDateTime(const int64_t& seconds) : record_(nullptr) {
    Allocate(0.0);
    SetDateTime(seconds);
}

LDateTime::~LDateTime() {
    delete record_;
}

// Writes into the existing record and never shares the source's, so each object goes on owning the
// one its destructor deletes.
LDateTime& LDateTime::operator=(const LDateTime& other) {
    record_->date = other.record_->date;
    record_->status = kValid;
    return *this;
}

bool LDateTime::IsValid() const {
    // The null date's value, 0.0, compared directly so the answer never depends on the order in
    // which static objects are built.
    return record_->date != 0.0;
}

// Succeeds whatever the status, so a caller that cares must ask GetStatus as well.
bool LDateTime::GetDate(double& date) const {
    date = record_->date;
    return true;
}

bool LDateTime::GetSystemTime(Os::SystemTime& systemTime) const {
    return record_->status == kValid && Os::VariantTimeToSystemTime(record_->date, systemTime);
}

bool LDateTime::GetFileTime(Os::FileTime& fileTime) const {
    Os::SystemTime systemTime{};
    if (!GetSystemTime(systemTime)) {
        // The all-zero record, which the file time conversion refuses.
        systemTime = Os::SystemTime{};
    }
    return Os::SystemTimeToFileTime(systemTime, fileTime);
}

// The member pointer picks which field to hand out. The fields are unsigned, so -1 cannot be
// mistaken for a real value.
int LDateTime::Field(uint16_t Os::SystemTime::*field) const {
    Os::SystemTime systemTime{};
    return GetSystemTime(systemTime) ? systemTime.*field : -1;
}

int LDateTime::GetYear() const {
    return Field(&Os::SystemTime::wYear);
}

int LDateTime::GetMonth() const {
    return Field(&Os::SystemTime::wMonth);
}

int LDateTime::GetDay() const {
    return Field(&Os::SystemTime::wDay);
}

int LDateTime::GetHour() const {
    return Field(&Os::SystemTime::wHour);
}

int LDateTime::GetMinute() const {
    return Field(&Os::SystemTime::wMinute);
}

int LDateTime::GetSecond() const {
    return Field(&Os::SystemTime::wSecond);
}

int LDateTime::GetDayOfWeek() const {
    const int dayOfWeek = Field(&Os::SystemTime::wDayOfWeek);
    // Win32 counts the days from 0 for Sunday; here Sunday is 1 and Saturday 7, and -1 stays the
    // failure value.
    return dayOfWeek < 0 ? -1 : dayOfWeek + 1;
}

bool LDateTime::SetDate(int year, int month, int day) {
    return SetDateTime(year, month, day, 0, 0, 0);
}

// Keeps the calendar day by reading it back first. If the date is unreadable the getters give -1,
// MakeSystemTime refuses that, and the status becomes kInvalid.
bool LDateTime::SetTime(int hour, int minute, int second) {
    return SetDateTime(GetYear(), GetMonth(), GetDay(), hour, minute, second);
}

// On failure only the status changes. The earlier date stays in the record, where GetDate, the
// ordering operators and the arithmetic still see it.
bool LDateTime::StoreSystemTime(const Os::SystemTime& systemTime) {
    double date = 0.0;
    if (!Os::SystemTimeToVariantTime(systemTime, date)) {
        record_->status = kInvalid;
        return false;
    }
    record_->date = date;
    record_->status = kValid;
    return true;
}

bool LDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    Os::SystemTime systemTime{};
    if (!MakeSystemTime(year, month, day, hour, minute, second, systemTime)) {
        record_->status = kInvalid;
        return false;
    }
    return StoreSystemTime(systemTime);
}

// Takes the number without a range check; one that the platform cannot convert shows only later,
// when GetSystemTime fails.
bool LDateTime::SetDateTime(const double& date) {
    record_->date = date;
    record_->status = kValid;
    return true;
}

bool LDateTime::SetDateTime(const Os::FileTime& fileTime) {
    Os::SystemTime systemTime{};
    if (!Os::FileTimeToSystemTime(fileTime, systemTime)) {
        record_->status = kInvalid;
        return false;
    }
    return StoreSystemTime(systemTime);
}

bool LDateTime::SetDateTime(const Os::SystemTime& systemTime) {
    return StoreSystemTime(systemTime);
}

bool LDateTime::SetDateTime(const int64_t& seconds) {
    Os::SystemTime systemTime{};
    if (!Os::LocalTimeFromCTime(seconds, systemTime)) {
        record_->status = kInvalid;
        return false;
    }
    return StoreSystemTime(systemTime);
}

// Two invalid dates are never equal, not even a date to itself, while two null ones are equal
// whatever their numbers.
bool LDateTime::operator==(const LDateTime& other) const {
    if (record_->status != other.record_->status) {
        return false;
    }
    if (record_->status != kValid) {
        return record_->status == kNull;
    }
    return record_->date == other.record_->date;
}

bool LDateTime::operator!=(const LDateTime& other) const {
    return record_->date != other.record_->date;
}

bool LDateTime::operator<(const LDateTime& other) const {
    return record_->date < other.record_->date;
}

bool LDateTime::operator>(const LDateTime& other) const {
    return record_->date > other.record_->date;
}

bool LDateTime::operator<=(const LDateTime& other) const {
    return record_->date <= other.record_->date;
}

bool LDateTime::operator>=(const LDateTime& other) const {
    return record_->date >= other.record_->date;
}

double LDateTime::Linear() const {
    return ToLinear(record_->date);
}

// Adding half a day to -1.25 (06:00 on 1899-12-29) goes through -0.75 + 0.5 = -0.25 and back to
// -1.75, 18:00 on the same day. A plain sum would give -0.75, which is 18:00 on the next day.
LDateTime LDateTime::operator+(const LDateTimeSpan& span) const {
    return LDateTime(FromLinear(Linear() + span.Days()));
}

LDateTime LDateTime::operator-(const LDateTimeSpan& span) const {
    return LDateTime(FromLinear(Linear() - span.Days()));
}

LDateTime& LDateTime::operator+=(const LDateTimeSpan& span) {
    record_->date = FromLinear(Linear() + span.Days());
    return *this;
}

LDateTime& LDateTime::operator-=(const LDateTimeSpan& span) {
    record_->date = FromLinear(Linear() - span.Days());
    return *this;
}

// Both sides are made linear first: 1.0 minus -1.25 is 1 + 0.75 = 1.75 days, the true distance of
// 42 hours.
LDateTimeSpan LDateTime::operator-(const LDateTime& other) const {
    return LDateTimeSpan(Linear() - other.Linear());
}

void LDateTime::ToString(LString& text) const {
    Os::SystemTime systemTime{};
    if (!GetSystemTime(systemTime)) {
        text.Erase();
        return;
    }
    const std::u16string date = LocaleText(Os::GetDateFormat, systemTime);
    const std::u16string time = LocaleText(Os::GetTimeFormat, systemTime);
    // A half that could not be formatted empties the whole text, so no date appears without its
    // time or the reverse.
    text.SetString(date.empty() || time.empty() ? std::u16string() : date + u" " + time);
}

// Uses the same format string that the text constructor scans, so a change to it affects reading
// as well as writing. The date 45000.5 becomes 2023/03/15 12:00:00.
void LDateTime::ToStringForProjectFile(LString& text) const {
    text.Format(PROJECT_FORMAT_STRING, GetYear(), GetMonth(), GetDay(), GetHour(), GetMinute(), GetSecond());
}

int LDateTime::GetStatus() const {
    return record_->status;
}

} // namespace Velmora
