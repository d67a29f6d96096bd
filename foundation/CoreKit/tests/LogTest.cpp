// The log functions: exact line format in RLQLOG.txt, cutting, the once-only decision, whole lines.
#include "CoreKit/Log.h"

#include "CoreKit/LString.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/Path.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;
using TestSupport::Utf16Le;

// Sends text through the log functions, then reads back the bytes of the log file or the lines
// caught by a debugger sink. The log settles on its file at the first call and a refusal lasts for
// the run, so environment variables and planted files must be in place before the first LFILE_LOG,
// and tests that expect opposite outcomes cannot share a process. The fixed clock makes the time
// column predictable for the one test that compares whole lines.
class FixedClock : public Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return 1234; }
};

// Builds the start of a line as the log should write it: the time right-aligned in ten columns
// (six spaces and 1234), then the thread id as eight hex digits. It uses the calling thread's id,
// so it must run on the thread that logs.
std::u16string Prefix() {
    LString prefix;
    prefix.Format(u"      1234: %08X: ", Os::CurrentThreadId());
    return prefix.Text();
}

// In the per-user folder of the named objects (the test process points XDG_RUNTIME_DIR below its
// scratch folder), made here so that a test can plant a file before the log decides its path.
std::string LogPath() {
    // The variable must be set, since a std::string cannot be built from a null pointer.
    const std::string folder = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/velmora";
    // The result is ignored because the folder may exist from an earlier call.
    mkdir(folder.c_str(), 0700);
    return folder + "/RLQLOG.txt";
}

TEST(Log, WritesTheExactLineFormatAsUtf16WithoutByteOrderMark) {
    FixedClock clock;
    // The log keeps using this local object until the pointer is reset, which must happen before
    // the test returns.
    Os::SetTestClock(&clock);
    // A bare "\n" is written as "\r\n", an existing "\r\n" is not doubled, and a text without a
    // line end gets none, so the next prefix follows on the same line.
    LFILE_LOG(u"abc\n");
    LFILE_LOG(u"already\r\n");
    LFILE_LOG(u"no line end");
    LFILE_LOG(u" %s %d\n", LString(u"continued"), 7);
    std::u16string long2000(2000, u'z');
    LFILE_LOG(u"%s", long2000);
    Os::SetTestClock(nullptr);

    // The cut to 1023 characters applies to the message alone; the prefix comes on top of it.
    std::u16string expected = Prefix() + u"abc\r\n" + Prefix() + u"already\r\n" + Prefix() + u"no line end" +
                              Prefix() + u" continued 7\r\n" + Prefix() + std::u16string(1023, u'z');
    // Comparing the whole file also shows that no byte order mark precedes the first prefix.
    EXPECT_EQ(TestSupport::ReadFileBytes(LogPath()), Utf16Le(expected));
    EXPECT_TRUE(GetLogFilePath() == Os::FromNativePath(LogPath()).c_str());
}

TEST(Log, StaysOffForTheRunWhenTheFileCannotBeMadeOnTheFirstCall) {
    std::string folder = TestSupport::MakeScratchFolder("tmp-later");
    std::string missing = folder + "/not-yet";
    // Both variables name the same missing folder, so falling back from one to the other finds no
    // place either.
    setenv("XDG_RUNTIME_DIR", missing.c_str(), 1);
    setenv("TMPDIR", missing.c_str(), 1);
    LFILE_LOG(u"lost\n");
    // From here on the file could be made, so the second call would succeed if the log tried
    // again.
    ASSERT_EQ(mkdir(missing.c_str(), 0700), 0);
    LFILE_LOG(u"also lost\n");
    struct stat info {};
    EXPECT_NE(stat((missing + "/velmora/RLQLOG.txt").c_str(), &info), 0);
    EXPECT_TRUE(GetLogFilePath().IsEmpty());
}

TEST(Log, RefusesALinkPlantedInPlaceOfTheFile) {
    std::string target = TestSupport::MakeScratchFolder("elsewhere") + "/victim";
    // The content makes truncation as visible as appending.
    TestSupport::WriteFileBytes(target, "keep");
    ASSERT_EQ(symlink(target.c_str(), LogPath().c_str()), 0);
    LFILE_LOG(u"attack\n");
    EXPECT_EQ(TestSupport::ReadFileBytes(target), "keep");
    EXPECT_TRUE(GetLogFilePath().IsEmpty());
}

// Tests run as root, so the planted file can be given to another user.
TEST(Log, RefusesAFileOfAnotherUserPlantedInPlaceOfTheFile) {
    TestSupport::WriteFileBytes(LogPath(), "theirs");
    ASSERT_EQ(chown(LogPath().c_str(), 12345, 12345), 0);
    // With write permission for everybody, the refusal has to rest on the owner and not on the
    // mode.
    ASSERT_EQ(chmod(LogPath().c_str(), 0666), 0);
    LFILE_LOG(u"secret\n");
    EXPECT_EQ(TestSupport::ReadFileBytes(LogPath()), "theirs");
    EXPECT_TRUE(GetLogFilePath().IsEmpty());
}

TEST(Log, DebuggerOutputIsWrittenEvenWhenFileLoggingIsOff) {
    struct Sink : Os::DebugOutputSink {
        void Write(std::u16string_view line) override { lines.emplace_back(line); }
        std::vector<std::u16string> lines;
    } sink;
    Os::SetDebugOutputSink(&sink);
    setenv("TMPDIR", "/nonexistent/velmora", 1);
    LDebugOutAndFile(u"both %d\n", 1);
    LDebugOut(u"debugger only\n");
    Os::SetDebugOutputSink(nullptr);
    ASSERT_EQ(sink.lines.size(), 2u);
    // Searching from the colon leaves the time and thread id open. The sink gets the plain "\n",
    // not the file's "\r\n".
    EXPECT_NE(sink.lines[0].find(u": both 1\n"), std::u16string::npos);
    EXPECT_NE(sink.lines[1].find(u": debugger only\n"), std::u16string::npos);
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // One-digit thread numbers and the padded line number give each message the same
                // length, 41 characters. The length check below needs at most 10 threads and 1000
                // lines.
                LFILE_LOG(u"thread %d line %03d %s\n", t, i, u"payload-payload-payload");
            }
        });
    }
    // All writers must have finished before the file is read.
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::string bytes = TestSupport::ReadFileBytes(LogPath());
    // An odd size would mean that half a UTF-16 unit was written.
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::u16string text = TestSupport::FromUtf16Le(bytes);
    size_t lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        ASSERT_NE(end, std::u16string::npos);
        std::u16string line = text.substr(start, end - start);
        // Ten columns of time, a colon and space, eight hex digits, another colon and space, then
        // the message: 63 in all. Two lines run together or a split one would differ.
        EXPECT_EQ(line.size(), 10u + 2 + 8 + 2 + 41) << "a broken line";
        EXPECT_NE(line.find(u" payload-payload-payload"), std::u16string::npos);
        ++lines;
        start = end + 2;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

TEST(Log, NamedFileGetsTheSameLines) {
    std::string path = TestSupport::MakeScratchFolder("named") + "/trace.txt";
    LDebug2File(LString(Os::FromNativePath(path)), u"x\n");
    std::string bytes = TestSupport::ReadFileBytes(path);
    // Only the last three UTF-16 units, six bytes, are compared, because the prefix holds the real
    // time and thread id.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), Utf16Le(u"x\r\n"));
}

// A named log (the authoring engine's) is refused as the suite's is: another user's file, or a link
// planted in its place, is neither written nor followed. Tests run as root, so a file can be given away.
TEST(Log, NamedFileOfAnotherUserOrALinkIsNeitherWrittenNorFollowed) {
    const std::string folder = TestSupport::MakeScratchFolder("planted");
    const std::string theirs = folder + "/theirs.txt";
    TestSupport::WriteFileBytes(theirs, "theirs");
    ASSERT_EQ(chown(theirs.c_str(), 12345, 12345), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    const std::string victim = folder + "/victim";
    TestSupport::WriteFileBytes(victim, "keep");
    const std::string link = folder + "/link.txt";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    // Both paths go through the same call, and the contents are compared only after both attempts.
    for (const std::string& path : {theirs, link}) {
        LDebug2File(LString(Os::FromNativePath(path)), u"secret\n");
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(theirs), "theirs");
    EXPECT_EQ(TestSupport::ReadFileBytes(victim), "keep");
}

} // namespace
