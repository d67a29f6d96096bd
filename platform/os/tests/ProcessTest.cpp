// Tick count, thread ids, the test clock, the debug sink, the private temporary folder and the
// computer name.
#include "os/Clock.h"
#include "os/ComputerName.h"
#include "os/DebugOutput.h"
#include "os/Path.h"
#include "os/TempFolder.h"
#include "os/TerminalSession.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Velmora::Os;

// The time stands still until a test assigns to now, so a test can expect exact values instead of
// ranges.
class FixedClock : public TestClock {
public:
    uint64_t NowMilliseconds() override { return now; }
    uint64_t now = 0;
};

TEST(Clock, TestClockReplacesTheSystemClockAndTicksWrapAt32Bits) {
    FixedClock clock;
    // This is 2^32 + 16. GetTickCount keeps just the low 32 bits, 0x10, while
    // MonotonicMilliseconds must return the whole 64-bit value.
    clock.now = 0x100000010ULL;
    SetTestClock(&clock);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(MonotonicMilliseconds(), 0x100000010ULL);
    // The clock is a local object, so it has to be uninstalled before the test returns. The check
    // below shows that time no longer comes from it.
    SetTestClock(nullptr);
    EXPECT_NE(MonotonicMilliseconds(), 0x100000010ULL);
}

TEST(Clock, ThreadIdsDifferBetweenThreads) {
    uint32_t mine = CurrentThreadId();
    uint32_t other = 0;
    // The join ends the thread before other is read, so the captured reference needs no lock.
    std::thread([&] { other = CurrentThreadId(); }).join();
    // On Linux the first thread of a process has a thread id equal to the process id, so this
    // holds as long as the test body runs on that thread.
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
    // The sink lives on this test's stack and is taken out before it dies. As Write appends, a
    // second line that still arrived would show up in lines.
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
    // The user id is part of the name, so user 1000 gets /tmp/velmora-1000/, with the closing
    // slash that callers can append a file name to.
    EXPECT_EQ(native, "/tmp/velmora-" + std::to_string(getuid()) + "/");
    struct stat info{};
    ASSERT_EQ(lstat(native.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(TempFolder, MissingTmpdirFails) {
    // A TMPDIR that is set but names no folder is an error. It does not fall back to the private
    // folder under /tmp, and the output stays empty.
    setenv("TMPDIR", "/nonexistent/velmora/tmp", 1);
    std::u16string path;
    EXPECT_FALSE(GetTempFolder(path));
    EXPECT_TRUE(path.empty());
}

std::u16string HostName() {
    char host[256] = {};
    // One byte is held back, so the zeroed array still ends in a null if a long name is cut off
    // without one.
    gethostname(host, sizeof host - 1);
    return std::u16string(host, host + strlen(host));
}

TEST(ComputerName, IsTheHostNameWithinFifteenUnits) {
    const std::u16string host = HostName();
    char16_t buffer[16] = {};
    uint32_t size = 16;
    // The name of the machine running the test is not under its control. With a longer one,
    // refusal is the one thing left to check.
    if (host.size() > kMaxComputerNameLength) {
        EXPECT_FALSE(GetComputerNameW(buffer, &size));
        return;
    }
    ASSERT_TRUE(GetComputerNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), host);
    EXPECT_EQ(size, host.size());

    // A size equal to the name's length leaves no room for the terminator. For a host name of 5
    // units, 5 is refused and comes back as 6, the size needed, and the buffer keeps its x.
    uint32_t small = static_cast<uint32_t>(host.size());
    char16_t unchanged[16] = {u'x', 0};
    EXPECT_FALSE(GetComputerNameW(unchanged, &small));
    EXPECT_EQ(small, host.size() + 1);
    EXPECT_EQ(std::u16string(unchanged), u"x");
    EXPECT_FALSE(GetComputerNameW(nullptr, &size));
    EXPECT_FALSE(GetComputerNameW(buffer, nullptr));
}

// A host name of its own needs a UTS namespace of its own, which only a privileged process may make:
// the child makes one, names itself and reports what GetComputerNameW answered.
int ComputerNameAnswerAs(const char* hostName) {
    // The new namespace and host name belong to the child alone, so the test process keeps its own
    // name.
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWUTS) != 0 || sethostname(hostName, strlen(hostName)) != 0) {
            // 77 means the namespace could not be set up, apart from the 0 and 1 of a real answer.
            // _exit skips exit handlers and stdio buffers inherited from the parent, and keeps the
            // child from running on into the test framework.
            _exit(77);
        }
        char16_t buffer[16] = {};
        uint32_t size = 16;
        const bool answered = GetComputerNameW(buffer, &size);
        _exit(answered && size == strlen(hostName) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no caller can mistake for an answer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ComputerName, FailsAboveFifteenUnits) {
    // The accepted length runs first and also tells whether the process has the privileges for the
    // second run.
    const int fifteen = ComputerNameAnswerAs("fifteen-units-x");
    if (fifteen == 77) {
        GTEST_SKIP() << "no UTS namespace of our own (needs privileges)";
    }
    EXPECT_EQ(fifteen, 0);
    EXPECT_EQ(ComputerNameAnswerAs("sixteen-units-xy"), 1);
}

TEST(TerminalSessionTest, ClientNameIsTheSshClientsAddressOrEmpty) {
    using namespace Velmora::Os;
    const char* saved = std::getenv("SSH_CLIENT");
    // The text is copied because setenv and unsetenv may invalidate the pointer from getenv.
    // Afterwards saved just tells whether the variable was set.
    const std::string kept = saved ? saved : "";
    const struct {
        const char* ssh; // null: unset
        std::u16string name;
    } cases[] = {{nullptr, u""}, {"192.0.2.7 50000 22", u"192.0.2.7"}, {"2001:db8::1 1 22", u"2001:db8::1"}};
    for (const auto& c : cases) {
        if (c.ssh) {
            setenv("SSH_CLIENT", c.ssh, 1);
        } else {
            unsetenv("SSH_CLIENT");
        }
        char16_t* name = nullptr;
        Velmora::DWORD bytes = 0;
        ASSERT_TRUE(WTSQuerySessionInformationW(nullptr, WTS_CURRENT_SESSION, WTSClientName, &name, &bytes));
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(bytes, (c.name.size() + 1) * sizeof(char16_t));
        WTSFreeMemory(name);
    }
    char16_t* name = nullptr;
    Velmora::DWORD bytes = 0;
    EXPECT_FALSE(WTSQuerySessionInformationW(nullptr, 3, WTSClientName, &name, &bytes)); // another session
    // The session is valid here, so the refusal comes from the information class alone.
    EXPECT_FALSE(WTSQuerySessionInformationW(nullptr, WTS_CURRENT_SESSION, 5, &name, &bytes));
    if (saved) {
        setenv("SSH_CLIENT", kept.c_str(), 1);
    } else {
        unsetenv("SSH_CLIENT");
    }
}

} // namespace
