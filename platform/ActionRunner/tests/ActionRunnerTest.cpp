// The command processor: plain and threaded commands, their reports, numbering, errors, release.
#include "ActionRunner/CommandExecutionException.h"
#include "ActionRunner/ILActionRunner.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "ActionRunner/ILCommand.h"
#include "ActionRunner/ILCommandObservable.h"
#include "ActionRunner/ILThreadedCommand.h"

#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "os/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// Drives the command processor through its interface with commands that run in place, wait on an
// event or report by themselves. The commands raise counters and flags in Probe, and their results
// come back through TestObservable to RecordingObserver, which signals an event once the expected
// number has arrived. Events thus fix the order between the test and the command threads. The
// fixture makes a manager for each test and releases it before it detaches the observer.
constexpr uint32_t kGenerousMs = 10000;

// Joins the two base classes: commands see ILCommandObservable, the observer registers with
// QelObservable, and the overrides forward from one to the other.
class TestObservable : public QelObservable, public ILCommandObservable {
public:
    void Notify(void* result) override { notifyObservers(result); }
    void MarkChanged() override { setChanged(); }
};

// Keeps the value of each record it is shown and the thread it arrived on.
class RecordingObserver : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard lock(mutex);
        // The value is copied out because the record is a member of the command and goes with it.
        values.push_back(*static_cast<int*>(record));
        threads.push_back(std::this_thread::get_id());
        // The event is manual-reset, so it stays set for a test that starts to wait after the last
        // report.
        if (values.size() == expected) {
            done.Set();
        }
    }
    std::mutex mutex;
    std::vector<int> values;
    std::vector<std::thread::id> threads;
    size_t expected = 1;
    Os::Event done{Os::EventReset::Manual, false};
};

// What the commands of a test share with it.
struct Probe {
    // Atomic because a threaded command is deleted on its own thread while the test may read the
    // count.
    std::atomic<int> destroyed{0};
    std::atomic<bool> finished{false};
    Os::Event gate{Os::EventReset::Manual, false};
    // No command or test sets this event, so a wait on it is a plain delay.
    Os::Event never{Os::EventReset::Manual, false};
};

class PlainCommand : public ILCommand {
public:
    PlainCommand(ILCommandObservable& observable, Probe& probe, int value, bool fail = false)
        : ILCommand(observable, COMMAND_TYPE_DEFAULT), m_probe(probe), m_result(value), m_fail(fail) {}
    ~PlainCommand() override { ++m_probe.destroyed; }

protected:
    void* DoCommand() override {
        if (m_fail) {
            throw std::runtime_error("PlainCommand::DoCommand");
        }
        // The record lives in the command, so the pointer stays valid through the report and until
        // the command is deleted.
        return &m_result;
    }

private:
    Probe& m_probe;
    int m_result;
    bool m_fail;
};

// Waits for the gate, then works a little longer before its report.
class GatedCommand : public ILThreadedCommand {
public:
    GatedCommand(ILCommandObservable& observable, Probe& probe, int value)
        : ILThreadedCommand(observable, COMMAND_TYPE_DEFAULT), m_probe(probe), m_result(value) {}
    ~GatedCommand() override { ++m_probe.destroyed; }

protected:
    void* DoCommand() override {
        // The wait has a limit, so a gate that stays shut fails the test instead of hanging the
        // join.
        EXPECT_EQ(m_probe.gate.Wait(kGenerousMs), Os::WaitStatus::Signalled);
        // The 100 ms give a Release that did not wait for the thread time to return before
        // `finished` is set, which the test would then notice.
        m_probe.never.Wait(100);
        m_probe.finished = true;
        return &m_result;
    }

private:
    Probe& m_probe;
    int m_result;
};

// Reports started, progress and completion itself as its whole thread body.
class SelfReportingCommand : public ILThreadedCommand {
public:
    explicit SelfReportingCommand(ILCommandObservable& observable)
        : ILThreadedCommand(observable, COMMAND_TYPE_DEFAULT) {}
    void* ProceedExecution() override {
        for (int kind : {0, 1, 2}) {
            m_result = kind;
            // All three reports reuse one record, so an observer must copy the value during the
            // call.
            notifyObservers(&m_result);
        }
        return nullptr;
    }

protected:
    // Not reached here: ProceedExecution, which would call it, is overridden.
    void* DoCommand() override { return nullptr; }

private:
    int m_result = 0;
};

class ActionRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = CreateActionRunnerManager();
        ASSERT_NE(manager, nullptr);
        observable.addObserver(&observer);
    }
    void TearDown() override {
        if (manager != nullptr) {
            // Comes before the observers are removed, because it joins command threads that may
            // still be notifying them.
            manager->Release();
        }
        observable.removeObservers();
    }
    ILActionRunner& runner() { return manager->GetActionRunner(); }

    ILActionRunnerManager* manager = nullptr;
    TestObservable observable;
    RecordingObserver observer;
    Probe probe;
};

TEST_F(ActionRunnerTest, PlainCommandReportsOnTheCallersThreadBeforeRunReturns) {
    EXPECT_EQ(runner().Run(new PlainCommand(observable, probe, 7)), 1);
    // Read without the observer's lock, since a plain command reports on this very thread.
    ASSERT_EQ(observer.values, std::vector<int>{7});
    EXPECT_EQ(observer.threads[0], std::this_thread::get_id());
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(runner().Run(new PlainCommand(observable, probe, 8)), 2);
    EXPECT_EQ(runner().Run(new PlainCommand(observable, probe, 9)), 3);
    EXPECT_EQ(observer.values, (std::vector<int>{7, 8, 9}));
}

TEST_F(ActionRunnerTest, ThreadedCommandRunsAndReportsOnItsOwnThread) {
    const int number = runner().Run(new GatedCommand(observable, probe, 5));
    EXPECT_EQ(number, 1);
    // Run came back while the command still waits for the gate.
    EXPECT_TRUE(observer.values.empty());
    // The gate is still shut, so the one thread cannot have ended and the count is exact.
    EXPECT_EQ(manager->GetRunningCommandCount(), 1u);
    probe.gate.Set();
    ASSERT_EQ(observer.done.Wait(kGenerousMs), Os::WaitStatus::Signalled);
    // The event is set inside update, which still holds this mutex at that moment; the lock waits
    // until update is done.
    std::lock_guard lock(observer.mutex);
    EXPECT_EQ(observer.values, std::vector<int>{5});
    EXPECT_NE(observer.threads[0], std::this_thread::get_id());
}

TEST_F(ActionRunnerTest, ReleaseJoinsRunningThreadedCommands) {
    runner().Run(new GatedCommand(observable, probe, 1));
    runner().Run(new GatedCommand(observable, probe, 2));
    // One Set lets both commands through, as the gate is a manual-reset event.
    probe.gate.Set();
    manager->Release();
    // Keeps TearDown from releasing the manager a second time.
    manager = nullptr;
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(probe.destroyed, 2);
    EXPECT_EQ(observer.values.size(), 2u);
}

TEST_F(ActionRunnerTest, ThreadedCommandMayReportEverythingItself) {
    // Raised from 1, so that the event waits for the third report and not the first.
    observer.expected = 3;
    runner().Run(new SelfReportingCommand(observable));
    ASSERT_EQ(observer.done.Wait(kGenerousMs), Os::WaitStatus::Signalled);
    std::lock_guard lock(observer.mutex);
    EXPECT_EQ(observer.values, (std::vector<int>{0, 1, 2}));
}

TEST_F(ActionRunnerTest, RefusedCommandsThrowAndAreDeleted) {
    try {
        runner().Run(nullptr);
        ADD_FAILURE() << "a null command was accepted";
    } catch (const CommandExecutionException& e) {
        EXPECT_STREQ(e.what(), "ActionRunner::Run");
    }
    EXPECT_THROW(runner().Run(new PlainCommand(observable, probe, 3, true)), CommandExecutionException);
    // The command is destroyed with its unique_ptr as runPlain is left by the exception.
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_TRUE(observer.values.empty());
    // A null command is no submission; a command whose body threw was one.
    EXPECT_EQ(runner().Run(new PlainCommand(observable, probe, 4)), 2);
}

} // namespace
} // namespace Velmora
