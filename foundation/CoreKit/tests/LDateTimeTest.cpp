// LDateTime: text forms, calendar fields, conversions, status rules and arithmetic across 1899-12-30.
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"
#include "os/DateFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Velmora::LDateTime;
using Velmora::LDateTimeSpan;
using Velmora::LString;
namespace Os = Velmora::Os;

// An invalid value gives a text too. Its fields are all -1, which the project format prints as
// "-001/-1/-1 -1:-1:-1", and the tests use that text to recognize an invalid date.
std::u16string ProjectText(const LDateTime& value) {
    LString text;
    value.ToStringForProjectFile(text);
    return text.Text();
}

// Gives the stored number of days whatever the status says. The tests need this to see that a date
// survives a failed set, when the field getters only answer -1.
double DateOf(const LDateTime& value) {
    double date = 0;
    value.GetDate(date);
    return date;
}

// `status` has no meaning in rows where `project` is null, because no object comes into being
// there.
struct ParseCase {
    const char16_t* text;
    const char16_t* project; // nullptr: the text is refused
    int status;
};

TEST(LDateTimeText, ParsesBothFormsAsSwscanfReadsThem) {
    // Two kinds of bad text are kept apart. If the scan cannot fill all six numbers, the
    // constructor throws; if it can but they name no real date or time, the object exists with
    // status 1. "-999" is of the second kind: the sign counts toward the width of four, so the
    // year reads as -999 and is then out of range.
    const ParseCase cases[] = {
        {u"2006/04/01 13:05:09", u"2006/04/01 13:05:09", 0},
        {u"2006-04-01T13:05:09", u"2006/04/01 13:05:09", 0},
        {u"2006/4/1 1:5:9", u"2006/04/01 01:05:09", 0},
        {u"  2006/04/01\t 13:05:09 and more", u"2006/04/01 13:05:09", 0},
        {u"2006/04/0113:05:09", u"2006/04/01 13:05:09", 0},   // the blank of the format matches none
        {u"2006/04/01 13:05:091", u"2006/04/01 13:05:09", 0}, // widths stop the reading
        {u"0100/01/01 00:00:00", u"0100/01/01 00:00:00", 0},
        {u"2006/02/30 00:00:00", u"-001/-1/-1 -1:-1:-1", 1}, // impossible day: invalid, not thrown
        {u"2006/04/01 24:00:00", u"-001/-1/-1 -1:-1:-1", 1},
        {u"-999/04/01 00:00:00", u"-001/-1/-1 -1:-1:-1", 1},
        {u"10000/01/01 00:00:00", nullptr, 0}, // "1000" then "0" is not "/"
        {u"yesterday", nullptr, 0},
        {u"", nullptr, 0},
        {u"2006/04/01 13:05", nullptr, 0},
        {u"2006-04-01 13:05:09", nullptr, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(LString(c.text).GetMBCSString()));
        if (c.project == nullptr) {
            try {
                // Reaching the next statement means the text was accepted, which is the failure.
                // The handler also checks the message, so an exception of this type from another
                // place does not pass.
                LDateTime refused{LString(c.text)};
                ADD_FAILURE() << "accepted";
            } catch (const Velmora::OutOfMemoryException& error) {
                EXPECT_STREQ(error.what(), "Velmora::LDateTime::LDateTime");
            }
            continue;
        }
        const LDateTime value{LString(c.text)};
        EXPECT_EQ(ProjectText(value), c.project);
        EXPECT_EQ(value.GetStatus(), c.status);
    }
}

// The null date is the number 0.0, midnight of 1899-12-30. IsValid is false for it, yet its fields
// can be read and it equals another null date.
TEST(LDateTimeText, DefaultIsTheNullDate) {
    const LDateTime value;
    EXPECT_FALSE(value.IsValid());
    EXPECT_FALSE(LDateTime::m_nullDateTime.IsValid());
    EXPECT_TRUE(value == LDateTime::m_nullDateTime);
    EXPECT_EQ(ProjectText(value), u"1899/12/30 00:00:00");
    EXPECT_EQ(value.GetYear(), 1899);
    EXPECT_EQ(DateOf(value), 0.0);
    EXPECT_STREQ(LString(LDateTime::PROJECT_FORMAT_STRING).GetMBCSString(), "%04d/%02d/%02d %02d:%02d:%02d");
}

TEST(LDateTimeText, ToStringJoinsTheLocaleDateAndTimeWithOneBlank) {
    const LDateTime value(2006, 4, 1, 13, 5, 9);
    // The expected text is built from the same locale functions rather than written out, so the
    // test does not depend on the locale it runs in.
    Os::SystemTime fields{};
    ASSERT_TRUE(value.GetSystemTime(fields));
    char16_t date[64] = {};
    char16_t time[64] = {};
    ASSERT_GT(Os::GetDateFormat(fields, date, 64), 0);
    ASSERT_GT(Os::GetTimeFormat(fields, time, 64), 0);
    LString text;
    value.ToString(text);
    EXPECT_EQ(text.Text(), std::u16string(date) + u" " + time);

    LDateTime invalid(2006, 2, 30, 0, 0, 0);
    // The old text shows that ToString clears its argument for an invalid date instead of leaving
    // it untouched.
    text.SetString(u"old");
    invalid.ToString(text);
    EXPECT_TRUE(text.IsEmpty());
}

// `dayOfWeek` counts from 1 for Sunday to 7 for Saturday.
struct FieldCase {
    double date;
    int year, month, day, hour, minute, second, dayOfWeek;
};

TEST(LDateTimeFields, ReadTheRoundedCalendarFieldsOnBothSidesOfZero) {
    // The whole part picks the day and the fraction counts forward from midnight, below zero as
    // well: -1.25 is the day before 1899-12-30 at 06:00, not 18:00 of the day before that. 47109
    // is 13:05:09 in seconds. The row 0.4 seconds short of 2.0 must carry through minute, hour and
    // day, and its weekday moves along to Monday.
    const FieldCase cases[] = {
        {38809.0, 2006, 4, 2, 0, 0, 0, 1}, // a Sunday
        {38808.0 + 47109.0 / 86400, 2006, 4, 1, 13, 5, 9, 7},
        {-1.25, 1899, 12, 29, 6, 0, 0, 6},
        {-1.5, 1899, 12, 29, 12, 0, 0, 6},
        {0.5, 1899, 12, 30, 12, 0, 0, 7},
        {2.0 - 0.4 / 86400, 1900, 1, 1, 0, 0, 0, 2}, // rounds up into the next day
        {2958466.0, -1, -1, -1, -1, -1, -1, -1},     // past 9999-12-31
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.date);
        const LDateTime value(c.date);
        EXPECT_EQ(value.GetYear(), c.year);
        EXPECT_EQ(value.GetMonth(), c.month);
        EXPECT_EQ(value.GetDay(), c.day);
        EXPECT_EQ(value.GetHour(), c.hour);
        EXPECT_EQ(value.GetMinute(), c.minute);
        EXPECT_EQ(value.GetSecond(), c.second);
        EXPECT_EQ(value.GetDayOfWeek(), c.dayOfWeek);
    }
}

TEST(LDateTimeSet, AFailedSetKeepsTheDateAndMarksTheStatus) {
    LDateTime value(2006, 4, 1, 13, 5, 9);
    // The number is remembered because the getters stop giving fields once the status is invalid.
    const double before = DateOf(value);
    EXPECT_FALSE(value.SetDateTime(10000, 1, 1, 0, 0, 0));
    EXPECT_EQ(value.GetYear(), -1);
    EXPECT_EQ(value.GetStatus(), 1);
    EXPECT_EQ(DateOf(value), before);
    EXPECT_TRUE(value.IsValid()); // validity is the date alone
    // 16-bit fields never wrap into another year.
    EXPECT_FALSE(value.SetDateTime(2006 + 65536, 4, 1, 0, 0, 0));
    EXPECT_FALSE(value.SetDateTime(2006, 4, 1, -1, 0, 0));
    // Setting only the time needs a readable day.
    EXPECT_FALSE(value.SetTime(1, 2, 3));

    // SetDate needs nothing from the old value: it sets midnight of the given day and makes the
    // status valid again. Only after that can SetTime find a day to keep.
    EXPECT_TRUE(value.SetDate(2006, 4, 1));
    EXPECT_EQ(ProjectText(value), u"2006/04/01 00:00:00");
    EXPECT_TRUE(value.SetTime(23, 59, 58));
    EXPECT_EQ(ProjectText(value), u"2006/04/01 23:59:58");
    // 2006 is not a leap year, so February 29 is refused and the fields turn to -1.
    EXPECT_FALSE(value.SetDate(2006, 2, 29));
    EXPECT_EQ(ProjectText(value), u"-001/-1/-1 -1:-1:-1");
    EXPECT_TRUE(value.SetDateTime(38809.0));
    EXPECT_EQ(value.GetStatus(), 0);
}

TEST(LDateTimeSet, CopiesAndAssignmentsMakeTheStatusValid) {
    const LDateTime invalid(2006, 2, 30, 0, 0, 0);
    ASSERT_EQ(invalid.GetStatus(), 1);
    // The failed constructor left the number at 0.0, and the copy takes that number without the
    // mark. The invalid date therefore turns into the null date, whose year is 1899.
    const LDateTime copy(invalid);
    EXPECT_EQ(copy.GetStatus(), 0);
    EXPECT_EQ(copy.GetYear(), 1899);
    LDateTime assigned(38809.0);
    assigned = invalid;
    EXPECT_EQ(assigned.GetStatus(), 0);
    EXPECT_EQ(DateOf(assigned), 0.0);
}

TEST(LDateTimeConversion, FileTimesAndSystemTimesGoBothWaysWithoutZoneShifts) {
    const uint64_t ticks = 127883703091230000ULL; // 2006-04-01 13:05:09.123
    // A file time counts units of 100 nanoseconds in two 32-bit halves, low half first.
    const Os::FileTime fileTime{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
    LDateTime value(fileTime);
    EXPECT_EQ(ProjectText(value), u"2006/04/01 13:05:09");
    Os::FileTime back{};
    ASSERT_TRUE(value.GetFileTime(back));
    // Only whole seconds survive the way through LDateTime. The .123 seconds of the input are
    // 1230000 ticks, exactly the difference expected here.
    EXPECT_EQ((static_cast<uint64_t>(back.dwHighDateTime) << 32) | back.dwLowDateTime, ticks - 1230000);

    // The top bit is set, so the 64-bit count would be negative as a signed number. The
    // constructor then leaves 0.0, while the setter below keeps the date it had.
    const Os::FileTime broken{0, 0x80000000u};
    const LDateTime fromBroken(broken);
    EXPECT_EQ(fromBroken.GetStatus(), 1);
    EXPECT_EQ(DateOf(fromBroken), 0.0);
    EXPECT_FALSE(value.SetDateTime(broken));
    EXPECT_EQ(value.GetStatus(), 1);
    EXPECT_EQ(DateOf(value), 38808.0 + 47109.0 / 86400);
    EXPECT_FALSE(value.GetFileTime(back));                // an invalid status gives no file time
    EXPECT_FALSE(LDateTime(-150000.0).GetFileTime(back)); // 1489: before the first file time
}

TEST(LDateTimeConversion, SystemTimesAndCTimes) {
    // The third value is the day of the week in the order of the Windows SYSTEMTIME. It says
    // Sunday although the day is a Saturday, and the conversion still succeeds.
    Os::SystemTime fields{2006, 4, 0, 1, 13, 5, 9, 999};
    const LDateTime value(fields);
    EXPECT_EQ(ProjectText(value), u"2006/04/01 13:05:09"); // milliseconds are dropped
    fields.wMonth = 13;
    LDateTime kept(value);
    EXPECT_FALSE(kept.SetDateTime(fields));
    EXPECT_EQ(DateOf(kept), DateOf(value));
    EXPECT_EQ(LDateTime(fields).GetStatus(), 1);

    // tzset makes the C library take up the changed variable. The same time value must read as
    // 13:05:09 in UTC and five hours earlier under EST5, which has no daylight saving rule.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(ProjectText(LDateTime(int64_t{1143896709})), u"2006/04/01 13:05:09");
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(ProjectText(LDateTime(int64_t{1143896709})), u"2006/04/01 08:05:09");
    // A C time before 1970 is refused, which leaves the number 0.0 with status 1.
    const LDateTime early(int64_t{-1});
    EXPECT_EQ(early.GetStatus(), 1);
    EXPECT_EQ(DateOf(early), 0.0);
}

// `add` chooses between + and -; `expected` is the stored number, not the distance from zero.
struct ArithmeticCase {
    double start;
    LDateTimeSpan span;
    bool add;
    double expected;
};

TEST(LDateTimeArithmetic, IsLinearAcrossZero) {
    // Stored numbers below zero are not a straight scale, so the sum is made on one and converted
    // back. -1.25 stands for 0.75 days before zero; adding 6 hours gives 0.5 days before zero,
    // which is stored as -1.5. Plain addition would give -1.0, midnight of that day.
    const ArithmeticCase cases[] = {
        {0.0, LDateTimeSpan(0, 12, 0, 0), false, -1.5},
        {-1.25, LDateTimeSpan(0, 6, 0, 0), true, -1.5},
        {-1.25, LDateTimeSpan(1, 0, 0, 0), true, 0.25},
        {0.25, LDateTimeSpan(1, 0, 0, 0), false, -1.25},
        {-2.75, LDateTimeSpan(0, 12, 0, 0), true, -1.25},
        {38808.5, LDateTimeSpan(-1, 0, 0, 0), true, 38807.5},
    };
    for (const ArithmeticCase& c : cases) {
        SCOPED_TRACE(c.start);
        const LDateTime start(c.start);
        EXPECT_DOUBLE_EQ(DateOf(c.add ? start + c.span : start - c.span), c.expected);
        // The compound operators run on a fresh object with the same start, since both forms must
        // reach the same number.
        LDateTime inPlace(c.start);
        if (c.add) {
            inPlace += c.span;
        } else {
            inPlace -= c.span;
        }
        EXPECT_DOUBLE_EQ(DateOf(inPlace), c.expected);
        // The way back is the same distance.
        const LDateTimeSpan distance = LDateTime(c.expected) - start;
        // The distance runs from start to result, so it is the span itself after an addition and
        // its negative after a subtraction.
        EXPECT_EQ(distance.GetTotalSeconds(), (c.add ? 1 : -1) * c.span.GetTotalSeconds());
    }
    EXPECT_EQ(ProjectText(LDateTime(0.0) - LDateTimeSpan(0, 12, 0, 0)), u"1899/12/29 12:00:00");
}

TEST(LDateTimeArithmetic, StatusOfResultsAndDistancesBeyondTheLimit) {
    LDateTime invalid(38809.0);
    invalid.SetDateTime(10000, 1, 1, 0, 0, 0);
    // The binary operator makes a new object whose status comes from its own date, so the mark of
    // the operand is gone. += moves the date from 38809 to 38810 as well but keeps the mark.
    EXPECT_EQ((invalid + LDateTimeSpan(1, 0, 0, 0)).GetStatus(), 0);
    invalid += LDateTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(invalid.GetStatus(), 1);
    EXPECT_DOUBLE_EQ(DateOf(invalid), 38810.0);

    // The calendar holds 3615899 days; only distances up to 3615897 are valid spans.
    EXPECT_EQ((LDateTime(2958465.0) - LDateTime(-657432.0)).GetStatus(), 0);
    EXPECT_EQ((LDateTime(2958465.0) - LDateTime(-657434.0)).GetStatus(), 1);
    EXPECT_EQ((LDateTime(-657434.0) - LDateTime(2958465.0)).GetStatus(), 1);
}

TEST(LDateTimeCompare, EqualityLooksAtTheStatusTheOrderOnlyAtTheDate) {
    const LDateTime valid(38809.0);
    LDateTime invalid(38809.0);
    // Month and day 0 are refused, so the date stays 38809.0 and only the status changes. That
    // gives two objects with equal dates and different statuses.
    invalid.SetDateTime(0, 0, 0, 0, 0, 0);
    LDateTime otherInvalid(38809.0);
    otherInvalid.SetDateTime(0, 0, 0, 0, 0, 0);
    const LDateTime later(38810.0);

    EXPECT_TRUE(valid == LDateTime(38809.0));
    EXPECT_FALSE(valid == later);
    // For this pair == and != are both false, because one looks at the status and the other only
    // at the date. Neither can be written as the negation of the other.
    EXPECT_FALSE(valid == invalid);        // statuses differ
    EXPECT_FALSE(invalid == otherInvalid); // both not valid and not null
    EXPECT_FALSE(valid != invalid);        // the dates are equal
    EXPECT_TRUE(valid != later);
    EXPECT_TRUE(invalid < later);
    EXPECT_TRUE(later > invalid);
    // The ordering ignores the status, so with equal dates both <= and >= hold even though == does
    // not.
    EXPECT_TRUE(invalid <= valid);
    EXPECT_TRUE(invalid >= valid);
    EXPECT_FALSE(valid < valid);
}

} // namespace
