// Events and the named kernel objects: reset modes, waits on several, second openers, dying holders.
#include "os/Event.h"
#include "os/NamedEvent.h"
#include "os/NamedMapping.h"
#include "os/MeteredSection.h"
#include "os/NamedMutex.h"
#include "os/RecursiveNamedMutex.h"
#include "os/Text.h"
#include "os/Win32Handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Velmora::Os;

// Checks the event, mutex, mapping and metered-section classes, first within one process and then
// between processes. Threads play the competing waiters, and Child forks a second process where
// sharing by name or the death of a holder matters. Waits that should succeed get this long limit,
// which a passing run doesn't use up; waits that should time out get a few milliseconds or none. A
// child's report or a join usually fixes the order of steps before the next check.
constexpr uint32_t kLongWaitMs = 10000;

TEST(Event, ManualEventsStaySetAutomaticEventsAreConsumed) {
    Event manual(EventReset::Manual, true);
    ASSERT_TRUE(manual.IsValid());
    EXPECT_EQ(manual.Wait(0), WaitStatus::Signalled);
    EXPECT_EQ(manual.Wait(0), WaitStatus::Signalled);
    ASSERT_TRUE(manual.Reset());
    EXPECT_EQ(manual.Wait(10), WaitStatus::TimedOut);
    ASSERT_TRUE(manual.Reset()) << "resetting a reset event";

    Event automatic(EventReset::Automatic, false);
    EXPECT_EQ(automatic.Wait(0), WaitStatus::TimedOut);
    // Setting an event that is already set adds nothing: the second Set is not stored, so the
    // second wait below times out.
    automatic.Set();
    automatic.Set();
    EXPECT_EQ(automatic.Wait(0), WaitStatus::Signalled);
    EXPECT_EQ(automatic.Wait(0), WaitStatus::TimedOut) << "two sets make one release";
}

TEST(Event, WaitForAnyReportsTheEventThatWasSetByAnotherThread) {
    Event first(EventReset::Manual, false);
    Event second(EventReset::Automatic, false);
    Event* events[] = {&first, &second};
    // 99 is no valid index here, so the later check of 1 proves that the call wrote it.
    size_t index = 99;
    EXPECT_EQ(WaitForAnyEvent(events, 2, 20, index), WaitStatus::TimedOut);

    // It doesn't matter whether the Set comes before or after the wait begins, as the event stays
    // set until a wait consumes it.
    std::thread setter([&] { second.Set(); });
    EXPECT_EQ(WaitForAnyEvent(events, 2, kLongWaitMs, index), WaitStatus::Signalled);
    setter.join();
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(second.Wait(0), WaitStatus::TimedOut) << "the wait consumed the automatic event";

    // With both set, the lower index is reported, and the automatic event at index 1 must remain
    // set for the wait that follows.
    first.Set();
    second.Set();
    EXPECT_EQ(WaitForAnyEvent(events, 2, 0, index), WaitStatus::Signalled);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(second.Wait(0), WaitStatus::Signalled) << "only the reported event is consumed";
}

TEST(Event, OneSetOfAnAutomaticEventReleasesOneOfManyWaiters) {
    Event automatic(EventReset::Automatic, false);
    Event start(EventReset::Manual, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            start.Wait(kLongWaitMs);
            if (automatic.Wait(200) == WaitStatus::Signalled) {
                ++released;
            }
        });
    }
    // Set before the waiters are let go, so one release is already pending when all four compete
    // for it. One takes it and the other three run into their 200 ms limit.
    automatic.Set();
    start.Set();
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(released.load(), 1);
}

// A child process that runs `body` and reports one byte through a pipe, then waits to be killed.
class Child {
public:
    // Forks, runs the body in the child and returns in the parent only. If the pipe can't be made,
    // both members keep -1 and Report answers '?'.
    template <class Body> explicit Child(Body body) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            char result = body();
            (void)!write(fds[1], &result, 1);
            // The child must never return from here, or it would go on to run the rest of the
            // tests as a second copy. pause returns after a handled signal, hence the loop.
            for (;;) {
                pause();
            }
        }
        // The parent gives up its write end so that a child that dies before reporting gives end
        // of file, and Report returns '?' instead of blocking.
        close(fds[1]);
        readFd_ = fds[0];
    }
    ~Child() {
        Kill();
        if (readFd_ >= 0) {
            close(readFd_);
        }
    }
    // Blocks until the child's byte arrives, which makes it the point where parent and child meet.
    // Call it once per child: only one byte is sent, and a second read would block while the child
    // lives.
    char Report() {
        char result = 0;
        return readFd_ >= 0 && read(readFd_, &result, 1) == 1 ? result : '?';
    }
    void Kill() {
        // The guard matters beyond repeated calls: kill with pid -1 would signal every process the
        // caller is allowed to signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // Waits until the child has really ended, so what the kernel releases at its death is
            // released before Kill returns.
            waitpid(pid_, nullptr, 0);
            // Makes a later call, such as the one from the destructor, do nothing.
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

TEST(NamedMutex, ASecondProcessSeesItAndTheKernelFreesItWhenTheHolderDies) {
    const std::u16string name = u"Global\\Reelcraft single instance";
    Child holder([&] {
        // The handle stays open (and owned) until the process is killed.
        auto* mutex = new NamedMutex;
        bool existed = true;
        bool made = mutex->Create(name, true, existed);
        return made && !existed ? 'y' : 'n';
    });
    // Waiting for the report ensures that the child has made and owns the mutex before this
    // process opens it.
    ASSERT_EQ(holder.Report(), 'y');

    NamedMutex mutex;
    bool existed = false;
    // The child used the Global prefix and this call uses Local; both have to reach the same
    // mutex.
    ASSERT_TRUE(mutex.Create(u"Local\\Reelcraft single instance", false, existed));
    EXPECT_TRUE(existed);
    NamedMutex opened;
    EXPECT_TRUE(opened.Open(name));
    EXPECT_EQ(mutex.Wait(0), WaitStatus::TimedOut) << "the child owns it";

    holder.Kill();
    EXPECT_EQ(mutex.Wait(kLongWaitMs), WaitStatus::Signalled);
    EXPECT_TRUE(mutex.Release());
    // Both handles must be closed before the name is created again, or existed would come back
    // true.
    mutex.Close();
    opened.Close();

    NamedMutex again;
    ASSERT_TRUE(again.Create(name, false, existed));
    EXPECT_FALSE(existed) << "no handle is open anywhere any more";
    NamedMutex missing;
    EXPECT_FALSE(missing.Open(u"Nobody made this"));
}

TEST(NamedMutex, IsOwnedByOneThreadAndRecursiveForIt) {
    NamedMutex mutex;
    bool existed = true;
    ASSERT_TRUE(mutex.Create(u"Recursive/../odd name", true, existed));
    EXPECT_FALSE(existed);
    // The creator already owns it once, so this makes two. The first Release leaves one, which
    // still keeps the other thread out; the second frees it and a third is refused.
    EXPECT_EQ(mutex.Wait(0), WaitStatus::Signalled);
    EXPECT_TRUE(mutex.Release());

    WaitStatus other = WaitStatus::Failed;
    bool otherReleased = true;
    // The thread is joined in the same statement, so the two results can be read without further
    // locking.
    std::thread([&] {
        other = mutex.Wait(20);
        otherReleased = mutex.Release();
    }).join();
    EXPECT_EQ(other, WaitStatus::TimedOut);
    EXPECT_FALSE(otherReleased) << "a thread that does not own it cannot release it";

    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release());
    std::thread([&] {
        other = mutex.Wait(kLongWaitMs);
        otherReleased = mutex.Release();
    }).join();
    EXPECT_EQ(other, WaitStatus::Signalled);
    EXPECT_TRUE(otherReleased);
}

TEST(NamedMutex, TwoHandlesInOneProcessExcludeEachOther) {
    NamedMutex first;
    NamedMutex second;
    bool existed = false;
    ASSERT_TRUE(first.Create(u"Pair", false, existed));
    ASSERT_TRUE(second.Create(u"Pair", false, existed));
    EXPECT_TRUE(existed);
    ASSERT_EQ(first.Wait(0), WaitStatus::Signalled);
    // The same thread holds the first handle and still times out on the second: recursion works
    // through one NamedMutex object, not across two.
    EXPECT_EQ(second.Wait(10), WaitStatus::TimedOut);
    first.Close();
    EXPECT_EQ(second.Wait(kLongWaitMs), WaitStatus::Signalled) << "closing releases ownership";
}

TEST(NamedMapping, ASecondOpenerSharesTheBytesUntilTheLastHandleGoes) {
    NamedMapping writer;
    bool existed = true;
    ASSERT_TRUE(writer.Create(u"RlqProjectFileName", 520, existed));
    EXPECT_FALSE(existed);
    ASSERT_EQ(writer.Size(), 520u);
    // \"project.rlq\" has 11 characters; the twelfth byte is the terminating zero that the
    // reader's strcmp needs.
    std::memcpy(writer.Data(), "project.rlq", 12);

    Child reader([] {
        NamedMapping mapping;
        bool found = mapping.Open(u"Global\\RlqProjectFileName");
        return found && std::strcmp(static_cast<const char*>(mapping.Data()), "project.rlq") == 0 ? 'y' : 'n';
    });
    EXPECT_EQ(reader.Report(), 'y');

    NamedMapping second;
    // Asks for 8 bytes to show that the size given by a second opener is ignored.
    ASSERT_TRUE(second.Create(u"RlqProjectFileName", 8, existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(second.Size(), 520u) << "an existing mapping keeps its size";
    // A forked child inherits the descriptors open in its parent, so it is ended before the check
    // that the mapping has gone with its last handle.
    reader.Kill();
    writer.Close();
    second.Close();
    NamedMapping gone;
    EXPECT_FALSE(gone.Open(u"RlqProjectFileName"));
    EXPECT_FALSE(gone.Create(u"", 8, existed));
    EXPECT_FALSE(gone.Create(u"ZeroSize", 0, existed));
}

TEST(NamedEvent, IsSetByAnotherProcessAndKeepsItsMode) {
    NamedEvent event;
    bool existed = true;
    ASSERT_TRUE(event.Create(u"Global\\TvDeviceEvent", EventReset::Automatic, false, existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(event.Wait(0), WaitStatus::TimedOut);

    Child setter([] {
        NamedEvent other;
        bool existed = false;
        // Asks for a manual, already set event under the other prefix. The event exists, so
        // neither wish may take effect, which the parent checks with its two waits.
        bool opened = other.Create(u"Local\\TvDeviceEvent", EventReset::Manual, true, existed);
        return opened && existed && other.Set() ? 'y' : 'n';
    });
    ASSERT_EQ(setter.Report(), 'y');
    EXPECT_EQ(event.Wait(kLongWaitMs), WaitStatus::Signalled);
    EXPECT_EQ(event.Wait(0), WaitStatus::TimedOut) << "still automatic: the creator's mode holds";

    std::thread([&] { event.Set(); }).join();
    EXPECT_EQ(event.Wait(kLongWaitMs), WaitStatus::Signalled);
    NamedEvent missing;
    EXPECT_FALSE(missing.Open(u"NoSuchEvent"));
}

TEST(NamedEvent, AManualEventReleasesEveryWaiter) {
    NamedEvent event;
    bool existed = false;
    ASSERT_TRUE(event.Create(u"Broadcast", EventReset::Manual, false, existed));
    NamedEvent second;
    ASSERT_TRUE(second.Open(u"Broadcast"));
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (second.Wait(kLongWaitMs) == WaitStatus::Signalled) {
                ++released;
            }
        });
    }
    // Waiters that have not started waiting yet are released too, because a manual event stays set
    // until it is reset.
    event.Set();
    // All waiters are joined before the Reset; one that began to wait after it would time out.
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(released.load(), 3);
    ASSERT_TRUE(event.Reset());
    EXPECT_EQ(second.Wait(10), WaitStatus::TimedOut);
}

// Watchers that each reset a manual event once woken: the one that looks last still goes, as it
// waited when the event was set; a wait that begins after the reset does not.
TEST(NamedEvent, ASetReleasesTheWaitersOfThatMomentThoughAnotherResetsItFirst) {
    NamedEvent watcher;
    bool existed = false;
    ASSERT_TRUE(watcher.Create(u"SetThenReset", EventReset::Manual, false, existed));
    NamedEvent other;
    ASSERT_TRUE(other.Open(u"SetThenReset"));
    uint64_t since = 0;
    // BeginWait fills since, which TakeIfReady then uses to tell a set made during this wait from
    // an earlier one. Each BeginWait is paired with an EndWait.
    ASSERT_TRUE(watcher.BeginWait(since));
    EXPECT_FALSE(watcher.TakeIfReady(since));
    ASSERT_TRUE(other.Set());
    ASSERT_TRUE(other.Reset());
    // The event is unset again at this point, yet the wait began before the Set and so is still
    // released.
    EXPECT_TRUE(watcher.TakeIfReady(since));
    watcher.EndWait();
    ASSERT_TRUE(watcher.BeginWait(since));
    EXPECT_FALSE(watcher.TakeIfReady(since)) << "begun after the reset";
    watcher.EndWait();
    EXPECT_EQ(watcher.Wait(0), WaitStatus::TimedOut);
}

// A name of this process alone, so that tests running side by side never share an event.
std::u16string UniqueName(const char* what) {
    return Velmora::Os::Utf8ToUtf16("Global\\" + std::string(what) + "-" + std::to_string(getpid()));
}

TEST(NamedEventHandle, IsCreatedOpenedSetAndPulsedThroughHandles) {
    using namespace Velmora;
    const std::u16string name = UniqueName("HandleEvent");
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The two FALSE arguments ask for an automatic event that starts unset. The second creation
    // asks for the opposite of both and must not get it.
    HANDLE first = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    ASSERT_NE(first, nullptr);
    // Creation returns a handle whether the event is new or not; only the last error tells the two
    // apart.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateEventW(nullptr, TRUE, TRUE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "the creator's state and mode hold";
    HANDLE opened = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(SetEvent(opened));
    EXPECT_EQ(WaitForSingleObject(first, kLongWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "automatic: one wait took it";
    EXPECT_TRUE(PulseEvent(first)) << "nobody waits: nothing happens";
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);
    HANDLE both[] = {first, second};
    // Waiting for all at once on these named events fails outright instead of timing out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_FAILED);
    HANDLE unnamed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(PulseEvent(unnamed));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // The unnamed event stands at index 0, so once it is set the result is exactly WAIT_OBJECT_0.
    HANDLE mixed[] = {unnamed, first};
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_TIMEOUT) << "an unset manual-reset event";
    ASSERT_TRUE(SetEvent(unnamed));
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(unnamed, 0), WAIT_OBJECT_0) << "a manual-reset event stays set";
    // All three handles to the named event must be closed before the final open can fail.
    for (HANDLE handle : {first, second, opened, unnamed}) {
        EXPECT_TRUE(CloseHandle(handle));
    }
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()), nullptr) << "the last handle took it away";
}

TEST(NamedEventHandle, APulseFromAnotherProcessEndsAWaitOnSeveralAndLeavesItUnset) {
    using namespace Velmora;
    // Both names are built before the fork and captured by the child. Built in the child they
    // would carry its own process id and match nothing.
    const std::u16string name = UniqueName("PulsedEvent");
    const std::u16string ackName = UniqueName("PulseSeen");
    HANDLE unnamed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE named = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(unnamed, nullptr);
    ASSERT_NE(named, nullptr);
    NamedEvent seen;
    bool existed = false;
    // Made before the child starts, since the child only opens it and gives up if it isn't there.
    ASSERT_TRUE(seen.Create(ackName, EventReset::Automatic, false, existed));
    // The pulser cannot know when the wait has begun: it pulses until the waiter says it saw one
    // (a pulse with nobody waiting is lost, as it should be).
    Child pulser([&] {
        NamedEvent event;
        NamedEvent ack;
        if (!event.Open(name) || !ack.Open(ackName)) {
            return 'n';
        }
        // At most 2000 rounds of 5 ms, about 10 seconds, well within the 30 seconds the parent
        // waits. The letters tell failures apart: 'n' for an open that failed, 'p' for a failed
        // pulse, 't' for no answer in all rounds.
        for (int round = 0; round < 2000; ++round) {
            if (!event.Pulse()) {
                return 'p';
            }
            if (ack.Wait(5) == WaitStatus::Signalled) {
                return 'y';
            }
        }
        return 't';
    });
    HANDLE handles[] = {unnamed, named};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, kLongWaitMs * 3), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForSingleObject(named, 0), WAIT_TIMEOUT) << "a pulse leaves the event unset";
    EXPECT_EQ(WaitForSingleObject(unnamed, 0), WAIT_TIMEOUT);
    // Tells the pulser to stop. Without it the child would go through its remaining rounds and
    // report 't'.
    seen.Set();
    EXPECT_EQ(pulser.Report(), 'y');
    CloseHandle(unnamed);
    CloseHandle(named);
}

TEST(RecursiveNamedMutex, HandlesOfOneProcessShareTheOwnerWhichMayTakeItAgain) {
    RecursiveNamedMutex first;
    RecursiveNamedMutex second;
    bool existed = true;
    ASSERT_TRUE(first.Create(u"Global\\@device:sw:unit/1", true, existed));
    EXPECT_FALSE(existed);
    // Asking for ownership of an existing mutex takes none. The count is one from the first Create
    // and two after the Wait below; first.Close brings it to one, the Release to zero, and the
    // last Release is refused.
    ASSERT_TRUE(second.Create(u"Global\\@device:sw:unit/1", true, existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(second.Wait(0), WaitStatus::Signalled) << "the owner takes it again through another handle";

    WaitStatus other = WaitStatus::Signalled;
    std::thread([&] {
        // The thread opens a handle of its own, so what keeps it out is the owning thread and not
        // a shared handle.
        RecursiveNamedMutex third;
        bool thirdExisted = false;
        other = third.Create(u"Global\\@device:sw:unit/1", false, thirdExisted) ? third.Wait(20)
                                                                                   : WaitStatus::Failed;
    }).join();
    EXPECT_EQ(other, WaitStatus::TimedOut) << "another thread waits";

    // Another process sees the owned mutex as the plain named mutex of that name.
    Child prober([] {
        NamedMutex mutex;
        bool there = false;
        return mutex.Create(u"Global\\@device:sw:unit/1", false, there) && there && mutex.Wait(0) == WaitStatus::TimedOut
                   ? 'y'
                   : 'n';
    });
    EXPECT_EQ(prober.Report(), 'y');

    first.Close(); // gives back the ownership taken at creation
    EXPECT_TRUE(second.Release());
    EXPECT_FALSE(second.Release());
    // The ownership count is back at zero, so another thread can now take the mutex.
    std::thread([&] {
        RecursiveNamedMutex third;
        bool thirdExisted = false;
        other = third.Create(u"Global\\@device:sw:unit/1", false, thirdExisted) ? third.Wait(kLongWaitMs)
                                                                                   : WaitStatus::Failed;
    }).join();
    EXPECT_EQ(other, WaitStatus::Signalled);
}

TEST(MeteredSection, RefusesBadCountsAndLetsOneHolderInAtATime) {
    MeteredSection bad;
    // The first number is the count at the start and the second the maximum: a maximum of zero, a
    // start above the maximum and a negative start are refused, and so is a name of 129
    // characters.
    EXPECT_FALSE(bad.Create(0, 0, u"zero"));
    EXPECT_FALSE(bad.Create(2, 1, u"over"));
    EXPECT_FALSE(bad.Create(-1, 1, u"negative"));
    EXPECT_FALSE(bad.Create(1, 1, std::u16string(129, u'n')));

    MeteredSection holder;
    MeteredSection other;
    ASSERT_TRUE(holder.Create(1, 1, u"Kovo1394AVCCommandLockMeterdSection test"));
    ASSERT_TRUE(other.Create(0, 5, u"Kovo1394AVCCommandLockMeterdSection test"));
    EXPECT_EQ(other.Peek().maximum, 1u) << "an opener keeps the maker's counts";
    ASSERT_EQ(holder.Enter(0), WaitStatus::Signalled);
    int32_t previous = -1;
    // Nothing is available after the Enter, so giving back 2 would exceed the maximum of 1. The
    // call is refused but still reports the count it found, 0.
    EXPECT_FALSE(other.Leave(2, &previous)) << "more than the maximum";
    EXPECT_EQ(previous, 0);

    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        entered = other.Enter(kLongWaitMs) == WaitStatus::Signalled;
    });
    // Waits until the thread is counted as waiting, so the Leave below has to wake a waiter and
    // does not merely raise a free count.
    while (other.Peek().waiting == 0) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(holder.Leave(1, &previous));
    waiter.join();
    EXPECT_TRUE(entered);
    // The count went straight to the waiter, so none is available until that handle leaves.
    EXPECT_EQ(other.Peek().available, 0u);
    EXPECT_EQ(other.Peek().waiting, 0u);
    EXPECT_TRUE(other.Leave(1));
}

// The wake-up event takes the prefix its opener names, the mapping keeps its own.
TEST(MeteredSection, TheEventPrefixIsTheCallers) {
    MeteredSection section;
    // The last argument replaces the prefix of the event's name only; the name itself is shared
    // with the mapping.
    ASSERT_TRUE(section.Create(1, 1, u"guard of a channel", u"MTSEC_CLASS_EVT_"));
    NamedEvent event;
    EXPECT_TRUE(event.Open(u"MTSEC_CLASS_EVT_guard of a channel"));
    EXPECT_FALSE(event.Open(u"QRT_MSECT_EVT_guard of a channel"));
    NamedMapping mapping;
    EXPECT_TRUE(mapping.Open(u"QRT_MSECT_MMF_guard of a channel"));
}

// A wait that timed out leaves the waiting count as it found it, so a later Leave neither wakes a
// waiter that is gone nor hands the count to nobody.
TEST(MeteredSection, ATimedOutWaitTakesItselfOffTheWaitingCount) {
    MeteredSection holder;
    MeteredSection late;
    ASSERT_TRUE(holder.Create(1, 1, u"timed out waits"));
    ASSERT_TRUE(late.Create(1, 1, u"timed out waits"));
    ASSERT_EQ(holder.Enter(0), WaitStatus::Signalled);
    // Three rounds, so a wait that forgot to take itself off would show up as a waiting count of
    // up to 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(late.Enter(15), WaitStatus::TimedOut);
    }
    EXPECT_EQ(late.Peek().waiting, 0u);
    ASSERT_TRUE(holder.Leave(1));
    EXPECT_EQ(late.Peek().available, 1u) << "the count is free, not given to a waiter that left";
    // Late takes the one free count here, which is why the holder then times out and the final
    // Leave goes through late.
    EXPECT_EQ(late.Enter(0), WaitStatus::Signalled);
    EXPECT_EQ(holder.Enter(0), WaitStatus::TimedOut) << "one count, one holder";
    EXPECT_TRUE(late.Leave(1));
}

} // namespace
