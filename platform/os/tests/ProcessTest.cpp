// Tick count, thread ids, the test clock, the debug sink and the private temporary folder.
#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/Path.h"
#include "os/TempFolder.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Velmora::Os;

class FixedClock : public TestClock {
public:
    uint64_t NowMilliseconds() override { return now; }
    uint64_t now = 0;
};

TEST(Clock, TestClockReplacesTheSystemClockAndTicksWrapAt32Bits) {
    FixedClock clock;
    clock.now = 0x100000010ULL;
    SetTestClock(&clock);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(MonotonicMilliseconds(), 0x100000010ULL);
    SetTestClock(nullptr);
    EXPECT_NE(MonotonicMilliseconds(), 0x100000010ULL);
}

TEST(Clock, ThreadIdsDifferBetweenThreads) {
    uint32_t mine = CurrentThreadId();
    uint32_t other = 0;
    std::thread([&] { other = CurrentThreadId(); }).join();
    EXPECT_EQ(mine, static_cast<uint32_t>(getpid()));
    EXPECT_NE(mine, other);
}

TEST(DebugOutput, GoesToTheInstalledSink) {
    struct Sink : DebugOutputSink {
        void Write(std::u16string_view line) override { lines += line; }
        std::u16string lines;
    } sink;
    SetDebugOutputSink(&sink);
    WriteDebugOutput(u"one\n");
    SetDebugOutputSink(nullptr);
    WriteDebugOutput(u"two\n");
    EXPECT_EQ(sink.lines, u"one\n");
}

TEST(TempFolder, PrivateFolderIsMadeWhenNoTmpdirIsSet) {
    std::u16string path;
    ASSERT_TRUE(GetTempFolder(path));
    EXPECT_EQ(path.back(), u'/');

    unsetenv("TMPDIR");
    ASSERT_TRUE(GetTempFolder(path));
    std::string native = ToNativePath(path);
    EXPECT_EQ(native, "/tmp/velmora-" + std::to_string(getuid()) + "/");
    struct stat info{};
    ASSERT_EQ(lstat(native.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(TempFolder, MissingTmpdirFails) {
    setenv("TMPDIR", "/nonexistent/velmora/tmp", 1);
    std::u16string path;
    EXPECT_FALSE(GetTempFolder(path));
    EXPECT_TRUE(path.empty());
}

} // namespace
