// The logical order of names and the byte-size text.
#include "Shell/Shell.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Case is ignored and leading zeros do not count, so "clip 007" equals "clip 7". In "x99y" and
// "x100a" the run 99 against 100 decides before the letters after it are reached. The result must
// be exactly -1, 0 or 1, and two nulls are equal.
TEST(ShellText, LogicalOrderTakesDigitRunsByValue) {
    struct {
        const char16_t* first;
        const char16_t* second;
        int order;
    } const cases[] = {
        {u"file2", u"file10", -1},   {u"file10", u"file2", 1}, {u"File2", u"file2", 0}, {u"a", u"B", -1},
        {u"clip 007", u"clip 7", 0}, {u"2", u"a", -1},         {u"file", u"file1", -1}, {u"", u"a", -1},
        {u"x99y", u"x100a", -1},     {nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrCmpLogicalW(c.first, c.second), c.order)
            << (c.first ? std::string(c.first, c.first + std::char_traits<char16_t>::length(c.first))
                        : "null");
    }
}

TEST(ShellText, ByteSizesReadWithThreeDigitsCutNotRounded) {
    struct {
        int64_t size;
        const char16_t* text;
    } const cases[] = {
        {0, u"0 bytes"},     {532, u"532 bytes"},   {1023, u"1023 bytes"},
        {1536, u"1.50 KB"},  {1048575, u"0.99 MB"}, {1048576, u"1.00 MB"},
        {10240, u"10.0 KB"}, {123456, u"120 KB"},   {1073741824LL * 5 / 2, u"2.50 GB"},
        {-5, u"0 bytes"},
    };
    for (const auto& c : cases) {
        char16_t buffer[64];
        ASSERT_EQ(StrFormatByteSizeW(c.size, buffer, 64), buffer);
        EXPECT_EQ(std::u16string(buffer), c.text) << c.size;
    }
    char16_t shortBuffer[4];
    // Three characters of "1.50 KB" and the closing zero fill the buffer.
    EXPECT_EQ(std::u16string(StrFormatByteSizeW(1536, shortBuffer, 4)), u"1.5");
    EXPECT_EQ(StrFormatByteSizeW(1536, nullptr, 4), nullptr);
}

} // namespace
} // namespace Velmora
