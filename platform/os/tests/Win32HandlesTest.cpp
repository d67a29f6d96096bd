// The Win32 faces of the kernel services: last errors per thread, event handles and their waits,
// multimedia timer events on the test clock, the per-user atom table across processes.
#include "OsDoubles/TestClock.h"
#include "os/MultimediaTimer.h"
#include "os/UserAtoms.h"
#include "os/Win32Handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

using namespace Velmora;

// Checks Win32-style kernel services by calling them from several threads and, for atoms, from a
// forked process. Each test makes the handles, timers or atoms it needs; the timer callback
// reports through two global atomics, which the test thread polls with WaitForCount. Timer tests
// replace the clock that decides when events are due, while waits on handles still run on real
// time. Short timeouts show that nothing happens, and the long limit only bounds waits that are
// expected to succeed.
constexpr DWORD kHandleLongWaitMs = 10000;

// Waits (on the real clock, at most kHandleLongWaitMs) until `count` reaches `target`; the timer thread
// fires on its own time, which a loaded machine may hold back for a while.
bool WaitForCount(const std::atomic<int>& count, int target) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandleLongWaitMs);
    while (count.load() < target && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The count is read once more after the loop, so a target reached just as the deadline passed
    // still counts as reached.
    return count.load() >= target;
}

TEST(Win32LastError, EachThreadKeepsItsOwn) {
    SetLastError(ERROR_TIMEOUT);
    // Starts at 1 so that the ERROR_SUCCESS (0) checked below must have come from the new thread's
    // own GetLastError.
    DWORD seenByOther = 1;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    // The first argument is the low word: 0x1234 and 0xABCD join to 0xABCD1234, which is negative
    // as a LONG.
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234u));
    // Coordinates are signed 16-bit halves: -5 is packed as 0xFFFB and must come back
    // sign-extended as -5, not as 65531.
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5 & 0xFFFF, 7)), -5);
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(1, -300 & 0xFFFF)), -300);
}

TEST(Win32Handles, EventsWaitsAndClosedHandles) {
    // The second argument selects manual reset and the third the initial state, so `manual` starts
    // clear and `automatic` starts set.
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "consumed by the wait";

    // The order matters for the results below: a wait-any reports WAIT_OBJECT_0 plus the index of
    // the handle that ended it, so `automatic` answers as 1.
    HANDLE both[] = {manual, automatic};
    std::thread setter([&] { SetEvent(automatic); });
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kHandleLongWaitMs), WAIT_OBJECT_0 + 1);
    setter.join();

    // Wait-all: one set event is not enough; both are, and the automatic one is taken.
    SetEvent(manual);
    // The wait-any above already took the automatic event, so only `manual` is set here and the
    // wait-all has to time out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
    std::thread later([&] { SetEvent(automatic); });
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, kHandleLongWaitMs), WAIT_OBJECT_0);
    later.join();
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual event stays set";
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    ASSERT_TRUE(CloseHandle(manual));
    // Clears the last error so that the code read below must have been set by the failing
    // SetEvent.
    SetLastError(0);
    EXPECT_FALSE(SetEvent(manual));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // One closed handle fails the whole call at once, even though `automatic` in the same array is
    // still open.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(manual));
    // Creates an event right after the close, when a table that recycles its slots would hand out
    // the old value again; the stale handle must still fail afterwards.
    HANDLE reused = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_NE(reused, manual) << "a new handle never takes a closed one's value";
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    // A count of zero is refused as a bad parameter, an error distinct from the one for a closed
    // handle.
    EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(automatic);
    CloseHandle(reused);
}

TEST(Win32Handles, SemaphoresCountTheirReleasesUpToTheirMaximum) {
    // Starts with one count of at most three.
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 3, nullptr);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT) << "the one count was taken";
    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    SetLastError(0);
    // The count is 2, so two more would make 4 of 3. The release is refused as a whole rather than
    // filled up to 3, which the next successful release shows by reporting 2 as the previous
    // count.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous)) << "past the maximum";
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0) << i;
    }
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

    // A waiter on a semaphore and an event wakes for the release; wait-all takes one count.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE both[] = {event, semaphore};
    std::thread releaser([&] { ReleaseSemaphore(semaphore, 1, nullptr); });
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kHandleLongWaitMs), WAIT_OBJECT_0 + 1);
    releaser.join();
    SetEvent(event);
    // The wait-any took the releaser's single count, so this goes from 0 to 2; the wait-all takes
    // one, and the release after it reports 1 and ends at the maximum of 3.
    ReleaseSemaphore(semaphore, 2, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, kHandleLongWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 1) << "wait-all took one of two";

    // Refusals.
    EXPECT_FALSE(SetEvent(semaphore));
    EXPECT_FALSE(ResetEvent(semaphore));
    EXPECT_FALSE(ReleaseSemaphore(event, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The three pairs are a maximum of zero, an initial count above the maximum and a negative
    // initial count.
    for (const auto& [initial, maximum] : {std::pair<LONG, LONG>{0, 0}, {2, 1}, {-1, 5}}) {
        EXPECT_EQ(CreateSemaphoreW(nullptr, initial, maximum, nullptr), nullptr) << initial << "/" << maximum;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(CreateSemaphoreW(nullptr, 0, 1, u"Named"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // The largest LONG as maximum: once the count is there, adding 1 in 32-bit signed arithmetic
    // would overflow, so the limit has to be checked without forming that sum.
    HANDLE large = CreateSemaphoreW(nullptr, 0, 2147483647, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(ReleaseSemaphore(large, 2147483647, nullptr));
    EXPECT_FALSE(ReleaseSemaphore(large, 1, nullptr));
    CloseHandle(large);
    CloseHandle(event);
    CloseHandle(semaphore);
}

class HandClock : public Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return now.load(); }
    // Atomic because the timer thread may read it while the test moves it forward.
    std::atomic<uint64_t> now{1000};
};

std::atomic<int> g_fired{0};
std::atomic<UINT> g_firedId{0};

// Stores the id before raising the count, so a test that has seen the new count also sees the id
// that belongs to it. The count grows by `user`, which lets each event choose its own step.
void CountCall(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    g_firedId = id;
    g_fired += static_cast<int>(user);
}

TEST(MultimediaTimer, EventsFireWhenTheTestClockReachesThem) {
    HandClock clock;
    Os::SetTestClock(&clock);
    EXPECT_EQ(timeGetTime(), 1000u);
    EXPECT_EQ(timeBeginPeriod(10), TIMERR_NOERROR);
    // A delay of zero is refused, and 0 is the id that means no event was set.
    EXPECT_EQ(timeSetEvent(0, 1, CountCall, 1, TIME_ONESHOT), 0u);

    // A one-shot event: set at 1000 for 250 ms; nothing at 1249, once at 1250, never again.
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    g_fired = 0;
    MMRESULT once = timeSetEvent(250, 1, CountCall, 1, TIME_ONESHOT | TIME_KILL_SYNCHRONOUS);
    ASSERT_NE(once, 0u);
    // With TIME_CALLBACK_EVENT_SET the callback argument carries an event handle, which is set
    // instead of a function being called.
    MMRESULT signal =
        timeSetEvent(250, 1, reinterpret_cast<LPTIMECALLBACK>(done), 0, TIME_CALLBACK_EVENT_SET);
    clock.now = 1249;
    // Besides checking the handle, this gives the timer thread 30 ms of real time in which an
    // event fired too early would show up.
    EXPECT_EQ(WaitForSingleObject(done, 30), WAIT_TIMEOUT);
    EXPECT_EQ(g_fired.load(), 0);
    clock.now = 1250;
    EXPECT_EQ(WaitForSingleObject(done, kHandleLongWaitMs), WAIT_OBJECT_0)
        << "the event flavour sets the handle";
    // The two timer events are separate, so the handle being set does not prove that CountCall has
    // run yet.
    WaitForCount(g_fired, 1);
    EXPECT_EQ(g_fired.load(), 1);
    EXPECT_EQ(g_firedId.load(), once);
    EXPECT_EQ(timeKillEvent(once), MMSYSERR_INVALPARAM) << "a one-shot event ends when it fired";
    EXPECT_EQ(timeKillEvent(signal), MMSYSERR_INVALPARAM);

    // A periodic event fires each period; after a synchronous kill no call is left to come.
    g_fired = 0;
    MMRESULT periodic = timeSetEvent(100, 1, CountCall, 10, TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    for (uint64_t step = 1; step <= 3; ++step) {
        // Moves one period at a time, to 1350, 1450 and 1550, and waits for each call before the
        // next step; the count must read 10, 20 and 30.
        clock.now = 1250 + 100 * step;
        WaitForCount(g_fired, static_cast<int>(10 * step));
        EXPECT_EQ(g_fired.load(), static_cast<int>(10 * step));
    }
    EXPECT_EQ(timeKillEvent(periodic), TIMERR_NOERROR);
    int after = g_fired.load();
    clock.now = 5000;
    // Nothing sets `done` any more, so this is a 30 ms pause in which a periodic call surviving
    // the kill would change the count.
    EXPECT_EQ(WaitForSingleObject(done, 30), WAIT_TIMEOUT);
    EXPECT_EQ(g_fired.load(), after);
    // Takes the clock out before the local object it points to goes out of scope.
    Os::SetTestClock(nullptr);
    CloseHandle(done);
}

TEST(UserAtoms, NamesShareNumbersIgnoringCaseAndAcrossProcesses) {
    uint16_t first = Os::AddUserAtom(u"QueryCancelAutoPlay");
    ASSERT_GE(first, Os::kFirstUserAtom);
    EXPECT_EQ(Os::AddUserAtom(u"querycancelautoplay"), first);
    // The backslash and the line break must come back unchanged, however the table keeps its
    // names.
    uint16_t second = Os::AddUserAtom(u"Two\\lines\nname");
    EXPECT_NE(second, first);
    EXPECT_EQ(Os::AddUserAtom(u""), 0);
    // A name of 256 characters is refused with 0, just like the empty one.
    EXPECT_EQ(Os::AddUserAtom(std::u16string(256, u'x')), 0);
    std::u16string name;
    ASSERT_TRUE(Os::GetUserAtomName(second, name));
    EXPECT_EQ(name, u"Two\\lines\nname");
    EXPECT_FALSE(Os::GetUserAtomName(0x100, name));

    // Another process: the known names keep their numbers, and what it adds reaches this one.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        uint16_t numbers[2] = {Os::AddUserAtom(u"QUERYCANCELAUTOPLAY"), Os::AddUserAtom(u"From the child")};
        ssize_t written = write(pipeFds[1], numbers, sizeof numbers);
        // _exit leaves without running the exit handlers or flushing the stdio buffers inherited
        // from the test process, which would otherwise repeat its output.
        _exit(written == sizeof numbers ? 0 : 1);
    }
    uint16_t numbers[2] = {};
    // Blocks until the child has added both names, so the lookups below cannot run ahead of it.
    ASSERT_EQ(read(pipeFds[0], numbers, sizeof numbers), static_cast<ssize_t>(sizeof numbers));
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(numbers[0], first);
    ASSERT_TRUE(Os::GetUserAtomName(numbers[1], name));
    EXPECT_EQ(name, u"From the child");
    EXPECT_EQ(Os::AddUserAtom(u"from THE child"), numbers[1]);
}

} // namespace
