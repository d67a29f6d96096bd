// The small system wrappers: the signal event across threads, tokens, descriptors, the test-data folder.
#include "CoreKit/LAccessToken.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LSecurityDescriptor.h"
#include "CoreKit/LSignalEvent.h"
#include "CoreKit/TestDataFolder.h"
#include "os/Event.h"
#include "os/Security.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

// Checks the wrappers against the running system: real threads block on events, the token and the
// descriptor must report the effective user of the test process, and the folder lookup runs in
// forked children. A new event starts active, so a case that wants to see blocking sets it
// inactive first. The token and descriptor cases follow one object from empty to open and back to
// empty. The folder cases send the child's answer through a pipe and compare it in the parent.
constexpr unsigned long kLongWaitMs = 10000;

TEST(LSignalEvent, IsActiveWhenMadeAndTimesOutOnceInactive) {
    LSignalEvent event;
    EXPECT_TRUE(event.IsActive());
    EXPECT_TRUE(event.WaitByTimeout(0));
    EXPECT_TRUE(event.IsActive()) << "waiting does not consume a manual-reset event";
    event.SetEventInActive();
    EXPECT_FALSE(event.IsActive());
    EXPECT_FALSE(event.WaitByTimeout(10));
    event.SetEventActive();
    // Wait takes no timeout, so this returns only because the event was just set active; otherwise
    // the test would hang here.
    event.Wait();
}

TEST(LSignalEvent, OneSetReleasesEveryWaitingThread) {
    LSignalEvent go;
    // Must come before the threads start, since a new event is active and would let them straight
    // through.
    go.SetEventInActive();
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        // Threads 0 and 2 take the untimed wait, 1 and 3 the timed one.
        threads.emplace_back([&, i] {
            if (i % 2 == 0) {
                go.Wait();
                ++released;
            } else if (go.WaitByTimeout(kLongWaitMs)) {
                ++released;
            }
        });
    }
    // A thread that reaches its wait only after this call still passes, because the event stays
    // active until it is set inactive.
    go.SetEventActive();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(released.load(), 4);
}

TEST(LSignalEvent, ItsHandleTakesPartInAWaitOnSeveral) {
    LSignalEvent abort;
    LSignalEvent done;
    abort.SetEventInActive();
    done.SetEventInActive();
    Os::Event* handles[] = {abort.GetEventHandle(), done.GetEventHandle()};
    std::thread worker([&] { done.SetEventActive(); });
    // Starts outside the array's range, so the 1 expected below (the place of done in handles)
    // must have been written by the call.
    size_t index = 9;
    EXPECT_EQ(Os::WaitForAnyEvent(handles, 2, kLongWaitMs, index), Os::WaitStatus::Signalled);
    worker.join();
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(done.IsActive());
}

TEST(LAccessToken, HoldsTheThreadsTokenUntilClosed) {
    LAccessToken token;
    EXPECT_EQ(static_cast<void*>(token), nullptr);
    ASSERT_TRUE(token.OpenCurrentThreadToken(8));
    // The inner cast runs the wrapper's conversion to void*, the outer one restores the real type.
    auto* credentials = static_cast<Os::ThreadCredentials*>(static_cast<void*>(token));
    ASSERT_NE(credentials, nullptr);
    EXPECT_EQ(credentials->userId, geteuid());
    token.Close();
    EXPECT_EQ(static_cast<void*>(token), nullptr);
}

TEST(LSecurityDescriptor, ReadsAnExistingFileAndRefusesAMissingOne) {
    std::string folder = TestSupport::MakeScratchFolder("security");
    LSecurityDescriptor descriptor;
    EXPECT_FALSE(descriptor.Open(u"/nonexistent/velmora/file", 7));
    EXPECT_EQ(static_cast<void*>(descriptor), nullptr);
    std::u16string path(folder.begin(), folder.end());
    ASSERT_TRUE(descriptor.Open(path.c_str(), 7));
    auto* security = static_cast<Os::FileSecurity*>(static_cast<void*>(descriptor));
    ASSERT_NE(security, nullptr);
    EXPECT_EQ(security->ownerId, geteuid());
    // The descriptor still holds the folder's data here, so this shows that a failure drops an
    // earlier success.
    EXPECT_FALSE(descriptor.Open(u"/nonexistent/velmora/file", 7));
    EXPECT_EQ(static_cast<void*>(descriptor), nullptr) << "a failed open keeps nothing";
}

// The folder is cached for the process, so each case asks in a child process of its own, with a
// registry folder of its own.
std::string TestDataFolderInChild(bool withRegistryValue) {
    std::string registry = TestSupport::MakeScratchFolder("registry");
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
        if (withRegistryValue) {
            LRegistry(u"Kovo Corporation\\VelmoraTest")
                .Save(u"TestDataFolder", LString(u"/no/such/TestData"));
        }
        std::u16string folder = GetTestDataFolder();
        std::string bytes(folder.begin(), folder.end());
        (void)!write(fds[1], bytes.data(), bytes.size());
        // _exit skips the exit handlers and stdio buffers inherited from the test process. The
        // exit code says whether two further calls agree.
        _exit(GetTestDataFolder() == GetTestDataFolder() ? 0 : 1);
    }
    // The parent must drop its own write end, or the read loop would never see the end of the
    // pipe.
    close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed or exited with 1 gives a text no caller expects, so it cannot pass for
    // the empty answer.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

TEST(GetTestDataFolder, TheRegistryValueWinsEvenForAMissingFolder) {
    EXPECT_EQ(TestDataFolderInChild(true), "/no/such/TestData");
}

TEST(GetTestDataFolder, IsEmptyWithoutTheValueOrATestDataFolderAboveTheProgram) {
    EXPECT_EQ(TestDataFolderInChild(false), "");
}

} // namespace
