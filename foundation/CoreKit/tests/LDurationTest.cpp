// LDuration: reading hours:minutes:seconds.milliseconds or a number of milliseconds, and printing.
#include "CoreKit/LDuration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Velmora::LDuration;

struct DurationParseCase {
    const char16_t* text;
    uint32_t milliseconds;
    const char16_t* printed;
};

TEST(LDuration, ParsesTheClockFormOrAFloatingCountAndPrintsTheClockForm) {
    const DurationParseCase cases[] = {
        {u"1:02:03.004", 3723004, u"01:02:03.004"},
        {u"100:00:00.000", 360000000, u"100:00:00.000"},
        {u" 1:2:3.4", 3723004, u"01:02:03.004"},
        {u"0:00:01.5", 1005, u"00:00:01.005"},       // "%3d" reads 5, not 500
        {u"1:02:03.0049", 3723004, u"01:02:03.004"}, // widths stop the reading
        {u"0:99:99.999", 6039999, u"01:40:39.999"},  // fields are not limited to the clock's range
        {u"1500.9", 1500, u"00:00:01.500"},
        {u"1:02:03", 1, u"00:00:00.001"}, // three fields: read as the number 1
        {u"1:123:00.000", 1, u"00:00:00.001"},
        {u"  +2.5e1ms", 25, u"00:00:00.025"},
        {u"-0.5", 0, u"00:00:00.000"},
        {u"-1", 4294967295u, u"1193:02:47.295"},             // wraps as the 32-bit count did
        {u"0:-1:00.000", 4294907296u, u"1193:01:47.296"},    // "%2d" counts the sign in its width
        {u"4294967297:00:00.000", 3600000, u"01:00:00.000"}, // "%d" wraps modulo 2^32
        {u"1e999", 0, u"00:00:00.000"},
        {u"abc", 0, u"00:00:00.000"},
        {u"", 0, u"00:00:00.000"},
        {u".", 0, u"00:00:00.000"},
    };
    for (const DurationParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.milliseconds);
        LDuration duration(77);
        duration.Parse(c.text);
        EXPECT_EQ(static_cast<uint32_t>(duration), c.milliseconds);
        EXPECT_EQ(duration.ToString().Text(), c.printed);
    }
    LDuration fromNull(5);
    fromNull.Parse(nullptr);
    EXPECT_EQ(static_cast<uint32_t>(fromNull), 0u);
}

} // namespace
