// LString and LStringArray: value semantics, searches at and past the ends, ANSI form, formatting.
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using Velmora::LString;
using Velmora::LStringArray;

// Exercises LString and LStringArray through their public methods, with values built inside each
// test, so no state passes between tests. Positions are probed at the length and one beyond it,
// because there a result turns from a match or an empty string into STRING_NOT_FOUND or an
// exception. Where the exception names the refusing method, a try block checks that text as well
// as the type.
TEST(LString, EmptyAndValueSemantics) {
    LString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetString()[0], u'\0');

    LString source(u"abc");
    LString copied(source);
    LString assigned;
    assigned = source;
    EXPECT_TRUE(copied == source);
    EXPECT_TRUE(assigned == source);
    // Both copies change before source is read again; a buffer shared without copying on write
    // would show up as a changed source.
    copied.Append(u"d");
    assigned.AppendCharactor(u'x');
    EXPECT_TRUE(source == u"abc");
    EXPECT_TRUE(copied == u"abcd");
    EXPECT_TRUE(assigned == u"abcx");
    assigned.Erase();
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST(LString, NotFoundIsAllOnesAcrossTheExport) {
    EXPECT_EQ(LString::STRING_NOT_FOUND, 0xFFFFFFFFu);
}

TEST(LString, FindAndRfindAtAndPastTheEnds) {
    const LString empty;
    const LString text(u"abcabc");
    struct Case {
        const LString* haystack;
        const char16_t* needle;
        unsigned from;
        bool reverse;
        unsigned expected;
    };
    const unsigned none = LString::STRING_NOT_FOUND;
    // An empty needle is found at from as long as from is not beyond the length: 6 in "abcabc"
    // gives 6, but 1 in the empty string gives none. For Rfind, from is the highest start allowed:
    // 3 passes over the match at 4 and gives 1, while none as from searches the whole text and
    // gives 4.
    const Case cases[] = {
        {&empty, u"", 0, false, 0},     {&empty, u"", 1, false, none},  {&text, u"bc", 0, false, 1},
        {&text, u"bc", 2, false, 4},    {&text, u"bc", 5, false, none}, {&text, u"", 6, false, 6},
        {&text, u"x", 0, false, none},  {&text, u"bc", 99, false, none}, {&text, u"bc", none, true, 4},
        {&text, u"bc", 3, true, 1},     {&text, u"abc", 0, true, 0},    {&text, u"x", none, true, none},
    };
    for (const Case& c : cases) {
        unsigned got = c.reverse ? c.haystack->Rfind(LString(c.needle), c.from) : c.haystack->Find(LString(c.needle), c.from);
        EXPECT_EQ(got, c.expected) << "from " << c.from << (c.reverse ? " reverse" : "");
    }
}

TEST(LString, SubStringAndInsertAtAndPastTheEnd) {
    const LString text(u"abcde");
    // The count is cut to what is left, so start 2 with count 100 gives three characters. A start
    // equal to the length is still valid; one more throws.
    EXPECT_TRUE(text.SubString(2, 100) == u"cde");
    EXPECT_TRUE(text.SubString(5, 1).IsEmpty());
    EXPECT_THROW(text.SubString(6, 1), std::out_of_range);

    LString inserted(u"abcde");
    inserted.Insert(5, u"!");
    inserted.Insert(0, u">");
    EXPECT_TRUE(inserted == u">abcde!");
    LString tooFar(u"abcde");
    try {
        tooFar.Insert(6, u"x");
        FAIL() << "no exception";
    } catch (const Velmora::StringIndexOutOfBoundsException& e) {
        EXPECT_STREQ(e.what(), "LString::Insert");
    }
    // A refused insert must leave the text as it was.
    EXPECT_TRUE(tooFar == u"abcde");
}

TEST(LString, ComparisonsExactOrdinalAndWithoutCase) {
    EXPECT_FALSE(LString(u"ABC") == LString(u"abc"));
    EXPECT_EQ(LString(u"ABC").CompareWithNoCase(LString(u"abc")), 0);
    EXPECT_EQ(LString(u"File.TXT").CompareShellStringNoCase(LString(u"file.txt")), 0);
    EXPECT_TRUE(LString(u"abd") > LString(u"abc"));
    EXPECT_TRUE(LString(u"abcd") > u"abc");
    EXPECT_FALSE(LString(u"abc") > u"abc");
    EXPECT_TRUE(LString(u"a") != u"b");
}

TEST(LString, AnsiFormTakesQuestionMarksAndRoundTrips) {
    LString text(u"Caf\u00e9 \u65e5");
    // U+00E9 has the one-byte form E9, while U+65E5 has none and becomes a question mark. Six
    // characters thus give six bytes, the closing null not counted.
    EXPECT_STREQ(text.GetMBCSString(), "Caf\xE9 ?");
    EXPECT_EQ(text.GetMBCSByteSize(), 6u);

    LString back;
    back.SetMBCSString("Caf\xE9");
    EXPECT_TRUE(back == u"Caf\u00e9");
}

TEST(LString, FormatIsTypeSafeAndBounded) {
    LString other(u"name");
    LString text;
    text.Format(u"%s=%d (%I64d) %08X", other, -3, 1234567890123LL, 0xBEEFu);
    EXPECT_TRUE(text == u"name=-3 (1234567890123) 0000BEEF");

    // The result is limited to 1023 characters: this text just fits, and the 6000 characters below
    // are cut.
    std::u16string exact(1023, u'x');
    text.Format(u"%s", exact.c_str());
    EXPECT_EQ(text.GetLength(), 1023);
    std::u16string longer(3000, u'y');
    text.Format(u"%s%s", longer, longer);
    EXPECT_EQ(text.GetLength(), 1023);

    // The argument must be read before the target is overwritten, or the length would collapse to
    // 1. The "!" would be character 1024 and is cut.
    text.Format(u"%s!", text); // its own text as an argument
    EXPECT_EQ(text.GetLength(), 1023);
}

TEST(LStringArray, KeepsOrderAndRefusesBadIndices) {
    LStringArray array;
    try {
        array.GetString(0);
        FAIL() << "no exception";
    } catch (const Velmora::ArrayIndexOutOfBoundsException& e) {
        EXPECT_STREQ(e.what(), "LStringArray::GetString");
    }
    array.AddString(u"b");
    array.AddString(LString(u"a"));
    array.AddString(u"b");
    ASSERT_EQ(array.GetCount(), 3u);
    EXPECT_TRUE(array.GetString(0) == u"b");
    EXPECT_TRUE(array.GetString(1) == u"a");
    EXPECT_THROW(array.GetString(3), std::out_of_range);
    // Taken before Clear, so its count shows that the copy owns its entries.
    LStringArray copy(array);
    array.Clear();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(copy.GetCount(), 3u);
}

} // namespace
