// The hive file's text form: value kinds and escapes read from hand-written files, exact output, round trips.
#include "os/RegistryHiveFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Velmora::Os;

// Gives the bytes of a string value as the hive holds them, low byte of each unit first: u"x"
// becomes 78 00 00 00. Without the terminator it becomes 78 00, for data that a plain string
// cannot stand for.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text, bool terminator = true) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (terminator) {
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

// Compares by position, so the same values or subkeys in another order count as different. The
// sizes are compared first, which keeps the indexes below within both trees. Names are compared
// with their case.
bool SameTree(const RegistryHiveKey& a, const RegistryHiveKey& b) {
    if (a.name != b.name || a.values.size() != b.values.size() || a.subKeys.size() != b.subKeys.size()) {
        return false;
    }
    for (size_t i = 0; i < a.values.size(); ++i) {
        const RegistryValue& x = a.values[i];
        const RegistryValue& y = b.values[i];
        if (x.name != y.name || x.kind != y.kind || x.data != y.data) {
            return false;
        }
    }
    for (size_t i = 0; i < a.subKeys.size(); ++i) {
        if (!SameTree(a.subKeys[i], b.subKeys[i])) {
            return false;
        }
    }
    return true;
}

// A line of hive text and the value it must give. With read false the line must give no value, and
// the remaining fields go unused.
struct ValueCase {
    const char* line;
    bool read;
    std::u16string name;
    uint32_t kind;
    std::vector<uint8_t> data;
};

// GoogleTest finds this overload by argument type and shows the hive line in its messages instead
// of a dump of the struct.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.line;
}

class HiveValueLine : public testing::TestWithParam<ValueCase> {};

TEST_P(HiveValueLine, ReadsAsTheKindAndBytesItStandsFor) {
    const ValueCase& c = GetParam();
    // Each line stands under a key of its own, since values are kept only below a key heading. A
    // refused line must leave that key in place with no values, which is why the key count is
    // checked before read is.
    RegistryHiveKey root = ParseRegistryHive(std::string("REGEDIT4\n\n[Key]\n") + c.line + "\n");
    ASSERT_EQ(root.subKeys.size(), 1u);
    const std::vector<RegistryValue>& values = root.subKeys[0].values;
    if (!c.read) {
        EXPECT_TRUE(values.empty()) << c.line;
        return;
    }
    ASSERT_EQ(values.size(), 1u) << c.line;
    EXPECT_EQ(values[0].name, c.name) << c.line;
    EXPECT_EQ(values[0].kind, c.kind) << c.line;
    EXPECT_EQ(values[0].data, c.data) << c.line;
}

// In quoted text a backslash escapes only a quote or another backslash, so C:\path\n keeps both of
// its backslashes as plain characters. A dword is stored low byte first and short ones are padded:
// 2a gives 2A 00 00 00. The kind in hex(...) is itself hexadecimal, so b is 11, REG_QWORD. The
// refused lines cover a missing end quote, text after the value, nine or no dword digits, a byte
// with a bad digit or above ff, a kind that is no number, the deletion form and an unquoted name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HiveValueLine,
    testing::Values(
        ValueCase{R"("WorkFolder"="/home/user/Reelcraft 2")", true, u"WorkFolder", REG_SZ,
                  Utf16Bytes(u"/home/user/Reelcraft 2")},
        ValueCase{R"("Quoted"="a \"b\" c:\\d\\")", true, u"Quoted", REG_SZ, Utf16Bytes(u"a \"b\" c:\\d\\")},
        ValueCase{R"("Lone"="C:\path\n")", true, u"Lone", REG_SZ, Utf16Bytes(u"C:\\path\\n")},
        ValueCase{R"("Na\"me\\"="x")", true, u"Na\"me\\", REG_SZ, Utf16Bytes(u"x")},
        ValueCase{R"("Empty"="")", true, u"Empty", REG_SZ, {0, 0}},
        ValueCase{R"(@="default value of the key")", true, u"", REG_SZ,
                  Utf16Bytes(u"default value of the key")},
        ValueCase{"\"Utf8\"=\"\xE5\x80\xA4 \xF0\x9F\x8E\xAC\"", true, u"Utf8", REG_SZ,
                  Utf16Bytes(u"\u5024 \U0001F3AC")},
        ValueCase{R"("VideoMode"=dword:00000001)", true, u"VideoMode", REG_DWORD, {1, 0, 0, 0}},
        ValueCase{R"("Big"=DWORD:FFFEFDFC)", true, u"Big", REG_DWORD, {0xFC, 0xFD, 0xFE, 0xFF}},
        ValueCase{R"("Short"=dword:2a)", true, u"Short", REG_DWORD, {0x2A, 0, 0, 0}},
        ValueCase{R"("Layout"=hex:01,00,ff)", true, u"Layout", REG_BINARY, {1, 0, 0xFF}},
        ValueCase{R"("Nothing"=hex:)", true, u"Nothing", REG_BINARY, {}},
        ValueCase{R"("Expand"=hex(2):25,00,00,00)", true, u"Expand", REG_EXPAND_SZ, {0x25, 0, 0, 0}},
        ValueCase{R"("Q"=hex(b):01,02,03,04,05,06,07,08)", true, u"Q", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        ValueCase{R"("Odd"=hex(12345678):7f)", true, u"Odd", 0x12345678u, {0x7F}},
        ValueCase{"\"Wrapped\"=hex:01,02,\\\n  03,04", true, u"Wrapped", REG_BINARY, {1, 2, 3, 4}},
        ValueCase{"  \"Spaced\" = dword:00000005  ", true, u"Spaced", REG_DWORD, {5, 0, 0, 0}},
        ValueCase{R"("Open"="no end)", false, u"", 0, {}}, ValueCase{R"("Trail"="x" y)", false, u"", 0, {}},
        ValueCase{R"("TooLong"=dword:123456789)", false, u"", 0, {}},
        ValueCase{R"("NoDigits"=dword:)", false, u"", 0, {}},
        ValueCase{R"("BadByte"=hex:01,1g)", false, u"", 0, {}},
        ValueCase{R"("Wide"=hex:100)", false, u"", 0, {}},
        ValueCase{R"("Kind"=hex(zz):00)", false, u"", 0, {}}, ValueCase{R"("Delete"=-)", false, u"", 0, {}},
        ValueCase{R"(NoQuotes=1)", false, u"", 0, {}}));

TEST(HiveFile, KeysMergeCaseInsensitivelyKeepTheirFirstCaseAndSort) {
    // The text starts with a UTF-8 byte order mark and uses CR LF line ends, neither of which may
    // disturb the reading. The value before the first heading and the one under the empty heading
    // have no key and are dropped. In the second heading the doubled and the closing backslash add
    // no empty key, so the path is SOFTWARE, alpha, Inner.
    RegistryHiveKey root = ParseRegistryHive("\xEF\xBB\xBFREGEDIT4\r\n"
                                             "\"Orphan\"=\"before any key\"\r\n"
                                             "; a comment\r\n"
                                             "[Software\\Zeta]\r\n"
                                             "[SOFTWARE\\alpha\\\\Inner\\]\r\n"
                                             "\"A\"=dword:00000001\r\n"
                                             "[software\\ALPHA\\inner]\r\n"
                                             "\"a\"=dword:00000002\r\n"
                                             "\"B\"=\"two\"\r\n"
                                             "[]\r\n"
                                             "\"Lost\"=\"no key\"\r\n");
    ASSERT_EQ(root.values.size(), 0u);
    ASSERT_EQ(root.subKeys.size(), 1u);
    const RegistryHiveKey& software = root.subKeys[0];
    // Three spellings name this key, and the first one read, from the Zeta heading, is the one
    // kept.
    EXPECT_EQ(software.name, u"Software");
    ASSERT_EQ(software.subKeys.size(), 2u);
    // Zeta comes first in the text, but subkeys are sorted without regard to case. By plain code
    // units Z would sort before a.
    EXPECT_EQ(software.subKeys[0].name, u"alpha");
    EXPECT_EQ(software.subKeys[1].name, u"Zeta");
    const RegistryHiveKey& inner = software.subKeys[0].subKeys.at(0);
    EXPECT_EQ(inner.name, u"Inner");
    // The third heading reopens Inner, so "a" replaces the data of "A" and keeps the older name:
    // one value holding 2, followed by "B".
    ASSERT_EQ(inner.values.size(), 2u);
    EXPECT_EQ(inner.values[0].name, u"A");
    EXPECT_EQ(inner.values[0].data, (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(inner.values[1].name, u"B");
}

TEST(HiveFile, ContinuationDoesNotSwallowTheNextKey) {
    // The backslash after 01, asks for another line of bytes, but the next line is a heading. The
    // unfinished value is dropped, and [B] must still open its key, or V would be lost or land
    // under A.
    RegistryHiveKey root = ParseRegistryHive("REGEDIT4\n[A]\n\"Cut\"=hex:01,\\\n[B]\n\"V\"=dword:00000003\n");
    ASSERT_EQ(root.subKeys.size(), 2u);
    EXPECT_TRUE(root.subKeys[0].values.empty());
    ASSERT_EQ(root.subKeys[1].values.size(), 1u);
    EXPECT_EQ(root.subKeys[1].values[0].name, u"V");
}

TEST(HiveFile, WritesTheClassicExportForm) {
    RegistryHiveKey root;
    RegistryHiveKey software{u"Software", {}, {}};
    RegistryHiveKey general{u"General", {}, {}};
    // Neither the values nor the two subkeys are in alphabetical order, and the expected text
    // lists them just as they stand here, so the writer must not sort.
    general.values = {
        {u"WorkFolder", REG_SZ, Utf16Bytes(u"/home/user/Reelcraft \"2\"\\x")},
        {u"VideoMode", REG_DWORD, {1, 0, 0, 0}},
        {u"Layout", REG_BINARY, {1, 0, 0xFF}},
        {u"", REG_SZ, Utf16Bytes(u"default")},
        {u"Expand", REG_EXPAND_SZ, {0x41, 0}},
        {u"Q", REG_QWORD, {}},
    };
    software.subKeys.push_back(general);
    software.subKeys.push_back(RegistryHiveKey{u"Empty", {}, {}});
    root.subKeys.push_back(software);
    // The nameless root gets no heading, and a blank line goes before each key, even one without
    // values. The unnamed value is written as @, quotes and backslashes in strings are escaped,
    // and a value with no data still gets its prefix, as in hex(b): for Q.
    EXPECT_EQ(WriteRegistryHive(root), "REGEDIT4\n"
                                       "\n[Software]\n"
                                       "\n[Software\\General]\n"
                                       "\"WorkFolder\"=\"/home/user/Reelcraft \\\"2\\\"\\\\x\"\n"
                                       "\"VideoMode\"=dword:00000001\n"
                                       "\"Layout\"=hex:01,00,ff\n"
                                       "@=\"default\"\n"
                                       "\"Expand\"=hex(2):41,00\n"
                                       "\"Q\"=hex(b):\n"
                                       "\n[Software\\Empty]\n");
}

TEST(HiveFile, EveryValueSurvivesARoundTripExactly) {
    // The name holds a closing bracket, so a reader that ended the heading at the first bracket
    // would cut it short, and an accented letter that has to pass through UTF-8.
    RegistryHiveKey key{u"K\u00E9y ]", {}, {}};
    // Many of these do not fit the plain form of their kind: strings with line breaks, inner
    // nulls, a lone surrogate, no terminator or an odd byte count, and a dword of three bytes.
    // Kind and bytes must still come back unchanged, with no terminator added and no padding. The
    // strings with inner nulls are given an explicit length, because a literal alone would end at
    // its first null.
    key.values = {
        {u"Plain", REG_SZ, Utf16Bytes(u"text \\ \" \t")},
        {u"Lines", REG_SZ, Utf16Bytes(u"one\r\ntwo")},
        {u"NoTerminator", REG_SZ, Utf16Bytes(u"abc", false)},
        {u"OddSize", REG_SZ, {0x41, 0, 0x42}},
        {u"InnerNul", REG_SZ, Utf16Bytes(std::u16string(u"a\0b", 3))},
        {u"LoneSurrogate", REG_SZ, Utf16Bytes(std::u16string(1, char16_t(0xD800)))},
        {u"NothingAtAll", REG_SZ, {}},
        {u"ShortDword", REG_DWORD, {1, 2, 3}},
        {u"Dword", REG_DWORD, {0xDE, 0xAD, 0xBE, 0xEF}},
        {u"Multi", REG_MULTI_SZ, Utf16Bytes(std::u16string(u"a\0b\0", 4))},
        {u"Strange", 0xFFFFFFFFu, {0, 1, 2}},
        {u"", REG_BINARY, {0x80}},
    };
    RegistryHiveKey root;
    RegistryHiveKey top{u"Top", {}, {key}};
    root.subKeys.push_back(top);
    std::string text = WriteRegistryHive(root);
    // The values are not in name order and SameTree compares by position, so reading must keep
    // them in file order, unlike subkeys. Each level has a single key, so sorting cannot change
    // this tree. The text is printed on failure to show which side went wrong.
    EXPECT_TRUE(SameTree(ParseRegistryHive(text), root)) << text;
}

TEST(HiveFile, NamesThatTheFileCannotHoldAreInvalid) {
    EXPECT_TRUE(IsValidRegistryKeyName(u"Kovo Corporation"));
    EXPECT_FALSE(IsValidRegistryKeyName(u""));
    // A backslash separates the keys in a heading, so a name holding one would be read back as two
    // nested keys.
    EXPECT_FALSE(IsValidRegistryKeyName(u"a\\b"));
    EXPECT_FALSE(IsValidRegistryKeyName(u"line\nbreak"));
    // Half of a surrogate pair has no valid UTF-8 form, so a key name cannot contain one.
    EXPECT_FALSE(IsValidRegistryKeyName(std::u16string(1, char16_t(0xDC00))));
    // Value names follow looser rules: the empty name is the key's default value, written as @,
    // and a backslash can be escaped within the quotes. Control characters such as a tab are still
    // refused.
    EXPECT_TRUE(IsValidRegistryValueName(u""));
    EXPECT_TRUE(IsValidRegistryValueName(u"a\\b"));
    EXPECT_FALSE(IsValidRegistryValueName(u"tab\tname"));
}

} // namespace
