// The link between the user's processes: slots held and seen, requests answered, time-outs.
#include "os/UserLink.h"

#include "os/Path.h"
#include "os/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <vector>

using namespace Velmora::Os;

namespace {

// Exercises the numbered slots and the sockets behind them, through which processes of one user
// call each other. The server tests follow one order: claim a slot, start a server on its number,
// call that number, stop the server. Other processes may hold slots while the tests run, so this
// test compares with the slots held at its start and expects no fixed numbers. The last test also
// watches the process's umask from a second thread while servers start and stop.
TEST(UserLink, SlotsAreTakenLowestFirstAndSeenWhileHeld) {
    std::vector<int> before = HeldLinkSlots();
    LinkSlot first;
    LinkSlot second;
    ASSERT_TRUE(first.Claim());
    ASSERT_TRUE(second.Claim());
    EXPECT_LT(first.Number(), second.Number());
    std::vector<int> held = HeldLinkSlots();
    EXPECT_EQ(held.size(), before.size() + 2);
    EXPECT_NE(std::find(held.begin(), held.end(), first.Number()), held.end());
    // Kept before the release, which sets the slot's own number back to 0.
    int number = first.Number();
    first.Release();
    EXPECT_EQ(first.Number(), 0);
    held = HeldLinkSlots();
    EXPECT_EQ(std::find(held.begin(), held.end(), number), held.end());
    LinkSlot third;
    ASSERT_TRUE(third.Claim());
    // The second slot is still held and has a higher number, so the lowest free one is the number
    // just released.
    EXPECT_EQ(third.Number(), number) << "a slot let go is free again";
}

TEST(UserLink, AServerAnswersEachRequestOfAConnection) {
    LinkSlot slot;
    ASSERT_TRUE(slot.Claim());
    LinkServer server;
    ASSERT_TRUE(server.Start(slot.Number(), [](const std::string& request) { return "re:" + request; }));
    std::string answer;
    ASSERT_TRUE(CallLinkSlot(slot.Number(), "one", answer, 5000));
    EXPECT_EQ(answer, "re:one");
    // Large enough that one read or write on a socket cannot be relied on to carry it, so both the
    // request and the answer have to be put together from pieces.
    std::string big(300000, 'x');
    ASSERT_TRUE(CallLinkSlot(slot.Number(), big, answer, 5000));
    // The answer is three characters longer, for the "re:" in front.
    EXPECT_EQ(answer.size(), big.size() + 3);
    server.Stop();
    // The slot is still claimed at this point; holding a slot and serving it are separate things.
    EXPECT_FALSE(CallLinkSlot(slot.Number(), "two", answer, 5000)) << "nobody serves the slot any more";
}

TEST(UserLink, ACallGivesUpAfterItsTimeOutWhileServingItsOwnWork) {
    LinkSlot slot;
    ASSERT_TRUE(slot.Claim());
    // The handler refers to these three, so they are declared before the server and outlive it.
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    LinkServer server;
    ASSERT_TRUE(server.Start(slot.Number(), [&](const std::string&) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return release; });
        return std::string("late");
    }));
    std::atomic<int> served{0};
    std::string answer;
    // The handler cannot answer before it is released, so the 30 milliseconds must run out.
    // Meanwhile the call has to run the caller's own work at least once.
    EXPECT_FALSE(CallLinkSlot(slot.Number(), "slow", answer, 30, [&] { ++served; }));
    EXPECT_GT(served.load(), 0);
    {
        // The flag is set before the server stops, as nothing else would let the handler finish.
        // Setting it under the lock means the handler cannot miss the wake-up between its test and
        // its wait.
        std::lock_guard<std::mutex> held(lock);
        release = true;
    }
    changed.notify_all();
    server.Stop();
}

// The process's umask as the kernel shows it, read without setting it.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            // The number follows the six characters of the label and is octal; stoul skips the
            // white space before it. "0022" gives 18.
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return static_cast<mode_t>(-1);
}

// Starting a server leaves the process's umask alone (another thread's new files keep it) and still
// gives the socket to the user only, whatever the umask is.
TEST(UserLink, AServerStartsWithoutTouchingTheUmaskAndItsSocketIsTheUsers) {
    ASSERT_NE(CurrentUmask(), static_cast<mode_t>(-1)) << "the kernel shows no umask";
    // With the umask at 0, any other value the watcher sees is a change made while a server starts
    // or stops.
    mode_t before = umask(0);
    LinkSlot slot;
    ASSERT_TRUE(slot.Claim());
    std::atomic<bool> stop{false};
    std::atomic<int> changed{0};
    std::thread watcher([&] {
        while (!stop) {
            if (CurrentUmask() != 0) {
                ++changed;
            }
        }
    });
    // Many rounds give the watcher more chances to catch a change that lasts only a moment.
    for (int round = 0; round < 40; ++round) {
        LinkServer server;
        ASSERT_TRUE(server.Start(slot.Number(), [](const std::string& request) { return request; }));
        server.Stop();
    }
    LinkServer server;
    ASSERT_TRUE(server.Start(slot.Number(), [](const std::string& request) { return request; }));
    // The watcher has to be finished before the umask is put back, or it would count that change
    // as the server's.
    stop = true;
    watcher.join();
    umask(before);
    EXPECT_EQ(changed.load(), 0) << "another thread saw the umask changed";

    // The socket's own mode: only the user may connect, even with a umask of 0.
    std::u16string folder;
    ASSERT_TRUE(GetPrivateFolder(folder));
    std::string native = ToNativePath(folder);
    // The slot number is padded to two digits: slot 3 gives link.slot03.sock. The folder's path
    // has to end in a separator, since the name is appended directly.
    std::string socketPath =
        native + "link.slot" + (slot.Number() < 10 ? "0" : "") + std::to_string(slot.Number()) + ".sock";
    struct stat info {};
    ASSERT_EQ(lstat(socketPath.c_str(), &info), 0) << socketPath;
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask picks out the permission bits of the group and of all others; each of them must be
    // clear.
    EXPECT_EQ(info.st_mode & 0077, 0u) << std::oct << info.st_mode;
    std::string answer;
    EXPECT_TRUE(CallLinkSlot(slot.Number(), "echo", answer, 5000));
    EXPECT_EQ(answer, "echo");
    server.Stop();
}

} // namespace
