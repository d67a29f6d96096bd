// Text conversion: UTF-8, the ANSI code page, case folding and the two comparisons.
#include "os/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora::Os;

TEST(Utf8, RoundTripsAndReplacesWhatIsNotText) {
    const std::u16string text = u"Caf\u00e9 \u65e5\u672c \U0001F600";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(u"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong form refused
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(AnsiCodePage, DefaultsToWindows1252WithQuestionMarksForTheRest) {
    ASSERT_EQ(AnsiCodePage(), "WINDOWS-1252");
    std::string narrow;
    ASSERT_TRUE(Utf16ToAnsi(u"A\u00e9\u20ac\u65e5\U0001F600z", narrow));
    EXPECT_EQ(narrow, "A\xE9\x80??z"); // the euro sign is 0x80 there; a pair is one character
    std::u16string wide;
    ASSERT_TRUE(AnsiToUtf16("A\xE9\x80z", wide));
    EXPECT_EQ(wide, u"A\u00e9\u20acz");
    ASSERT_TRUE(AnsiToUtf16("\x81", wide)); // undefined in the code page
    EXPECT_EQ(wide, u"\uFFFD");
}

TEST(Comparison, NoCaseIsPerCodeUnitAndShellOrderIsLinguistic) {
    EXPECT_EQ(CompareNoCase(u"ABC", u"abc"), 0);
    EXPECT_LT(CompareNoCase(u"abc", u"abd"), 0);
    EXPECT_GT(CompareNoCase(u"abcd", u"ABC"), 0);
    EXPECT_LT(CompareNoCase(u"ab", u"ABC"), 0);
    EXPECT_LT(CompareNoCase(u"_", u"a"), 0);
    EXPECT_EQ(CompareShellNoCase(u"Readme", u"README"), 0);
    EXPECT_LT(CompareShellNoCase(u"apple", u"Banana"), 0);
    EXPECT_GT(CompareShellNoCase(u"\u00e9t\u00e9", u"ete"), 0); // accents still count
}

} // namespace
