// LInteger and LLongLong: the strict text check, the text forms and the digit counts.
#include "CoreKit/Exceptions.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LLongLong.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

using Velmora::LInteger;
using Velmora::LLongLong;
using Velmora::LString;

// Feeds tables of texts and numbers to LInteger and LLongLong and compares the results. Both
// classes share one row type and one checking template, which takes either the accepting or the
// rejecting path for a row, depending on whether the constructor throws. Rejected rows carry a
// value of 0 that is not meant to be compared.
struct TextCase {
    const char16_t* text;
    bool accepted;
    int64_t value;
};

// Number must be constructible from LString and offer ToNumeric and ToString; message is the
// exception text expected from that class's constructor.
template <class Number> void CheckTexts(const TextCase* cases, size_t count, const char* message) {
    for (size_t i = 0; i < count; ++i) {
        const TextCase& c = cases[i];
        SCOPED_TRACE(LString(c.text).GetMBCSString());
        try {
            const Number number{LString(c.text)};
            // Reached only when the constructor did not throw; a throw skips to the handler, which
            // requires the row to be a rejected one.
            EXPECT_TRUE(c.accepted);
            EXPECT_EQ(number.ToNumeric(), c.value);
            EXPECT_EQ(number.ToString().Text(), c.text); // accepted texts are exactly the printed ones
        } catch (const Velmora::IllegalArgumentException& error) {
            EXPECT_FALSE(c.accepted);
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(LInteger, AcceptsOnlyCanonicalDecimalTexts) {
    // The limits are tried one step outside on both sides. "9999999999" has ten digits, as INT_MAX
    // does, so counting digits is not enough to refuse it.
    const TextCase cases[] = {
        {u"0", true, 0},
        {u"7", true, 7},
        {u"-7", true, -7},
        {u"10", true, 10},
        {u"2147483647", true, INT_MAX},
        {u"-2147483648", true, INT_MIN},
        {u"", false, 0},
        {u"007", false, 0},
        {u"+7", false, 0},
        {u"7 ", false, 0},
        {u" 7", false, 0},
        {u"1e3", false, 0},
        {u"00", false, 0},
        {u"-0", false, 0},
        {u"0x", false, 0},
        {u"0 ", false, 0},
        {u"-", false, 0},
        {u"--7", false, 0},
        {u"7-", false, 0},
        {u"a", false, 0},
        {u"12345678901", false, 0},
        {u"-123456789012", false, 0},
        {u"2147483648", false, 0},
        {u"9999999999", false, 0},
        {u"-2147483649", false, 0},
    };
    CheckTexts<LInteger>(cases, std::size(cases), "LInteger::LInteger(LString)");
    // The explicit length keeps the null inside the string. The table holds plain pointers, where
    // this text would end after "7" and be accepted.
    EXPECT_THROW(LInteger(LString(std::u16string(u"7\0", 2))), Velmora::IllegalArgumentException);
}

TEST(LLongLong, AcceptsOnlyCanonicalDecimalTexts) {
    // 4294967296 is 2 to the power 32 and would come out as 0 if the value passed through 32 bits.
    const TextCase cases[] = {
        {u"-5", true, -5},
        {u"0", true, 0},
        {u"9223372036854775807", true, INT64_MAX},
        {u"-9223372036854775808", true, INT64_MIN},
        {u"4294967296", true, 4294967296},
        {u"05", false, 0},
        {u"-0", false, 0},
        {u"", false, 0},
        {u"9223372036854775808", false, 0},
        {u"99999999999999999999", false, 0},
        {u"-9223372036854775809", false, 0},
        {u"12 ", false, 0},
    };
    CheckTexts<LLongLong>(cases, std::size(cases), "LLongLong::LLongLong(LString)");
}

TEST(NumberText, FixedBeamStringsAndDigitCounts) {
    struct BeamCase {
        int value;
        int width;
        const char16_t* text;
    };
    // The width counts the sign: -42 at width 5 gets two zeros after the minus. A width below the
    // text's length, zero or negative adds nothing, and a width of 40 is not honoured in full.
    const BeamCase beams[] = {
        {42, 5, u"00042"},
        {-42, 5, u"-0042"},
        {12345, 2, u"12345"},
        {0, 3, u"000"},
        {7, 0, u"7"},
        {INT_MIN, 12, u"-02147483648"},
        {1, 40, u"00000000000000000000000000001"},
        {5, -3, u"5"},
    };
    for (const BeamCase& c : beams) {
        EXPECT_EQ(LInteger(c.value).ToFixedBeamString(c.width).Text(), c.text) << c.value << " " << c.width;
    }
    struct DigitCase {
        int64_t value;
        int digits;
    };
    // Zero counts as no digits, and the sign is not counted: -120 gives 3.
    const DigitCase digits[] = {{0, 0}, {7, 1}, {-120, 3}, {1000000000, 10}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (const DigitCase& c : digits) {
        // The cast loses nothing, since these values all fit an int; the 64-bit limits are checked
        // separately below.
        EXPECT_EQ(LInteger(static_cast<int>(c.value)).GetNumericBeam(), c.digits) << c.value;
        EXPECT_EQ(LLongLong(c.value).GetNumericBeam(), c.digits) << c.value;
    }
    // INT64_MIN has no positive counterpart in 64 bits, so the count must not depend on negating
    // it.
    EXPECT_EQ(LLongLong(INT64_MIN).GetNumericBeam(), 19);
    EXPECT_EQ(LLongLong(INT64_MAX).GetNumericBeam(), 19);
}

} // namespace
