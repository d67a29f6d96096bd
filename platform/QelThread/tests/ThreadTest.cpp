// The thread object: start and join, time-outs, exceptions, priorities, detaching, destruction.
#include "QelThread/QelThread.h"
#include "TestSignal.h"

#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the body it was given.
class LambdaThread : public QelThread {
public:
    LambdaThread(const char* name, std::function<void(LambdaThread&)> body)
        : QelThread(name), body_(std::move(body)) {}
    ~LambdaThread() override {
        // The wait has to happen here and not only in the base destructor: body_ is destroyed
        // before the base part, and run() may still be using it. When the thread deletes itself,
        // join sees its own thread and returns at once.
        join(-1);
        if (destroyed != nullptr) {
            destroyed->set();
        }
    }
    void run() override { body_(*this); }
    // Optional. It is set after the join, and the signal has to outlive the thread object, which
    // may be deleted on its own thread.
    TestSignal* destroyed = nullptr;

private:
    std::function<void(LambdaThread&)> body_;
};

// Collects the debugger lines; `onLine` runs for each (on the writing thread).
class CapturingSink : public Velmora::Os::DebugOutputSink {
public:
    // Installs itself for the whole process, and the destructor takes it out again. The tests
    // declare it before their threads, so that it is in place when the first line is written.
    CapturingSink() { Velmora::Os::SetDebugOutputSink(this); }
    ~CapturingSink() override { Velmora::Os::SetDebugOutputSink(nullptr); }
    void Write(std::u16string_view line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(Velmora::Os::Utf16ToUtf8(line));
        // Called with mutex_ held, so the callback must not call all() on the same sink.
        if (onLine) {
            onLine(lines_.back());
        }
    }
    std::string all() {
        std::lock_guard lock(mutex_);
        std::string text;
        for (const std::string& line : lines_) {
            text += line;
        }
        return text;
    }
    std::function<void(const std::string&)> onLine;

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

int OwnNice() {
    // On Linux the nice value belongs to the single thread, so the thread id gives the value of
    // the caller alone.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

TEST(QelThread, RunsOnANewThreadOnce) {
    uint32_t runner = 0;
    int runs = 0;
    LambdaThread thread("runner", [&](LambdaThread&) {
        runner = Velmora::Os::CurrentThreadId();
        ++runs;
    });
    // A thread that was never started counts as joined, even with a time-out of zero.
    EXPECT_TRUE(thread.join(0));
    ASSERT_TRUE(thread.start());
    // A second start is refused, which is why the body runs only once.
    EXPECT_FALSE(thread.start());
    EXPECT_TRUE(thread.join(LONG_MAX)); // too long for the clock's arithmetic: no limit
    // The end stays recorded after the thread has been reaped, so joining again succeeds at once.
    EXPECT_TRUE(thread.join(0));
    EXPECT_EQ(runs, 1);
    EXPECT_NE(runner, Velmora::Os::CurrentThreadId());
    EXPECT_EQ(thread.getName(), "runner");
}

TEST(QelThread, JoinTimesOutWhileRunningAndSucceedsAfterTheEnd) {
    TestSignal release;
    bool selfJoin = true;
    LambdaThread thread("waiter", [&](LambdaThread& self) {
        // Waiting for itself could never end, so join only reports whether the thread has ended,
        // which is false in here. The variable starts as true to show that the call was made.
        selfJoin = self.join(-1);
        release.wait();
    });
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.join(0));
    // The body waits for release, so the time-out must pass; the zero before it tests the state
    // without waiting.
    EXPECT_FALSE(thread.join(30));
    release.set();
    EXPECT_TRUE(thread.join(-1));
    EXPECT_FALSE(selfJoin);
}

TEST(QelThread, AnExceptionLeavingRunIsLoggedAndEndsTheThread) {
    CapturingSink sink;
    LambdaThread standard("thrower", [](LambdaThread&) { throw std::runtime_error("disk gone"); });
    // An int is no std::exception, so this one takes the catch-all branch, whose line has no
    // message text.
    LambdaThread other("odd", [](LambdaThread&) { throw 17; });
    ASSERT_TRUE(standard.start());
    ASSERT_TRUE(other.start());
    EXPECT_TRUE(standard.join(-1));
    EXPECT_TRUE(other.join(-1));
    std::string text = sink.all();
    EXPECT_NE(text.find("\"thrower\" ended by an exception: disk gone\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"odd\" ended by an unknown exception\n"), std::string::npos) << text;
}

TEST(QelThread, PriorityBecomesTheThreadsNiceValue) {
    // Priority -1 becomes nice 5. From a higher value that would be a raise, which an ordinary
    // process may not be allowed to make.
    if (OwnNice() > 5) {
        GTEST_SKIP() << "the test runs at a nice value above 5";
    }
    TestSignal started;
    TestSignal lowered;
    int atStart = 0;
    int afterChange = 0;
    LambdaThread thread("nice", [&](LambdaThread&) {
        atStart = OwnNice();
        started.set();
        lowered.wait();
        afterChange = OwnNice();
    });
    // There is no thread to apply this to yet; it is stored and applied on the new thread before
    // run() begins.
    thread.setPriority(-1);
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(started.wait());
    // Clamped to -2, which is nice 10, and applied from here to the thread that is already
    // running.
    thread.setPriority(-7);
    EXPECT_EQ(thread.getPriority(), -2);
    // Set only after the change, so that the body reads its nice value when the new one is in
    // force.
    lowered.set();
    ASSERT_TRUE(thread.join(-1));
    EXPECT_EQ(atStart, 5);
    EXPECT_EQ(afterChange, 10);
}

TEST(QelThread, ARaiseThatIsNotAllowedIsNoError) {
    bool ran = false;
    LambdaThread thread("high", [&](LambdaThread&) { ran = true; });
    // Asks for nice -10. Whether or not the system grants it, the thread must start and run.
    thread.setPriority(2);
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.join(-1));
    EXPECT_TRUE(ran);
}

TEST(QelThread, DetachedThreadDeletesItselfWhenRunEnds) {
    CapturingSink sink;
    // The body holds its own reference, so the signal lives as long as anything on the detached
    // thread can use it.
    auto release = std::make_shared<TestSignal>();
    TestSignal destroyed;
    auto* thread = new LambdaThread("stuck", [release](LambdaThread&) { release->wait(); });
    thread->destroyed = &destroyed;
    ASSERT_TRUE(thread->start());
    EXPECT_FALSE(thread->join(10));
    thread->detach();
    EXPECT_NE(sink.all().find("\"stuck\" did not end in time; detached"), std::string::npos);
    // detach has only handed over the ownership: the object must live until run() returns, and the
    // runner then deletes it.
    EXPECT_FALSE(destroyed.isSet());
    release->set();
    EXPECT_TRUE(destroyed.wait());
}

TEST(QelThread, DetachingAnEndedOrUnstartedThreadDeletesItAtOnce) {
    TestSignal destroyed;
    auto* unstarted = new LambdaThread("idle", [](LambdaThread&) {});
    unstarted->destroyed = &destroyed;
    // There is no runner to delete it later, so detach deletes the object before it returns and
    // the pointer is dead from here on.
    unstarted->detach();
    EXPECT_TRUE(destroyed.isSet());

    TestSignal destroyed2;
    auto* ended = new LambdaThread("done", [](LambdaThread&) {});
    ended->destroyed = &destroyed2;
    ASSERT_TRUE(ended->start());
    ASSERT_TRUE(ended->join(-1));
    // The runner ended while the object was still joinable and left it alone, so the deletion
    // falls to this call.
    ended->detach();
    EXPECT_TRUE(destroyed2.isSet());
}

// A thread without a join of its own: only the base destructor can wait for it.
class BareThread : public QelThread {
public:
    BareThread(TestSignal& running, TestSignal& release, bool& finished)
        : QelThread("bare"), running_(running), release_(release), finished_(finished) {}
    void run() override {
        running_.set();
        release_.wait();
        // A plain bool is enough, because the test reads it only after the destructor has joined
        // the thread.
        finished_ = true;
    }

private:
    TestSignal& running_;
    TestSignal& release_;
    bool& finished_;
};

TEST(QelThread, DestructorWaitsForARunningThread) {
    CapturingSink sink;
    TestSignal running;
    TestSignal release;
    bool finished = false;
    // The run is let go only once the destructor says it is waiting.
    sink.onLine = [&](const std::string& line) {
        if (line.find("still runs; waiting") != std::string::npos) {
            // Called from inside the destructor, before it starts to wait. The body is blocked
            // until then, so finished can be true after the delete only if the destructor waited
            // for the end.
            release.set();
        }
    };
    auto* thread = new BareThread(running, release, finished);
    ASSERT_TRUE(thread->start());
    // Makes sure that the body is inside run() when the destructor begins.
    ASSERT_TRUE(running.wait());
    delete thread;
    EXPECT_TRUE(finished);
}

} // namespace

TEST(QelThread, ANonJoinableThreadDeletesItselfWhenRunReturns) {
    auto release = std::make_shared<TestSignal>();
    TestSignal destroyed;
    auto* thread = new LambdaThread("worker", [release](LambdaThread&) { release->wait(); });
    EXPECT_TRUE(thread->isJoinable());
    // Has to come before start, which fixes the choice.
    thread->setJoinable(false);
    EXPECT_FALSE(thread->isJoinable());
    thread->destroyed = &destroyed;
    ASSERT_TRUE(thread->start());
    // The creator lets go of the pointer here; the thread lives on until run() returns.
    EXPECT_FALSE(destroyed.isSet());
    release->set();
    // The deletion happens on the thread itself, so the test must wait for it: destroyed lives on
    // this stack and has to outlast the object.
    EXPECT_TRUE(destroyed.wait());
}

TEST(QelThread, JoinabilityIsFixedOnceStarted) {
    TestSignal release;
    LambdaThread thread("fixed", [&](LambdaThread&) { release.wait(); });
    ASSERT_TRUE(thread.start());
    // Ignored after the start. Otherwise the runner would delete this object, which lives on the
    // stack.
    thread.setJoinable(false);
    EXPECT_TRUE(thread.isJoinable());
    release.set();
    EXPECT_EQ(thread.join(), 0);
}

TEST(QelThread, JoinWithoutLimitWaitsForTheEndAndRefusesTheThreadItself) {
    LambdaThread unstarted("idle", [](LambdaThread&) {});
    EXPECT_EQ(unstarted.join(), 0);

    // Starts as 1, which join() never returns, so the -1 expected below must come from the call
    // inside the body.
    int fromInside = 1;
    bool finished = false;
    LambdaThread thread("long", [&](LambdaThread& self) {
        fromInside = self.join();
        // Keeps the thread running for a while, so that the join outside really has to wait for
        // finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    });
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.join(), 0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(fromInside, -1);
}

// A clock that stands still until the test moves it.
class SteppedClock : public Velmora::Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return now.load(); }
    // Atomic because the sleeping thread reads it while the test moves it.
    std::atomic<uint64_t> now{5000};
};

TEST(QelThread, SleepCountsOnTheProcessClock) {
    SteppedClock clock;
    Velmora::Os::SetTestClock(&clock);
    TestSignal woke;
    std::thread sleeper([&] {
        QelThread::sleep(60000);
        woke.set();
    });
    // Besides showing that the sleep goes on, this gives the sleeper time to read 5000 as its
    // start, which makes 65000 the moment it is due.
    EXPECT_FALSE(woke.wait(50));
    // Now 64999, one millisecond short; the step after it reaches 65000 exactly and must end the
    // sleep.
    clock.now += 59999;
    EXPECT_FALSE(woke.wait(50));
    clock.now += 1;
    EXPECT_TRUE(woke.wait());
    sleeper.join();
    // Takes the clock out before it goes out of scope; the checks below run on real time.
    Velmora::Os::SetTestClock(nullptr);

    const uint64_t before = Velmora::Os::MonotonicMilliseconds();
    QelThread::sleep(20);
    EXPECT_GE(Velmora::Os::MonotonicMilliseconds() - before, 20u);
    // Zero and negative times return at once; converted to unsigned, -5 would otherwise be an
    // enormous sleep.
    QelThread::sleep(0);
    QelThread::sleep(-5);
}
