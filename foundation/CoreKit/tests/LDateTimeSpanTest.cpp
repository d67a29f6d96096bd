// LDateTimeSpan: totals with rounding to the second, remainders, the limit and status propagation.
#include "CoreKit/LDateTime.h"
#include "CoreKit/LDateTimeSpan.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Velmora::LDateTime;
using Velmora::LDateTimeSpan;

// The rows are plain lists of numbers, so the order of the members gives them their meaning.
// `days` is checked against GetDays and `totalDays` against GetTotalDays, which can differ.
struct TotalsCase {
    const char* name;
    LDateTimeSpan span;
    int days, totalDays, totalHours, totalMinutes, totalSeconds, hours, minutes, seconds, status;
};

// A span of a fractional number of days, made the way callers make one: as a distance of two dates.
LDateTimeSpan SpanOf(double days) {
    // A negative span is made by subtracting a positive date from zero. A negative date would not
    // do, because its fraction counts forward within the day: -1.25 as a date lies 0.75 days
    // before zero, not 1.25.
    return days >= 0 ? LDateTime(days) - LDateTime(0.0) : LDateTime(0.0) - LDateTime(-days);
}

TEST(LDateTimeSpanTotals, RoundToTheSecondAndTakeCRemainders) {
    // The row 1d 23:59:59.6 shows the rounding: 172799.6 seconds become 172800, which is 48 hours
    // and 2 total days, while GetDays cuts the unrounded value to 1. With .4 the total is 172799,
    // leaving 23, 59 and 59. At the limit, 3615897 days are 86781528 hours, which fit an int; the
    // minutes and seconds do not and are clamped to INT_MAX, so both remainders are 7.
    const TotalsCase cases[] = {
        {"zero", LDateTimeSpan(), 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"1d 23:59:59.6", SpanOf(1.0 + 86399.6 / 86400), 1, 2, 48, 2880, 172800, 0, 0, 0, 0},
        {"1d 23:59:59.4", SpanOf(1.0 + 86399.4 / 86400), 1, 1, 47, 2879, 172799, 23, 59, 59, 0},
        {"1d 02:03:04", LDateTimeSpan(1, 2, 3, 4), 1, 1, 26, 1563, 93784, 2, 3, 4, 0},
        {"-1d 02:03:04", LDateTimeSpan(-1, -2, -3, -4), -1, -1, -26, -1563, -93784, -2, -3, -4, 0},
        {"-0.4 s", SpanOf(-0.4 / 86400), 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"-0.6 s", SpanOf(-0.6 / 86400), 0, 0, 0, 0, -1, 0, 0, -1, 0},
        {"mixed signs", LDateTimeSpan(0, 1, -30, 0), 0, 0, 0, 30, 1800, 0, 30, 0, 0},
        {"at the limit", LDateTimeSpan(3615897, 0, 0, 0), 3615897, 3615897, 86781528, INT_MAX, INT_MAX, 0,
         INT_MAX % 60, INT_MAX % 60, 0},
        {"beyond the limit", LDateTimeSpan(3615897, 0, 0, 1), 3615897, 3615897, 86781528, INT_MAX, INT_MAX, 0,
         INT_MAX % 60, INT_MAX % 60, 1},
        {"below the limit", LDateTimeSpan(-3615898, 0, 0, 0), -3615898, -3615898, -86781552, INT_MIN, INT_MIN,
         0, INT_MIN % 60, INT_MIN % 60, 1},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetTotalDays(), c.totalDays);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(c.span.GetTotalSeconds(), c.totalSeconds);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        EXPECT_EQ(c.span.GetStatus(), c.status);
    }
}

TEST(LDateTimeSpanStatus, InvalidSidesGiveAnInvalidZeroAndTheLimitIsChecked) {
    const LDateTimeSpan day(1, 0, 0, 0);
    // 4000000 days lie past the limit of 3615897, so this span is invalid from the start, yet it
    // still holds its value.
    const LDateTimeSpan beyond(4000000, 0, 0, 0);
    ASSERT_EQ(beyond.GetStatus(), 1);

    // One invalid side is enough, on the left or the right. The result drops the value of the
    // valid side too and is zero with status 1.
    for (const LDateTimeSpan& result : {day + beyond, beyond - day, beyond + beyond}) {
        EXPECT_EQ(result.GetStatus(), 1);
        EXPECT_EQ(result.GetTotalSeconds(), 0);
    }
    // Each side is within the limit, only the sum of 7230000 days is not. This differs from an
    // invalid operand, where the value is lost.
    const LDateTimeSpan nearLimit(3615000, 0, 0, 0);
    const LDateTimeSpan sum = nearLimit + nearLimit;
    EXPECT_EQ(sum.GetStatus(), 1);
    EXPECT_EQ(sum.GetDays(), 7230000); // the sum is kept, only marked
    EXPECT_EQ((nearLimit - nearLimit).GetStatus(), 0);

    LDateTimeSpan running(0, 0, 0, 30);
    running += day;
    // 30 seconds plus a day minus one minute is 86370 seconds.
    running -= LDateTimeSpan(0, 0, 1, 0);
    EXPECT_EQ(running.GetTotalSeconds(), 86400 - 30);
    // The compound form follows the same rule as +: the 86370 seconds gathered so far are replaced
    // by zero.
    running += beyond;
    EXPECT_EQ(running.GetStatus(), 1);
    EXPECT_EQ(running.GetTotalSeconds(), 0);
}

TEST(LDateTimeSpanStatus, CopiesJudgeTheValueAssignmentsOnlyMarkInvalid) {
    // The value is zero, well within the limit, and only the status says it is invalid. A copy
    // looks at the value alone and so becomes valid.
    const LDateTimeSpan invalidZero = LDateTimeSpan(1, 0, 0, 0) + LDateTimeSpan(4000000, 0, 0, 0);
    EXPECT_EQ(LDateTimeSpan(invalidZero).GetStatus(), 0); // the status is not copied
    EXPECT_EQ(LDateTimeSpan(LDateTimeSpan(4000000, 0, 0, 0)).GetStatus(), 1);

    LDateTimeSpan target(4000000, 0, 0, 0);
    // The new value of one hour is taken over while the old mark stays, so a target that was once
    // invalid needs SetDateTimeSpan to become valid again, as shown at the end of this test.
    target = LDateTimeSpan(0, 1, 0, 0);
    EXPECT_EQ(target.GetTotalMinutes(), 60);
    EXPECT_EQ(target.GetStatus(), 1); // an assignment never clears the mark
    LDateTimeSpan valid;
    valid = LDateTimeSpan(4000000, 0, 0, 0);
    EXPECT_EQ(valid.GetStatus(), 1);

    valid.SetDateTimeSpan(0, 0, 0, 5);
    EXPECT_EQ(valid.GetStatus(), 0);
    EXPECT_EQ(valid.GetSeconds(), 5);
}

} // namespace
