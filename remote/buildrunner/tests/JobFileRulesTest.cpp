// The job file's value rules: the recording date, the DVD-Video source name, the bilingual share of
// the chapters and the thumbnail's chapter.
#include "JobFileRules.h"

#include "CoreKit/LDateTime.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

// Tries the job file's value rules as plain functions, with no job file and no executor behind
// them. The tests share no state and mostly walk a table of inputs with the expected outcome,
// where a trace names the row that failed.
TEST(JobFileRules, RecordingDatesAreReadByPositionAndInvalidOnesAreAbsent) {
    // Fields out of range are refused and not carried over into the next unit: month 13, 30
    // February and hour 24 all give false.
    const struct {
        const char16_t* text;
        bool valid;
        int year, month, day, hour, minute;
    } cases[] = {
        {u"2026/12/31 20:15", true, 2026, 12, 31, 20, 15},
        {u"2026/1/5 7:3", false, 0, 0, 0, 0, 0}, // the month's second digit is where the day is read
        {u"2026/01/05 07:03", true, 2026, 1, 5, 7, 3},
        {u"2026/13/01 20:00", false, 0, 0, 0, 0, 0},
        {u"2026/02/30 20:00", false, 0, 0, 0, 0, 0},
        {u"2026/02/28 24:00", false, 0, 0, 0, 0, 0},
        {u"2026/02/28", true, 2026, 2, 28, 0, 0}, // no time: midnight
        {u"", false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        LDateTime when;
        EXPECT_EQ(ParseRecordingDateTime(LString(c.text), when), c.valid);
        // For a refused text the zeros in the row are fillers; what `when` holds then is not
        // checked.
        if (c.valid) {
            EXPECT_EQ(when.GetYear(), c.year);
            EXPECT_EQ(when.GetMonth(), c.month);
            EXPECT_EQ(when.GetDay(), c.day);
            EXPECT_EQ(when.GetHour(), c.hour);
            EXPECT_EQ(when.GetMinute(), c.minute);
        }
    }
}

TEST(JobFileRules, TheDvdVideoNameJoinsTitleDateChannelAndInformation) {
    // A part brings its separators along only when it is there. A date adds one blank, a channel
    // after it a second, and the channel's own leading blank makes three. With a date alone the
    // one blank stays before the line feed.
    const struct {
        const char16_t* title;
        const char16_t* date;
        const char16_t* channel;
        const char16_t* information;
        const char16_t* name;
    } cases[] = {
        {u"News", u"31.12.2026 20:15", u" Ch 4", u"Late edition", u"News\n31.12.2026 20:15   Ch 4\nLate edition"},
        {u"News", u"", u" Ch 4", u"", u"News\n Ch 4\n"},
        {u"News", u"31.12.2026 20:15", u"", u"x", u"News\n31.12.2026 20:15 \nx"},
        {u"", u"", u"", u"only", u"only"},
        {u"T", u"", u"", u"", u"T\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(DvdVideoSourceName(LString(c.title), LString(c.date), LString(c.channel),
                                                    LString(c.information))
                                     .GetString()),
                  std::u16string(c.name));
    }
}

// Of a 1000-frame span, a bilingual stretch of 200 frames reaches the default 20 %, one of 190 does
// not; chapters outside the span are not counted, and a stretch ends at the next counted chapter.
TEST(JobFileRules, ASourceIsBilingualFromTheThresholdsShareOfItsSpan) {
    // Modes 2 and 4 both count as bilingual here. Two stretches, 0 to 100 and 900 to 1000, make
    // 200 of 1000 frames. In the later span the bilingual chapter starts at the out-point 600 and
    // adds nothing, and 0 frames out of 0 do not reach the share.
    const struct {
        const char* name;
        std::vector<ChapterStart> chapters;
        int64_t in, out;
        bool bilingual;
    } cases[] = {
        {"20 %", {{0, 1}, {500, 2}, {700, 1}}, 0, 1000, true},
        {"19 %", {{0, 1}, {500, 2}, {690, 1}}, 0, 1000, false},
        {"the last runs to the out-point", {{0, 1}, {800, 4}}, 0, 1000, true},
        {"two stretches add up", {{0, 2}, {100, 1}, {900, 2}}, 0, 1000, true},
        {"a chapter outside the span is passed over", {{0, 2}, {100, 1}, {1200, 1}}, 0, 1000, false},
        {"inside a later span", {{100, 1}, {600, 2}, {700, 1}}, 100, 600, false},
        {"an empty span", {{0, 2}}, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBilingual(c.chapters, c.in, c.out, 20), c.bilingual);
    }
}

TEST(JobFileRules, TheThumbnailTakesTheLastChapterNotAfterItsFrame) {
    // A frame before the first chapter gives 0, as an empty list does. Frame 100 already takes the
    // chapter that starts there, and 899 still takes 400 because 900 is not reached.
    const std::vector<ChapterStart> chapters = {{100, 1}, {400, 1}, {900, 1}};
    EXPECT_EQ(ThumbnailChapterStart(chapters, 0), 0);
    EXPECT_EQ(ThumbnailChapterStart(chapters, 100), 100);
    EXPECT_EQ(ThumbnailChapterStart(chapters, 899), 400);
    EXPECT_EQ(ThumbnailChapterStart(chapters, 5000), 900);
    EXPECT_EQ(ThumbnailChapterStart({}, 5000), 0);
}

} // namespace
