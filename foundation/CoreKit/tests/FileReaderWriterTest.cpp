// The file readers and writers: lines read back as written, byte-order marks, sizes, write rules.
#include "CoreKit/LFileReader.h"
#include "CoreKit/LFileWriter.h"
#include "CoreKit/LTextFileReader.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "FileTestSupport.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

using FileTestSupport::Utf16Le;

// Writes `bytes` with LFileWriter, so every case also tests the writer.
void WriteWithWriter(const std::string& path, const std::string& bytes) {
    LFileWriter writer;
    // ASSERT returns from the function it stands in, so this helper has to be void. A failure ends
    // only the helper; the calling test goes on.
    ASSERT_TRUE(writer.Open(Os::FromNativePath(path).c_str()));
    ASSERT_TRUE(writer.Write(bytes.data(), bytes.size()));
    writer.Close();
}

// Text stands for LTextFileReader; the other two share LFileReader and differ only in the line
// method called.
enum class Reader { Utf16, Text, Ansi };

// Lines until the first false, as the suite's callers read.
std::vector<std::u16string> ReadLines(const std::string& path, Reader kind, bool& opened) {
    // When the file does not open, `opened` is false, the loops are never entered and the list
    // stays empty. The caller can therefore compare lines and open result separately.
    std::vector<std::u16string> lines;
    std::u16string wide = Os::FromNativePath(path);
    LString line;
    if (kind == Reader::Text) {
        LTextFileReader reader;
        opened = reader.Open(wide.c_str());
        while (opened && reader.Gets(line)) {
            lines.push_back(line.Text());
        }
        return lines;
    }
    LFileReader reader;
    opened = reader.Open(wide.c_str());
    // The first false ends the list, whatever its cause. Anything behind an empty line or a line
    // that is too long is not collected.
    while (opened && (kind == Reader::Utf16 ? reader.ReadTextLine(line) : reader.ReadAsciiTextLine(line))) {
        lines.push_back(line.Text());
    }
    return lines;
}

// `bytes` is the exact file content, `opens` the expected result of Open and `lines` what is read
// before the first false.
struct LineCase {
    const char* name;
    Reader reader;
    std::string bytes;
    bool opens;
    std::vector<std::u16string> lines;
};

// The mark is a string of one unit, so it can be put before a text with +.
const std::u16string kBom(1, u'\xFEFF');

TEST(LineFiles, ReadBackWhatWasWritten) {
    // The rows for the ANSI reader enclose its limit: 1023 characters before the line feed come
    // back whole, while 1024 make the read answer false, so "next" behind them is not reached
    // either. The row with unit 0 passes a length of 3, because a string built from the pointer
    // alone would stop after "a".
    const LineCase cases[] = {
        {"utf16 lines", Reader::Utf16, Utf16Le(u"one\r\ntwo\nthree\r\n"), true, {u"one", u"two", u"three"}},
        {"utf16 last line without line feed",
         Reader::Utf16,
         Utf16Le(u"one\r\nlast"),
         true,
         {u"one", u"last"}},
        {"utf16 empty line ends the reading", Reader::Utf16, Utf16Le(u"ab\r\n\r\nc"), true, {u"ab"}},
        {"utf16 mark is a character", Reader::Utf16, Utf16Le(kBom + u"ab\r\nc"), true, {kBom + u"ab", u"c"}},
        {"utf16 unit 0 ends a line", Reader::Utf16, Utf16Le(std::u16string(u"a\0b", 3)), true, {u"a", u"b"}},
        {"utf16 odd last byte is dropped", Reader::Utf16, Utf16Le(u"ab") + "x", true, {u"ab"}},
        {"text file mark consumed", Reader::Text, Utf16Le(kBom + u"ab\r\n\r\nc"), true, {u"ab"}},
        {"text file last line", Reader::Text, Utf16Le(kBom + u"x\r\ny"), true, {u"x", u"y"}},
        {"text file without mark", Reader::Text, Utf16Le(u"ab\r\n"), false, {}},
        {"text file empty", Reader::Text, "", true, {}},
        {"ansi lines", Reader::Ansi, "one\r\ntwo\n", true, {u"one", u"two"}},
        {"ansi last line without line feed", Reader::Ansi, "x\r\ny", true, {u"x", u"y"}},
        {"ansi empty line ends the reading", Reader::Ansi, "a\r\n\r\nb\r\n", true, {u"a"}},
        {"ansi code page", Reader::Ansi, "caf\xE9\r\n", true, {u"caf\u00e9"}},
        {"ansi carriage returns dropped anywhere", Reader::Ansi, "a\rb\n", true, {u"ab"}},
        {"ansi over-long line is skipped", Reader::Ansi, std::string(1024, 'z') + "\nnext\n", true, {}},
        {"ansi longest line",
         Reader::Ansi,
         std::string(1023, 'z') + "\nnext",
         true,
         {std::u16string(1023, u'z'), u"next"}},
    };
    std::string folder = TestSupport::MakeScratchFolder("lines");
    for (const LineCase& c : cases) {
        // All cases share one path, so Open must also discard the previous case's content. Bytes
        // left over from a longer case would show up in the comparison below.
        std::string path = folder + "/case.txt";
        WriteWithWriter(path, c.bytes);
        // The bytes are checked without LFileReader first, which separates a fault of the writer
        // from one of the reader.
        EXPECT_EQ(TestSupport::ReadFileBytes(path), c.bytes) << c.name;
        bool opened = false;
        EXPECT_EQ(ReadLines(path, c.reader, opened), c.lines) << c.name;
        EXPECT_EQ(opened, c.opens) << c.name;
    }
}

// Every call here is made before a successful Open. The methods answer with their failure values,
// -1 for the size, 0 for a count or a unit and false for a line.
TEST(LineFiles, ClosedOrMissingFilesReadNothing) {
    std::string folder = TestSupport::MakeScratchFolder("closed");
    LFileReader reader;
    LString line;
    EXPECT_FALSE(reader.ReadTextLine(line));
    EXPECT_FALSE(reader.ReadAsciiTextLine(line));
    EXPECT_EQ(reader.GetFileSize(), -1);
    char byte = 0;
    EXPECT_EQ(reader.Read(&byte, 1), 0u);
    EXPECT_FALSE(reader.Open(Os::FromNativePath(folder + "/missing").c_str()));
    EXPECT_FALSE(reader.Open(Os::FromNativePath(folder).c_str())) << "a folder is not a file";
    LTextFileReader text;
    EXPECT_EQ(text.Getc(), 0u);
    EXPECT_FALSE(text.Gets(line));
}

// The members are initialized in the order they are declared, and each is built from the one
// before it, so the order has to stay.
class Writer : public testing::Test {
protected:
    std::string folder_ = TestSupport::MakeScratchFolder("writer");
    std::string path_ = folder_ + "/out.bin";
    std::u16string wide_ = Os::FromNativePath(path_);
};

TEST_F(Writer, AppendOpenStartsAtTheBeginningAndSetSizeCutsAndRewinds) {
    TestSupport::WriteFileBytes(path_, "abcdef");
    LFileWriter writer;
    // The old content is kept but the position is 0: writing "XY" over "abcdef" gives "XYcdef",
    // not "abcdefXY".
    ASSERT_TRUE(writer.AppendOpen(wide_.c_str()));
    ASSERT_TRUE(writer.Write("XY", 2));
    writer.Close();
    EXPECT_EQ(TestSupport::ReadFileBytes(path_), "XYcdef");

    ASSERT_TRUE(writer.AppendOpen(LFile(LString(wide_), 0)));
    // Offset 6 is the end of "XYcdef", so the write extends the file to 7 bytes and leaves the
    // position at 7.
    ASSERT_TRUE(writer.Seek(int64_t{6}));
    ASSERT_TRUE(writer.Write("!", 1));
    // SetSize(0) has to move the position back as well. If it stayed at 7, the "n" would land
    // behind a gap of seven zero bytes instead of being the whole file.
    ASSERT_TRUE(writer.SetSize(0));
    ASSERT_TRUE(writer.Write("n", 1));
    writer.Close();
    EXPECT_EQ(TestSupport::ReadFileBytes(path_), "n");
    EXPECT_FALSE(writer.Write("z", 1)) << "closed";
    EXPECT_FALSE(writer.SetSize(3));
}

TEST_F(Writer, ReadersSeekAndMeasure) {
    TestSupport::WriteFileBytes(path_, "0123456789");
    LFileReader reader;
    ASSERT_TRUE(reader.ShareOpen(wide_.c_str()));
    EXPECT_EQ(reader.GetFileSize(), 10);
    ASSERT_TRUE(reader.Seek(uint32_t{7}));
    // The buffer is zeroed and larger than the three bytes left after offset 7, so the result is
    // terminated and can be compared as a string.
    char buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "789");
    LTextFileReader text;
    TestSupport::WriteFileBytes(path_, Utf16Le(kBom + u"ab"));
    ASSERT_TRUE(text.Open(wide_.c_str()));
    unsigned char bytes[4];
    // The mark was consumed by Open, so the first two bytes are the unit "a". Two bytes then
    // remain, and asking for four fails as a whole, where LFileReader::Read gives a short count.
    EXPECT_TRUE(text.Read(2, bytes));
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_FALSE(text.Read(4, bytes)) << "only one unit was left";
}

TEST_F(Writer, NeverWritesAReadOnlyFileOrThroughALink) {
    TestSupport::WriteFileBytes(path_, "keep");
    LFile(LString(wide_), 0).SetReadOnly(true);
    LFileWriter writer;
    // Root passes the permission bits of a file, so for root the refusal has to come from the
    // writer itself.
    EXPECT_FALSE(writer.Open(wide_.c_str())) << "refused also for root";
    EXPECT_FALSE(writer.AppendOpen(wide_.c_str()));
    EXPECT_EQ(TestSupport::ReadFileBytes(path_), "keep");

    // The target lies in another folder and is compared afterwards, since a writer that followed
    // the link could truncate it even when nothing is written.
    std::string victim = TestSupport::MakeScratchFolder("victim") + "/file";
    TestSupport::WriteFileBytes(victim, "victim");
    std::string link = folder_ + "/link";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_FALSE(writer.Open(Os::FromNativePath(link).c_str()));
    EXPECT_EQ(TestSupport::ReadFileBytes(victim), "victim");
    // `path_` is a regular file, so no file can exist or be created below it.
    EXPECT_FALSE(writer.Open(Os::FromNativePath(path_ + "/below").c_str()));
}

} // namespace
