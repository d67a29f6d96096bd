// The bounded formatter: the run time's conversions, sizes, flags, bounds and bad arguments.
#include "os/Format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Velmora::Os::FormatArg;
using Velmora::Os::FormatText;

std::u16string Fmt(const char16_t* format, std::vector<FormatArg> args, size_t limit = 1023) {
    return FormatText(format, args.data(), args.size(), limit);
}

struct Case {
    const char16_t* format;
    std::vector<FormatArg> args;
    const char16_t* expected;
};

TEST(FormatText, ConversionsMatchTheWindowsRunTime) {
    const Case cases[] = {
        {u"%10lu: %08X: %s", {1234u, 0x1A2Bu, u"abc\n"}, u"      1234: 00001A2B: abc\n"},
        {u"%d|%i|%u", {-5, 7, 42u}, u"-5|7|42"},
        {u"%I64d", {static_cast<long long>(9223372036854775807LL)}, u"9223372036854775807"},
        {u"%lld|%llu", {-1LL, 18446744073709551615ULL}, u"-1|18446744073709551615"},
        {u"%d", {static_cast<long long>(0x100000001LL)}, u"1"}, // no size: 32 bits, as on Windows
        {u"%ld", {static_cast<long>(-2)}, u"-2"},
        {u"%u", {-1}, u"4294967295"},
        {u"%hd|%hu", {70000, 70000}, u"4464|4464"},
        {u"%x|%X|%#x|%o", {255, 255, 255, 8}, u"ff|FF|0xff|10"},
        {u"%05d|%-5d|%+d|% d", {42, 42, 42, 42}, u"00042|42   |+42| 42"},
        {u"%*d|%-*d|%.*d", {4, 7, 3, 7, 3, 7}, u"   7|7  |007"},
        {u"%s|%S", {u"wide", "narrow"}, u"wide|narrow"},
        {u"%5s|%-5s|%.2s", {u"ab", u"ab", u"abcdef"}, u"   ab|ab   |ab"},
        {u"%c%C", {u'x', 'y'}, u"xy"},
        {u"%.2f|%e|%g", {3.14159, 12345.678, 0.0001}, u"3.14|1.234568e+04|0.0001"},
        {u"%%|%%d", {}, u"%|%d"},
        {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fmt(c.format, c.args), std::u16string(c.expected))
            << "format " << std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format));
    }
}

TEST(FormatText, MissingOrUnsuitableArgumentsNeverReadBeyondWhatWasGiven) {
    EXPECT_EQ(Fmt(u"%d and %s", {5}), u"5 and (?)");
    EXPECT_EQ(Fmt(u"%d", {u"text"}), u"(?)");
    EXPECT_EQ(Fmt(u"%s", {12}), u"(?)");
    EXPECT_EQ(Fmt(u"%n%d", {3}), u"3"); // %n writes nothing and takes no argument
    EXPECT_EQ(Fmt(u"50%", {}), u"50");
    EXPECT_EQ(Fmt(u"%y", {1}), u"(?)");
    // A floating argument to an integer conversion is taken as its whole part; one no integer can
    // hold (NaN, infinities, 1e300) must not be converted beyond the integer's range.
    EXPECT_EQ(Fmt(u"%d|%I64d", {2.9, -2.9}), u"2|-2");
    EXPECT_EQ(Fmt(u"%I64d|%I64d|%I64d", {1e300, -1e300, __builtin_nan("")}),
              u"9223372036854775807|-9223372036854775808|0");
}

TEST(FormatText, OutputIsCutAtTheLimit) {
    std::u16string longText(2000, u'a');
    EXPECT_EQ(Fmt(u"%s", {longText}).size(), 1023u);
    EXPECT_EQ(Fmt(u"%s", {longText}, 10), std::u16string(10, u'a'));
    EXPECT_EQ(Fmt(u"%99999d", {1}).size(), 1023u);
    EXPECT_EQ(Fmt(u"%.99999f", {1.0}).size(), 1023u);
    std::u16string exact(1023, u'b');
    EXPECT_EQ(Fmt(exact.c_str(), {}), exact);
}

} // namespace
