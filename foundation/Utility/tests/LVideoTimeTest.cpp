// LVideoTime and LVideoTimeSpan: milliseconds, frames and time codes under NTSC and PAL, the
// refusal before a system is chosen, range checks and the arithmetic.
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include "VideoSystemFixture.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using Velmora::Testing::ExpectThrowWithMessage;
using Velmora::Testing::NtscTest;
using Velmora::Testing::PalTest;
using Velmora::Testing::VideoSystemTest;

// The expected values come from one rule: NTSC counts 0.02997 frames per millisecond and PAL
// 0.025. The frame is the product cut to a whole number, and its start is the frame divided by the
// rate, rounded up. For NTSC 1000 ms, 29.97 gives frame 29, and 29 / 0.02997 = 967.6 gives 968.
struct MilliSecCase {
    VIDEO_SYSTEM system;
    long long ms;
    long long frame;      // the frame the milliseconds fall in (truncated)
    long long adjustedMs; // that frame's start, rounded up
};

// Printed by its system and value in the listed test names, which are then the same from run to run
// (GoogleTest would print the case's bytes, pointers and padding among them).
void PrintTo(const MilliSecCase& c, std::ostream* out) {
    *out << c.system << " " << c.ms;
}

class MilliSecToFrame : public VideoSystemTest, public ::testing::WithParamInterface<MilliSecCase> {};

TEST_P(MilliSecToFrame, TruncatesIntoTheFrameAndRoundsTheStartUp) {
    const MilliSecCase& c = GetParam();
    // The system has to be set before the time is built, because the constructor already converts
    // milliseconds to a frame.
    Choose(c.system);
    const LVideoTime time(c.ms);
    EXPECT_EQ(time.GetFrameIndex(), c.frame);
    EXPECT_EQ(time.GetMilliSec(), c.adjustedMs);
    // The time keeps the milliseconds it was given beside the frame, so 1000 still reads 1000 here
    // while GetMilliSec gives 968.
    EXPECT_EQ(time.GetUnadjustedMilliSec(), c.ms);
}

// The NTSC rows pin the rate to 29.97 and not 30000/1001: at 1001 ms the first gives 29.99997, so
// frame 29, while the second would reach frame 30. The pairs 33 and 34 and, for PAL, 999 and 1000
// sit on the two sides of a frame boundary.
INSTANTIATE_TEST_SUITE_P(
    Table, MilliSecToFrame,
    ::testing::Values(MilliSecCase{VS_NTSC, 0, 0, 0}, MilliSecCase{VS_NTSC, 33, 0, 0},
                      MilliSecCase{VS_NTSC, 34, 1, 34}, MilliSecCase{VS_NTSC, 1000, 29, 968},
                      MilliSecCase{VS_NTSC, 1001, 29, 968}, MilliSecCase{VS_NTSC, 60000, 1798, 59994},
                      MilliSecCase{VS_NTSC, 3600000, 107892, 3600000},
                      MilliSecCase{VS_NTSC, 3600033, 107892, 3600000},
                      MilliSecCase{VS_NTSC, 7200034, 215785, 7200034}, MilliSecCase{VS_PAL, 999, 24, 960},
                      MilliSecCase{VS_PAL, 1000, 25, 1000}, MilliSecCase{VS_PAL, 3600000, 90000, 3600000},
                      MilliSecCase{VS_PAL, 3600039, 90000, 3600000}));

struct FrameCase {
    VIDEO_SYSTEM system;
    long long frame;
    long long ms;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.system << " " << c.frame;
}

class FrameToMilliSec : public VideoSystemTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameToMilliSec, GivesTheFrameStartRoundedUp) {
    const FrameCase& c = GetParam();
    Choose(c.system);
    LVideoTime time;
    time.SetFrameIndex(c.frame);
    EXPECT_EQ(time.GetFrameIndex(), c.frame);
    EXPECT_EQ(time.GetMilliSec(), c.ms);
    // Setting a frame replaces the stored milliseconds with the frame's rounded-up start, so here
    // both getters agree, unlike after construction from milliseconds.
    EXPECT_EQ(time.GetUnadjustedMilliSec(), c.ms);
}

// Rounding up makes the start fall inside its own frame when converted back: NTSC frame 1 begins
// at 33.37 ms, and 34 ms gives frame 1 again where 33 would give 0. The largest index,
// 1099511627775, is 2^40 - 1; at 40 ms a frame it still needs a 64-bit result.
INSTANTIATE_TEST_SUITE_P(Table, FrameToMilliSec,
                         ::testing::Values(FrameCase{VS_NTSC, 0, 0}, FrameCase{VS_NTSC, 1, 34},
                                           FrameCase{VS_NTSC, 3, 101}, FrameCase{VS_NTSC, 29, 968},
                                           FrameCase{VS_NTSC, 30, 1002}, FrameCase{VS_NTSC, 107892, 3600000},
                                           FrameCase{VS_NTSC, 107893, 3600034},
                                           FrameCase{VS_NTSC, 1099511627775, 36687074667168},
                                           FrameCase{VS_PAL, 1, 40}, FrameCase{VS_PAL, 30, 1200},
                                           FrameCase{VS_PAL, 90000, 3600000},
                                           FrameCase{VS_PAL, 1099511627775, 43980465111000}));

struct TimeCodeCase {
    VIDEO_SYSTEM system;
    long long frame;
    int hours, minutes, seconds, frames;
};

void PrintTo(const TimeCodeCase& c, std::ostream* out) {
    *out << c.system << " " << c.frame;
}

class TimeCode : public VideoSystemTest, public ::testing::WithParamInterface<TimeCodeCase> {};

TEST_P(TimeCode, SplitsTheFrameIndexWithTheCarry) {
    const TimeCodeCase& c = GetParam();
    Choose(c.system);
    LVideoTime time;
    time.SetFrameIndex(c.frame);
    // Starting from -1, a value outside what the table expects, shows that all four outputs are
    // written even where the expected part is 0.
    int h = -1, m = -1, s = -1, f = -1;
    time.GetTimeCode(h, m, s, f);
    EXPECT_EQ(h, c.hours);
    EXPECT_EQ(m, c.minutes);
    EXPECT_EQ(s, c.seconds);
    EXPECT_EQ(f, c.frames);
}

// NTSC seconds do not hold a whole number of frames, so the code goes from 0 s 29 f at frame 29
// straight to 1 s 1 f at frame 30. Neighbouring indices can also share a code: 17981 and 17982
// both read ten minutes. PAL divides evenly: 1799 = 71 * 25 + 24, which is 1 min 11 s 24 f.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeCode,
    ::testing::Values(TimeCodeCase{VS_NTSC, 0, 0, 0, 0, 0}, TimeCodeCase{VS_NTSC, 29, 0, 0, 0, 29},
                      TimeCodeCase{VS_NTSC, 30, 0, 0, 1, 1}, TimeCodeCase{VS_NTSC, 59, 0, 0, 2, 0},
                      TimeCodeCase{VS_NTSC, 60, 0, 0, 2, 1}, TimeCodeCase{VS_NTSC, 1798, 0, 1, 0, 0},
                      TimeCodeCase{VS_NTSC, 17981, 0, 10, 0, 0}, TimeCodeCase{VS_NTSC, 17982, 0, 10, 0, 0},
                      TimeCodeCase{VS_NTSC, 107891, 1, 0, 0, 0}, TimeCodeCase{VS_NTSC, 107892, 1, 0, 0, 0},
                      TimeCodeCase{VS_PAL, 24, 0, 0, 0, 24}, TimeCodeCase{VS_PAL, 25, 0, 0, 1, 0},
                      TimeCodeCase{VS_PAL, 1799, 0, 1, 11, 24}, TimeCodeCase{VS_PAL, 90000, 1, 0, 0, 0}));

TEST_F(VideoSystemTest, NothingConvertsBeforeAVideoSystemIsChosen) {
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_UNKNOWN);
    ExpectThrowWithMessage<IllegalStateException>([] { LVideoTime time(0); }, "LVideoTime::milliSecToFrame");
    ExpectThrowWithMessage<IllegalStateException>([] { LVideoTimeSpan span(0, 1000); },
                                                  "LVideoTime::milliSecToFrame");

    // A time made under a system keeps its frame, but nothing reads it once no system is chosen.
    Choose(VS_PAL);
    // 1000 ms under PAL is frame 25; the checks below look for these two values after the failed
    // calls.
    LVideoTime time(1000);
    int h = 7, m = 7, s = 7, f = 7;
    Choose(VS_UNKNOWN);
    // The refused setter must change neither the frame nor the stored milliseconds, which are both
    // readable without a system because they need no conversion.
    ExpectThrowWithMessage<IllegalStateException>([&] { time.SetMilliSec(40); },
                                                  "LVideoTime::milliSecToFrame");
    EXPECT_EQ(time.GetFrameIndex(), 25);
    EXPECT_EQ(time.GetUnadjustedMilliSec(), 1000);
    // GetMilliSec works its result out from the frame at the time of the call, so it needs a
    // system even though the unadjusted value is at hand.
    ExpectThrowWithMessage<IllegalStateException>([&] { time.GetMilliSec(); },
                                                  "Velmora::LVideoTime::frameToMilliSec");
    ExpectThrowWithMessage<IllegalStateException>([&] { time.SetFrameIndex(1); },
                                                  "Velmora::LVideoTime::frameToMilliSec");
    ExpectThrowWithMessage<IllegalStateException>([&] { time.GetTimeCode(h, m, s, f); },
                                                  "LVideoTime::GetTimeCode");
    // Four sevens make 28: the refused call left its output arguments as they were.
    EXPECT_EQ(h + m + s + f, 28);
    // The addition fails in the frame conversion, since the sum needs milliseconds of its own.
    ExpectThrowWithMessage<IllegalStateException>([&] { (void)(time + time); },
                                                  "Velmora::LVideoTime::frameToMilliSec");
    // Comparison looks at stored frames and so works without a system.
    EXPECT_TRUE(time == time);
}

TEST_F(VideoSystemTest, SetVideoSystemTakesOnlyNtscAndPal) {
    Choose(VS_NTSC);
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_NTSC);
    Choose(VS_PAL);
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_PAL);
    // A value that is neither system clears the earlier PAL choice instead of leaving it in force.
    Choose(static_cast<VIDEO_SYSTEM>(7));
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_UNKNOWN);
}

TEST_F(NtscTest, FrameIndexOutOfRangeIsRefusedAndLeavesTheTimeUnchanged) {
    LVideoTime time(1000);
    // These are the nearest values outside the accepted range: one below 0, and 2^40, one above
    // the largest index.
    for (long long frame : {-1LL, 0x10000000000LL}) {
        ExpectThrowWithMessage<IllegalArgumentException>([&] { time.SetFrameIndex(frame); },
                                                         "Velmora::LVideoTime::frameToMilliSec");
        EXPECT_EQ(time.GetFrameIndex(), 29);
        EXPECT_EQ(time.GetUnadjustedMilliSec(), 1000);
    }
    time.SetFrameIndex(1099511627775);
    EXPECT_EQ(time.GetFrameIndex(), 1099511627775);

    // Negative milliseconds make a negative frame, which cannot be read back in milliseconds.
    const LVideoTime negative(-34);
    // -34 * 0.02997 is -1.02, which is cut towards zero to -1; rounding down would give -2. The
    // constructor accepts this, and the refusal comes only when the frame is turned back into
    // milliseconds.
    EXPECT_EQ(negative.GetFrameIndex(), -1);
    EXPECT_EQ(negative.GetUnadjustedMilliSec(), -34);
    EXPECT_THROW(negative.GetMilliSec(), IllegalArgumentException);
}

TEST_F(NtscTest, ComparesAndComputesByFrameIndex) {
    // 1000 and 1001 ms both fall in frame 29 and count as equal, while 1002 ms is frame 30. Times
    // with different unadjusted milliseconds can therefore be equal.
    EXPECT_TRUE(LVideoTime(1000) == LVideoTime(1001));
    EXPECT_FALSE(LVideoTime(1000) != LVideoTime(1001));
    EXPECT_TRUE(LVideoTime(1000) < LVideoTime(1002));
    EXPECT_TRUE(LVideoTime(1002) > LVideoTime(1000));
    EXPECT_TRUE(LVideoTime(1000) <= LVideoTime(1001));
    EXPECT_TRUE(LVideoTime(1001) >= LVideoTime(1000));

    // Frames are added, not milliseconds: 29 + 29 = 58, whose start is 1935.3 ms, rounded up to
    // 1936. Adding the milliseconds first would give 2000 and frame 59.
    const LVideoTime sum = LVideoTime(1000) + LVideoTime(1000);
    EXPECT_EQ(sum.GetFrameIndex(), 58);
    EXPECT_EQ(sum.GetUnadjustedMilliSec(), 1936);
    // 2000 ms is frame 59, so the difference is 59 - 29 = 30 frames, and its unadjusted
    // milliseconds are that frame's start, 1002.
    const LVideoTime difference = LVideoTime(2000) - LVideoTime(1000);
    EXPECT_EQ(difference.GetFrameIndex(), 30);
    EXPECT_EQ(difference.GetUnadjustedMilliSec(), 1002);
    EXPECT_EQ((LVideoTime(1000) - LVideoTime(1001)).GetFrameIndex(), 0);

    LVideoTime running(1000);
    running += LVideoTime(34);
    EXPECT_EQ(running.GetFrameIndex(), 30);
    running -= LVideoTime(1000);
    EXPECT_EQ(running.GetFrameIndex(), 1);
}

TEST_F(NtscTest, ArithmeticOutOfRangeIsRefusedAndCompoundFormsKeepTheirValue) {
    LVideoTime largest;
    largest.SetFrameIndex(1099511627775);
    LVideoTime one;
    one.SetFrameIndex(1);
    // 67 ms is the start of frame 2 (66.7 rounded up), so one - two would be frame -1.
    const LVideoTime two(67);

    // Adding zero frames shows that the upper limit itself is still a valid result.
    EXPECT_EQ((largest + LVideoTime(0)).GetFrameIndex(), 1099511627775);
    ExpectThrowWithMessage<ResultValueOutOfRangeException>([&] { (void)(largest + one); },
                                                           "LVideoTime::operator +");
    LVideoTime target(largest);
    // The compound form names itself in the message and must check the sum before storing it, so
    // that the target keeps its frame on refusal.
    ExpectThrowWithMessage<ResultValueOutOfRangeException>([&] { target += one; }, "LVideoTime::operator +=");
    EXPECT_EQ(target.GetFrameIndex(), 1099511627775);

    // A result below zero raises a different exception from one above the limit, so a caller that
    // wants both has to catch both.
    ExpectThrowWithMessage<IllegalArgumentException>([&] { (void)(one - two); }, "LVideoTime::operator -");
    LVideoTime earlier(one);
    ExpectThrowWithMessage<IllegalArgumentException>([&] { earlier -= two; }, "LVideoTime::operator -=");
    EXPECT_EQ(earlier.GetFrameIndex(), 1);
    // The range error is also a standard out-of-range error, as the index exceptions are.
    EXPECT_THROW((void)(largest + one), std::out_of_range);
}

TEST_F(NtscTest, MillisecondsFollowTheSystemSwitch) {
    LVideoTime time;
    time.SetFrameIndex(30);
    EXPECT_EQ(time.GetMilliSec(), 1002);
    Choose(VS_PAL);
    EXPECT_EQ(time.GetFrameIndex(), 30);
    // The frame is what the time holds on to; 30 frames are 1002 ms at the NTSC rate and 30 * 40 =
    // 1200 ms once PAL is chosen.
    EXPECT_EQ(time.GetMilliSec(), 1200);
}

TEST_F(NtscTest, SpanLengthFromTheUnadjustedOrTheAdjustedInPoint) {
    // With a time and a number, the number is a length added to the unadjusted in point: 1000 +
    // 1000 = 2000 ms, frame 59.
    const LVideoTimeSpan fromConstructor(LVideoTime(1000), 1000);
    EXPECT_EQ(fromConstructor.GetOutPoint().GetUnadjustedMilliSec(), 2000);
    EXPECT_EQ(fromConstructor.GetOutFrame(), 59);

    LVideoTimeSpan fromSetter(LVideoTime(1000), LVideoTime(1000));
    // The setter starts from the adjusted in point instead: 968 + 1000 = 1968 ms, which is 58.98
    // and so frame 58. The same length thus ends one frame earlier than through the constructor.
    fromSetter.SetDurationMilliSeconds(1000);
    EXPECT_EQ(fromSetter.GetOutPoint().GetUnadjustedMilliSec(), 1968);
    EXPECT_EQ(fromSetter.GetOutFrame(), 58);

    // The count is out frame minus in frame, with no extra one added: 29 + 30 = 59.
    fromSetter.SetTotalFrameCount(30);
    EXPECT_EQ(fromSetter.GetOutFrame(), 59);
    EXPECT_EQ(fromSetter.GetTotalFrameCount(), 30);
    EXPECT_EQ(fromSetter.GetInMilliSec(), 968);
    EXPECT_EQ(fromSetter.GetOutMilliSec(), 1969);
    EXPECT_EQ(fromSetter.GetDuration().GetFrameIndex(), 30);
    // The time code is that of the duration, not of either point: 30 frames read 1 s 1 f under
    // NTSC.
    int h = 0, m = 0, s = 0, f = 0;
    EXPECT_TRUE(fromSetter.GetTimeCode(h, m, s, f));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(f, 1);
}

TEST_F(NtscTest, SpanWithOutBeforeInHasNoDurationOrTimeCode) {
    LVideoTimeSpan span(2000, 1000);
    // With two numbers both are points in milliseconds: frames 59 and 29 give -30. The count
    // reports the negative value, whereas the duration refuses it.
    EXPECT_EQ(span.GetTotalFrameCount(), -30);
    EXPECT_THROW(span.GetDuration(), IllegalArgumentException);
    int h = 9, m = 9, s = 9, f = 9;
    // The failure is reported by the return value, and the four nines (36 in all) show that the
    // outputs were not touched.
    EXPECT_FALSE(span.GetTimeCode(h, m, s, f));
    EXPECT_EQ(h + m + s + f, 36);

    // GetInPoint gives access to the span's own in point, so changing it moves the span.
    span.GetInPoint().SetMilliSec(0);
    EXPECT_EQ(span.GetInFrame(), 0);
    span.SetVideoTimeSpan(LVideoTime(34), LVideoTime(67));
    EXPECT_EQ(span.GetTotalFrameCount(), 1);
    // Without a system the span answers false, where LVideoTime::GetTimeCode throws. The span
    // itself is valid here, with frames 1 and 2, so the missing system is the cause.
    Choose(VS_UNKNOWN);
    EXPECT_FALSE(span.GetTimeCode(h, m, s, f));
}

TEST_F(PalTest, DefaultSpanIsAtZero) {
    const LVideoTimeSpan span;
    EXPECT_EQ(span.GetInFrame(), 0);
    EXPECT_EQ(span.GetOutFrame(), 0);
    EXPECT_EQ(span.GetInMilliSec(), 0);
}

} // namespace
