// Time intervals as text: the significant digits over hours, minutes and seconds, the fields shown.
#include "ReelcraftShell/TimeInterval.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

// Digits are spent from the largest field down, and what they do not reach becomes zero or is left
// out. 4500000 ms is 1 hr 15 min: with 2 digits, the hour takes one and the minutes keep only
// their tens, giving 10.
TEST(StrFromTimeIntervalW, FieldsToTheirSignificantDigits) {
    const struct {
        uint32_t milliseconds;
        int digits;
        const char16_t* text;
    } cases[] = {
        {120000, 1, u"2 min"},
        {4500000, 3, u"1 hr 15 min"},
        {4500000, 2, u"1 hr 10 min"},
        {3000000, 1, u"50 min"},
        {36000000, 1, u"10 hr"},
        {60000, 1, u"1 min"},
        {34000, 1, u"30 sec"},
        {34000, 2, u"34 sec"},
        {3723000, 6, u"1 hr 2 min 3 sec"},
        {123456000, 3, u"34 hr 10 min"},
        {0, 1, u""},
        {999, 3, u""},
    };
    for (const auto& c : cases) {
        // The leading x makes an untouched buffer differ from the empty text expected for 0 and
        // 999 ms.
        char16_t buffer[64] = {u'x'};
        const int written = StrFromTimeIntervalW(buffer, 64, c.milliseconds, c.digits);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << c.milliseconds << " " << c.digits;
        EXPECT_EQ(written, static_cast<int>(std::u16string(c.text).size()));
    }
    // Four units hold three characters and the terminator.
    char16_t small[4];
    EXPECT_EQ(StrFromTimeIntervalW(small, 4, 120000, 1), 3);
    EXPECT_EQ(std::u16string(small), u"2 m");
    EXPECT_EQ(StrFromTimeIntervalW(nullptr, 4, 120000, 1), 0);
}

} // namespace
} // namespace Velmora
