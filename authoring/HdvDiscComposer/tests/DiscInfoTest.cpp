// DiscInfo.ini: exact bytes, round trip, the hidden mark, and what the reader accepts and refuses.
#include "DiscFile.h"
#include "DiscFileTestSupport.h"

#include "HdvDiscComposer/LCodeConvertor.h"
#include "HdvDiscComposer/LHdDiscInfoAccess.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using Testing::Bytes;
using Testing::ScratchPath;
using Testing::ScratchPath16;
using Testing::Utf16Le;
using Testing::WriteAll;

// Writes, reads and alters a DiscInfo.ini in the scratch folder and compares the outcome with one
// golden text. The values in sample() are those that produce kGolden, withMark() turns text into
// file bytes, and replaced() derives the table's variants from the golden text, so a change of
// format has to reach kGolden and sample() together. The tests share one scratch file name, and
// those that read it write it first. The last test works in memory and checks LCodeConvertor kind
// by kind.
const std::string kGolden = "\r\n[ProjectInfo]\r\n"
                            "PROJECT_GUID={01234567-89AB-CDEF-0123-456789ABCDEF}\r\n"
                            "PROJECT_TITLE=Summer & Sea\r\n"
                            "PROJECT_TOTAL_SIZE=12345678901\r\n"
                            "PROJECT_TOTAL_TIME=0\r\n"
                            "PROJECT_APPLICATION_NAME=Velmora\r\n"
                            "PROJECT_APPLICATION_VERSION=1.0\r\n"
                            "PROJECT_FILE_NAME=VideoFiles\\RlqHDPj.xml\r\n"
                            "PROJECT_HTML_TOP_FILE_NAME=VideoFiles\\index.htm\r\n"
                            "PROJECT_NLPL_FILE_NAME=VideoFiles\\PlayList.nlpl\r\n"
                            "\r\n[DiscInfo]\r\n"
                            "DISC_NO=2\r\n"
                            "DISC_CONTINUED=true\r\n"
                            "DISC_CREATE_DATETIME=133000000000000000\r\n"
                            "\r\n[WriteInfo]\r\n"
                            "WRITED_SIZE=4700000000\r\n"
                            "WRITING_SIZE=4000000000\r\n"
                            "\r\n";

// The digits are lower case here and capitals in kGolden, so the golden comparison also shows that
// the writer formats the GUID from its value and does not echo the text it came from.
GUID sampleGuid() {
    return LGuid(LString(u"{01234567-89ab-cdef-0123-456789abcdef}")).GetGuid();
}

// The sizes are chosen by width: 12345678901 and 4700000000 exceed 32 bits, and 4000000000 exceeds
// a signed 32-bit number, so a narrowed field would change the digits. The total time is not set,
// and kGolden expects 0 for it.
LHdDiscInfoAccess sample() {
    LHdDiscInfoAccess info;
    info.SetProjectGUID(sampleGuid());
    info.SetProjectTitle(LString(u"Summer & Sea"));
    info.SetProjectTotalSize(12345678901ULL);
    info.SetProjectAppName(LString(u"Velmora"));
    info.SetProjectAppVer(LString(u"1.0"));
    info.SetProjectFileName(LString(u"VideoFiles\\RlqHDPj.xml"));
    info.SetHTMLTopFileName(LString(u"VideoFiles\\index.htm"));
    info.SetNlplFileName(LString(u"VideoFiles\\PlayList.nlpl"));
    info.SetDiscNo(2);
    info.SetDiscContinued(true);
    const uint64_t date = 133000000000000000ULL;
    // The cast keeps the low 32 bits and the shift yields the high ones, 30966475 for this value.
    // Swapped halves would change the DISC_CREATE_DATETIME digits.
    info.SetDiscCreateDate(Os::FileTime{static_cast<uint32_t>(date), static_cast<uint32_t>(date >> 32)});
    info.SetWritedSize(4700000000ULL);
    info.SetWritingSize(4000000000ULL);
    return info;
}

std::vector<uint8_t> withMark(const std::string& text) {
    // FF FE is the UTF-16 little-endian byte order mark. It stands once, before the text.
    std::vector<uint8_t> bytes{0xFF, 0xFE};
    const std::vector<uint8_t> body = Utf16Le(text);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// After a refused read the object must not keep what it held before, nor the part that was parsed
// before the failure. Callers pass an object filled by sample(), since a fresh one would pass
// these checks without any reset.
void expectInitial(const LHdDiscInfoAccess& info) {
    EXPECT_EQ(LGuid(info.GetProjectGUID()), LGuid());
    EXPECT_TRUE(info.GetProjectTitle().Text().empty());
    EXPECT_TRUE(info.GetProjectAppName().Text().empty());
    EXPECT_TRUE(info.GetNlplFileName().Text().empty());
    EXPECT_EQ(info.GetProjectTotalSize(), 0u);
    EXPECT_EQ(info.GetDiscNo(), 0u);
    EXPECT_FALSE(info.GetDiscContinued());
    EXPECT_EQ(info.GetWritedSize(), 0u);
    EXPECT_EQ(info.GetWritingSize(), 0u);
    // The high half advances once in 2^32 units of 100 ns, about seven minutes, so a date taken
    // from the clock differs from the one in sample().
    EXPECT_NE(info.GetDiscCreateDate().dwHighDateTime,
              static_cast<uint32_t>(133000000000000000ULL >> 32)); // reset to now
}

TEST(DiscInfoTest, WritesTheExactBytesHiddenAndReadsEveryValueBack) {
    const std::string path = ScratchPath("DiscInfo.ini");
    LHdDiscInfoAccess info = sample();
    ASSERT_TRUE(info.WriteDiscInfo(LString(ScratchPath16("DiscInfo.ini"))));
    EXPECT_EQ(TestSupport::ReadFileData(path), withMark(kGolden));
    EXPECT_TRUE(IsHiddenFile(ScratchPath16("DiscInfo.ini")));

    // A fresh object is used, so the values checked below can have come just from the file.
    LHdDiscInfoAccess back;
    ASSERT_TRUE(back.ReadDiscInfo(LString(ScratchPath16("DiscInfo.ini"))));
    EXPECT_EQ(LGuid(back.GetProjectGUID()), LGuid(sampleGuid()));
    EXPECT_EQ(back.GetProjectTitle(), info.GetProjectTitle());
    EXPECT_EQ(back.GetProjectTotalSize(), 12345678901ULL);
    EXPECT_EQ(back.GetProjectAppName(), info.GetProjectAppName());
    EXPECT_EQ(back.GetProjectAppVer(), info.GetProjectAppVer());
    EXPECT_EQ(back.GetProjectFileName(), info.GetProjectFileName());
    EXPECT_EQ(back.GetHTMLTopFileName(), info.GetHTMLTopFileName());
    EXPECT_EQ(back.GetNlplFileName(), info.GetNlplFileName());
    EXPECT_EQ(back.GetDiscNo(), 2u);
    EXPECT_TRUE(back.GetDiscContinued());
    EXPECT_EQ(back.GetDiscCreateDate().dwLowDateTime, info.GetDiscCreateDate().dwLowDateTime);
    EXPECT_EQ(back.GetDiscCreateDate().dwHighDateTime, info.GetDiscCreateDate().dwHighDateTime);
    EXPECT_EQ(back.GetWritedSize(), 4700000000ULL);
    EXPECT_EQ(back.GetWritingSize(), 4000000000ULL);
}

TEST(DiscInfoTest, TitlesThatLookLikeSectionsOrKeysStayValues) {
    LHdDiscInfoAccess info = sample();
    // Unchanged, these line breaks would start a real section and real keys when the file is read.
    // The writer puts one space for each CR and each LF, so CR LF becomes two spaces and the lone
    // LF one, as the expected title shows.
    info.SetProjectTitle(LString(u"[WriteInfo]\r\nWRITED_SIZE=1\nPROJECT_FILE_NAME=x"));
    info.SetProjectAppName(LString(u"PROJECT_APPLICATION_VERSION=9 [beta]"));
    const LString path(ScratchPath16("DiscInfo.ini"));
    ASSERT_TRUE(info.WriteDiscInfo(path));
    LHdDiscInfoAccess back;
    ASSERT_TRUE(back.ReadDiscInfo(path));
    EXPECT_EQ(back.GetProjectTitle(), LString(u"[WriteInfo]  WRITED_SIZE=1 PROJECT_FILE_NAME=x"));
    // This value holds a second equals sign and brackets and still comes back whole, so a line is
    // split at its first equals sign and a bracket counts as a section just at the start of a
    // line.
    EXPECT_EQ(back.GetProjectAppName(), info.GetProjectAppName());
    EXPECT_EQ(back.GetProjectAppVer(), LString(u"1.0"));
    EXPECT_EQ(back.GetProjectFileName(), info.GetProjectFileName());
    EXPECT_EQ(back.GetWritedSize(), 4700000000ULL);
}

// The flag `continued` is what the object must hold after the call; for refused files that is the
// initial false, although sample() had set it to true.
struct ReadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    bool continued;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The text `from` has to occur: find() would otherwise return npos and replace() would throw
    // std::out_of_range. Only the first occurrence changes.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The word for DISC_CONTINUED is matched without regard to case, but a word other than true or
// false refuses the whole file. A missing title is accepted, while a missing DISC_NO or
// [WriteInfo] section is not. UTF-16 is read with or without its mark; UTF-8 is refused even with
// one.
TEST(DiscInfoTest, ReaderAcceptsAndRefusesByTheTable) {
    const ReadCase cases[] = {
        {"capital TRUE", withMark(replaced(kGolden, "=true", "=TRUE")), true, true},
        {"False", withMark(replaced(kGolden, "=true", "=False")), true, false},
        {"no mark", Utf16Le(kGolden), true, true},
        {"text keys absent", withMark(replaced(kGolden, "PROJECT_TITLE=Summer & Sea\r\n", "")), true, true},
        {"other word", withMark(replaced(kGolden, "=true", "=yes")), false, false},
        {"number missing", withMark(replaced(kGolden, "DISC_NO=2\r\n", "")), false, false},
        {"section missing", withMark(replaced(kGolden, "[WriteInfo]", "[Other]")), false, false},
        {"UTF-8", Bytes("\xEF\xBB\xBF" + kGolden), false, false},
        {"empty", {}, false, false},
    };
    const std::string path = ScratchPath("DiscInfo.ini");
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.bytes);
        // Starting from filled values makes a refused read visible, because it has to clear them.
        LHdDiscInfoAccess info = sample();
        EXPECT_EQ(info.ReadDiscInfo(LString(ScratchPath16("DiscInfo.ini"))), c.ok);
        EXPECT_EQ(info.GetDiscContinued(), c.continued);
        if (c.ok) {
            EXPECT_EQ(info.GetDiscNo(), 2u);
        } else {
            expectInitial(info);
        }
        EXPECT_EQ(TestSupport::ReadFileData(path), c.bytes); // the file is left as it was
    }
}

TEST(DiscInfoTest, ReadsOnlyTheFirst64KiB) {
    std::string text = kGolden;
    // The 40000 characters take 80000 bytes in UTF-16, so [WriteInfo] lands beyond byte 65536. The
    // reader never sees that section and refuses the file as it does when the section is missing.
    text.insert(text.find("\r\n[WriteInfo]"), std::string(40000, 'x'));
    WriteAll(ScratchPath("DiscInfo.ini"), withMark(text));
    LHdDiscInfoAccess info;
    EXPECT_FALSE(info.ReadDiscInfo(LString(ScratchPath16("DiscInfo.ini"))));
}

// An empty path and a folder that does not exist both end in false, for writing as well as for
// reading.
TEST(DiscInfoTest, FailedWritesLeaveNothing) {
    LHdDiscInfoAccess info = sample();
    EXPECT_FALSE(info.WriteDiscInfo(LString()));
    EXPECT_FALSE(info.WriteDiscInfo(LString(ScratchPath16("missing/DiscInfo.ini"))));
    LHdDiscInfoAccess nothing;
    EXPECT_FALSE(nothing.ReadDiscInfo(LString(ScratchPath16("missing/DiscInfo.ini"))));
    EXPECT_FALSE(nothing.ReadDiscInfo(LString()));
}

// Encode() returns the text without the signature: kind 6 has the signature FF FE, but its written
// bytes start with 3C 00. A caller that wants the mark in a file has to write it separately.
TEST(CodeConvertorTest, SignaturesAndEncodingsOfEveryKind) {
    struct Row {
        uint32_t kind;
        std::vector<uint8_t> signature;
        std::vector<uint8_t> written; // of "<A"; empty = no buffer
        bool reads;
    };
    const std::vector<uint8_t> le{0x3C, 0, 0x41, 0};
    const std::vector<uint8_t> be{0, 0x3C, 0, 0x41};
    const std::vector<uint8_t> utf8{0x3C, 0x41};
    const Row rows[] = {
        {0, {}, {}, false},
        {1, {0, 0, 0xFE, 0xFF}, {}, false},
        {2, {0xFF, 0xFE, 0, 0}, {}, false},
        {3, {0, 0, 0xFF, 0xFE}, {}, false},
        {4, {0xFE, 0xFF, 0, 0}, {}, false},
        {5, {0xFE, 0xFF}, be, false},
        {6, {0xFF, 0xFE}, le, true},
        {7, {0xEF, 0xBB, 0xBF}, utf8, true},
        {8, {0, 0, 0, 0x3C}, {}, false},
        {9, {0x3C, 0, 0, 0}, {}, false},
        {10, {0, 0, 0x3C, 0}, {}, false},
        {11, {0, 0x3C, 0, 0}, {}, false},
        {12, {0, 0x3C, 0, 0x3F}, be, false},
        {13, {0x3C, 0, 0x3F, 0}, le, false},
        {14, {0x4C, 0x6F, 0xA7, 0x94}, {}, false},
        {15, {0x3C, 0x3F, 0x78, 0x6D}, utf8, true},
        {16, {}, utf8, true},
        {17, {}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const LCodeConvertor convertor(row.kind);
        EXPECT_EQ(convertor.GetSignature(), row.signature);
        const auto written = convertor.Encode(u"<A");
        // An empty `written` stands for no result at all, not for a result of zero bytes.
        EXPECT_EQ(written.has_value(), !row.written.empty());
        if (written) {
            EXPECT_EQ(*written, row.written);
        }
        // Kinds other than 6 are offered the two UTF-8 bytes, so kinds 5, 12 and 13 do not get the
        // bytes that they write themselves.
        const std::vector<uint8_t>& input = row.kind == 6 ? le : utf8;
        const auto read = convertor.Decode(input.data(), input.size());
        EXPECT_EQ(read.has_value(), row.reads);
        if (read) {
            EXPECT_EQ(*read, u"<A");
        }
    }
    // Decoding stops at the first zero unit: of A, NUL, B only the A is returned.
    const std::vector<uint8_t> stops{0x41, 0, 0, 0, 0x42, 0};
    EXPECT_EQ(*LCodeConvertor(6).Decode(stops.data(), stops.size()), u"A");
    // U+00E9 needs two UTF-8 bytes: its upper bits 00011 give C3 and its lower six bits 101001
    // give A9.
    EXPECT_EQ(*LCodeConvertor(7).Encode(u"\u00e9"), (std::vector<uint8_t>{0xC3, 0xA9}));
}

} // namespace
} // namespace Velmora
