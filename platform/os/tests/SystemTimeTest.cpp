// The calendar conversions: OLE dates, file times, C time values and the locale display forms.
#include "os/DateFormat.h"
#include "os/SystemTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unicode/uloc.h>

namespace {

using namespace Velmora::Os;

// Checks the calendar conversions against known dates and against their own reverse. Times are
// built without a weekday, and the conversions have to work it out, counted from 0 for Sunday. An
// OLE date counts days from 1899-12-30 with the time of day as its fraction, while a file time
// counts 100-nanosecond ticks from 1601. Refused input must leave the output as it was, so outputs
// are filled with marker values beforehand. The time zone and the default locale belong to the
// whole process, so the tests that depend on them set them first.
SystemTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    SystemTime time{};
    time.wYear = static_cast<uint16_t>(year);
    time.wMonth = static_cast<uint16_t>(month);
    time.wDay = static_cast<uint16_t>(day);
    time.wHour = static_cast<uint16_t>(hour);
    time.wMinute = static_cast<uint16_t>(minute);
    time.wSecond = static_cast<uint16_t>(second);
    time.wMilliseconds = static_cast<uint16_t>(ms);
    return time;
}

// Milliseconds are not compared here; tests that care about them check the field themselves.
void ExpectFields(const SystemTime& time, int year, int month, int day, int hour, int minute, int second,
                  int dayOfWeek) {
    EXPECT_EQ(time.wYear, year);
    EXPECT_EQ(time.wMonth, month);
    EXPECT_EQ(time.wDay, day);
    EXPECT_EQ(time.wHour, hour);
    EXPECT_EQ(time.wMinute, minute);
    EXPECT_EQ(time.wSecond, second);
    EXPECT_EQ(time.wDayOfWeek, dayOfWeek);
}

struct OleCase {
    SystemTime time;
    double date;
    int dayOfWeek;
};

TEST(VariantTime, KnownDatesConvertBothWays) {
    // In a negative date the whole part counts days back, but the fraction still runs forward from
    // midnight: -1.25 is one day before the epoch, 29 December, at a quarter of the day, 06:00.
    // The last two dates are the first and last days of the accepted range.
    const OleCase cases[] = {
        {Make(1899, 12, 30), 0.0, 6},       {Make(1899, 12, 29, 6), -1.25, 5},
        {Make(1899, 12, 29, 12), -1.5, 5},  {Make(1900, 1, 1, 18), 2.75, 1},
        {Make(2006, 4, 2), 38809.0, 0},     {Make(100, 1, 1), -657434.0, 5},
        {Make(9999, 12, 31), 2958465.0, 5},
    };
    for (const OleCase& c : cases) {
        double date = 99.0;
        ASSERT_TRUE(SystemTimeToVariantTime(c.time, date)) << c.date;
        EXPECT_DOUBLE_EQ(date, c.date);
        SystemTime back{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, back)) << c.date;
        ExpectFields(back, c.time.wYear, c.time.wMonth, c.time.wDay, c.time.wHour, c.time.wMinute,
                     c.time.wSecond, c.dayOfWeek);
        EXPECT_EQ(back.wMilliseconds, 0);
    }
}

TEST(VariantTime, EverySecondOfADayRoundTripsOnBothSidesOfTheEpoch) {
    // March 1850 lies before the epoch and gives negative dates, March 2006 positive ones.
    for (int year : {1850, 2006}) {
        // The step of 7 shares no factor with 60, so the samples still reach each second of the
        // minute. For example 3661 becomes 01:01:01.
        for (int second = 0; second < 86400; second += 7) {
            const SystemTime time = Make(year, 3, 1, second / 3600, second / 60 % 60, second % 60);
            double date = 0;
            ASSERT_TRUE(SystemTimeToVariantTime(time, date));
            SystemTime back{};
            ASSERT_TRUE(VariantTimeToSystemTime(date, back));
            ASSERT_EQ(back.wHour * 3600 + back.wMinute * 60 + back.wSecond, second) << year;
            // Catches a time near midnight that slips into the neighbouring day.
            ASSERT_EQ(back.wDay, 1);
        }
    }
}

TEST(VariantTime, RoundsToTheNearestSecondAcrossTheDay) {
    SystemTime time{};
    ASSERT_TRUE(VariantTimeToSystemTime(38809.0 + 0.4 / 86400, time));
    ExpectFields(time, 2006, 4, 2, 0, 0, 0, 0);
    ASSERT_TRUE(VariantTimeToSystemTime(38809.0 + 0.6 / 86400, time));
    EXPECT_EQ(time.wSecond, 1);
    // 0.3 seconds before midnight is still 1 April, but rounding up has to carry into the date and
    // give 2 April 00:00:00.
    ASSERT_TRUE(VariantTimeToSystemTime(38809.0 - 0.3 / 86400, time));
    ExpectFields(time, 2006, 4, 2, 0, 0, 0, 0);
    // Day -1 at 23:59:59.7 rounds into day 0, 1899-12-30.
    ASSERT_TRUE(VariantTimeToSystemTime(-1.0 - 86399.7 / 86400, time));
    // The number is close to -2, yet the carry goes forward in time to day 0.
    ExpectFields(time, 1899, 12, 30, 0, 0, 0, 6);
}

TEST(VariantTime, RejectsWhatIsNotARealMomentInTheYears100To9999) {
    // Each entry breaks one rule, either just past a field's limit or on a day its month does not
    // have, such as 29 February in 2006, which is no leap year.
    const SystemTime rejected[] = {
        Make(99, 12, 31),        Make(10000, 1, 1),          Make(2006, 2, 29), Make(2006, 0, 1),
        Make(2006, 13, 1),       Make(2006, 4, 0),           Make(2006, 4, 31), Make(2006, 4, 1, 24),
        Make(2006, 4, 1, 0, 60), Make(2006, 4, 1, 0, 0, 60),
    };
    for (const SystemTime& time : rejected) {
        double date = 7.0;
        EXPECT_FALSE(SystemTimeToVariantTime(time, date))
            << time.wYear << "-" << time.wMonth << "-" << time.wDay;
        EXPECT_EQ(date, 7.0);
    }
    double leap = 0;
    // 2000 is a leap year although it is a century, because it divides by 400.
    EXPECT_TRUE(SystemTimeToVariantTime(Make(2000, 2, 29), leap));
    EXPECT_TRUE(SystemTimeToVariantTime(Make(2006, 4, 1, 0, 0, 0, 999), leap));
}

TEST(VariantTime, RejectsDatesOutsideTheRangeAndNotANumber) {
    SystemTime time = Make(1, 2, 3);
    // The third value is inside the last day but rounds up to the year 10000, so the range has to
    // hold after rounding too. The huge values must be refused before any cast to an integer,
    // which would be undefined for them. NaN compares false with both limits, so tests for "too
    // small" and "too large" alone would let it through.
    for (double date : {-657435.0, 2958466.0, 2958465.0 + 86399.6 / 86400, 1e300, -1e300, std::nan("")}) {
        EXPECT_FALSE(VariantTimeToSystemTime(date, time)) << date;
        EXPECT_EQ(time.wYear, 1);
    }
    // Smaller than -657434 and still valid: it is the last second of that first day, since the
    // fraction runs forward. The whole number -657435 is the day before and is refused.
    EXPECT_TRUE(VariantTimeToSystemTime(-657434.0 - 86399.0 / 86400, time));
    ExpectFields(time, 100, 1, 1, 23, 59, 59, 5);
}

TEST(FileTime, ConvertsBothWaysWithMillisecondsAndRangeChecks) {
    SystemTime time{};
    // Tick zero is 1601-01-01, a Monday.
    ASSERT_TRUE(FileTimeToSystemTime(FileTime{0, 0}, time));
    ExpectFields(time, 1601, 1, 1, 0, 0, 0, 1);
    // 2006-04-01 13:05:09.123 is 127883703091230000 ticks.
    const uint64_t ticks = 127883703091230000ULL;
    ASSERT_TRUE(FileTimeToSystemTime(
        FileTime{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)}, time));
    ExpectFields(time, 2006, 4, 1, 13, 5, 9, 6);
    EXPECT_EQ(time.wMilliseconds, 123);
    FileTime back{};
    ASSERT_TRUE(SystemTimeToFileTime(time, back));
    EXPECT_EQ((static_cast<uint64_t>(back.dwHighDateTime) << 32) | back.dwLowDateTime, ticks);

    // The largest count with the top bit clear. One tick more sets that bit and is refused below.
    ASSERT_TRUE(FileTimeToSystemTime(FileTime{0xFFFFFFFFu, 0x7FFFFFFFu}, time));
    ExpectFields(time, 30828, 9, 14, 2, 48, 5, 4);
    EXPECT_EQ(time.wMilliseconds, 477);
    time = Make(5, 5, 5);
    EXPECT_FALSE(FileTimeToSystemTime(FileTime{0, 0x80000000u}, time));
    EXPECT_EQ(time.wYear, 5);

    FileTime untouched{1, 2};
    // Year 30828 is refused in this direction although the largest tick count above falls in it;
    // the last time accepted is the end of 30827. A millisecond count of 1000 is refused as well.
    for (const SystemTime& bad : {Make(1600, 12, 31), Make(30828, 1, 1), Make(2006, 2, 30), Make(0, 0, 0),
                                  Make(2006, 4, 1, 0, 0, 0, 1000)}) {
        EXPECT_FALSE(SystemTimeToFileTime(bad, untouched));
        EXPECT_EQ(untouched.dwLowDateTime, 1u);
    }
    EXPECT_TRUE(SystemTimeToFileTime(Make(30827, 12, 31, 23, 59, 59, 999), untouched));
}

class LocalTime : public ::testing::Test {
protected:
    // tzset makes the C library read the variable again. The zone stays set after the test, so
    // whatever depends on a zone has to choose its own.
    void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
};

TEST_F(LocalTime, FollowsTheTimeZoneAndTheRunTimeRange) {
    UseZone("UTC0");
    SystemTime time{};
    ASSERT_TRUE(LocalTimeFromCTime(1143896709, time));
    ExpectFields(time, 2006, 4, 1, 13, 5, 9, 6);
    // The sign in a TZ string counts westward, so JST-9 is nine hours ahead of UTC and 13:05:09
    // becomes 22:05:09.
    UseZone("JST-9");
    ASSERT_TRUE(LocalTimeFromCTime(1143896709, time));
    ExpectFields(time, 2006, 4, 1, 22, 5, 9, 6);
    ASSERT_TRUE(LocalTimeFromCTime(0, time));
    ExpectFields(time, 1970, 1, 1, 9, 0, 0, 4);

    UseZone("UTC0");
    // The last second of the year 3000 in UTC is the upper limit. The next second and any time
    // before 1970, here -1, are refused without touching the output.
    ASSERT_TRUE(LocalTimeFromCTime(32535215999, time));
    ExpectFields(time, 3000, 12, 31, 23, 59, 59, 3);
    time = Make(7, 7, 7);
    EXPECT_FALSE(LocalTimeFromCTime(-1, time));
    EXPECT_FALSE(LocalTimeFromCTime(32535216000, time));
    EXPECT_EQ(time.wYear, 7);
}

// Runs a formatter through its whole buffer contract. A null buffer of 0 units asks for the size,
// terminator included, and 0 means refused; then the exact size must succeed and one unit less
// must fail. "1:05 PM" needs 8 units, and the terminator is dropped before the text is returned.
std::u16string Measured(int (*format)(const SystemTime&, char16_t*, int), const SystemTime& time) {
    const int needed = format(time, nullptr, 0);
    if (needed == 0) {
        return u"<rejected>";
    }
    std::u16string text(static_cast<size_t>(needed), u'#');
    EXPECT_EQ(format(time, text.data(), needed), needed);
    EXPECT_EQ(format(time, text.data(), needed - 1), 0);
    text.pop_back();
    return text;
}

TEST(DateFormat, ShowsTheShortDateAndTheTimeWithSecondsOfTheDefaultLocale) {
    struct Case {
        const char* locale;
        const char16_t* date;
        const char16_t* time;
        const char16_t* timeWithoutSeconds;
    };
    // A lambda without captures converts to the plain function pointer that Measured takes, so the
    // flag can be fixed here.
    auto withoutSeconds = [](const SystemTime& time, char16_t* buffer, int units) {
        return GetTimeFormat(time, TIME_NOSECONDS, buffer, units);
    };
    const Case cases[] = {
        {"en_US", u"4/1/2006", u"1:05:09 PM", u"1:05 PM"},
        {"de_DE", u"01.04.2006", u"13:05:09", u"13:05"},
    };
    const SystemTime moment = Make(2006, 4, 1, 13, 5, 9);
    for (const Case& c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(c.locale, &status);
        ASSERT_FALSE(U_FAILURE(status));
        EXPECT_EQ(Measured(GetDateFormat, moment), c.date) << c.locale;
        EXPECT_EQ(Measured(GetTimeFormat, moment), c.time) << c.locale;
        EXPECT_EQ(Measured(withoutSeconds, moment), c.timeWithoutSeconds) << c.locale;
    }
}

TEST(DateFormat, UsesTheGregorianCalendarForOldDatesAndRejectsUnrealFields) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    // The usual switch to the Julian calendar for dates before 1582 would show another day here.
    // The year is padded to four digits.
    EXPECT_EQ(Measured(GetDateFormat, Make(100, 1, 1)), u"1/1/0100");
    EXPECT_EQ(Measured(GetDateFormat, Make(1899, 12, 30)), u"12/30/1899");
    EXPECT_EQ(Measured(GetDateFormat, Make(0, 0, 0)), u"<rejected>");
    EXPECT_EQ(Measured(GetDateFormat, Make(2006, 2, 29)), u"<rejected>");
    // The time format looks only at the time fields, so a date of zeros is accepted here while the
    // date format refuses it. Hour 24 is still refused.
    EXPECT_EQ(Measured(GetTimeFormat, Make(0, 0, 0)), u"12:00:00 AM");
    EXPECT_EQ(Measured(GetTimeFormat, Make(2006, 1, 1, 24)), u"<rejected>");
}

} // namespace
