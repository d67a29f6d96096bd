// Tests of the priority queue and of the worker pool running real conversion and extraction tasks.
#include "FormatShifterTask.h"
#include "FormatShifterThread.h"
#include "MediaExtracterTask.h"
#include "PriorityQueue.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "ShifterDoubles.h"

#include "MediaEngine/ProcessorSlots.h"
#include "MediaEngineDoubles/ProcessorSlotCount.h"
#include "TestSupport/AtomicMax.h"
#include "Utility/LPictureFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Velmora::Testing {
namespace {

// `name` identifies an item independently of its priority, which the queue itself may overwrite
// through SetPriority.
struct Item : IPriorityItem {
    Item(int32_t priority, int name) : priority(priority), name(name) {}
    int32_t GetPriority() const override { return priority; }
    void SetPriority(int32_t value) override { priority = value; }
    int32_t priority;
    int name;
};

// Empties the queue and returns the names in the order they came out; the loop relies on Front
// being null once nothing is left.
std::vector<int> Drain(PriorityQueue<Item>& queue) {
    std::vector<int> names;
    while (auto front = queue.Front()) {
        names.push_back(front->name);
        queue.PopFront();
    }
    return names;
}

// Items 4 and 5 start with priorities 0 and 5 but are both raised to the largest int32_t, so
// between them only arrival counts. Item 3 with priority 1 then passes 1 and 2, which leaves 2 at
// the back. The null push must not be counted, hence 5 entries from six pushes.
TEST(PriorityQueueTest, HigherPrioritiesFirstEqualOnesInArrivalOrderUrgentBeforeAll) {
    PriorityQueue<Item> queue;
    auto urgentFirst = std::make_shared<Item>(0, 4);
    auto urgentSecond = std::make_shared<Item>(5, 5);
    queue.Push(std::make_shared<Item>(0, 1));
    queue.Push(std::make_shared<Item>(0, 2));
    queue.Push(std::make_shared<Item>(1, 3));
    queue.PushUrgent(urgentFirst);
    queue.PushUrgent(urgentSecond);
    queue.Push(nullptr);
    EXPECT_EQ(5u, queue.GetCount());
    EXPECT_EQ(2, queue.Back()->name);
    EXPECT_EQ(std::vector<int>({4, 5, 3, 1, 2}), Drain(queue));
    EXPECT_EQ(2147483647, urgentFirst->GetPriority());
    EXPECT_EQ(2147483647, urgentSecond->GetPriority());
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(nullptr, queue.Front());
    EXPECT_EQ(nullptr, queue.Back());
}

// `lookalike` has the same priority and name as `twice` but is another object, so Remove must
// refuse it. From 1, 2, 1 the removal leaves 2, 1; taking the later entry instead would leave 1,
// 2.
TEST(PriorityQueueTest, RemoveTakesTheFirstEntryOfThatVeryItemOnly) {
    PriorityQueue<Item> queue;
    auto twice = std::make_shared<Item>(0, 1);
    auto lookalike = std::make_shared<Item>(0, 1);
    queue.Push(twice);
    queue.Push(std::make_shared<Item>(0, 2));
    queue.Push(twice);
    EXPECT_FALSE(queue.Remove(lookalike));
    EXPECT_EQ(3u, queue.GetCount());
    EXPECT_TRUE(queue.Remove(twice));
    EXPECT_EQ(std::vector<int>({2, 1}), Drain(queue));
}

class TaskPoolTest : public ::testing::Test {
protected:
    void SetUp() override { LVideoTime::SetVideoSystem(VS_NTSC); }

    // Each shifter takes `script` as it is at this call, so a test that wants a fresh script
    // replaces it before building its tasks. The observer is registered by address and has to
    // outlive the reports.
    std::shared_ptr<IFormatShifter> Shifter(unsigned long itemId, RecordingObserver& observer) {
        auto shifter = std::make_shared<ScriptedShifter>(script);
        shifter->addObserver(&observer);
        shifter->SetSource(std::make_shared<FakeAssetItem>(itemId, u"/none", LPictureFormat()),
                           LPictureFormat());
        return shifter;
    }
    std::shared_ptr<IFormatShifterTask> Conversion(unsigned long itemId, bool urgent,
                                                   RecordingObserver& observer) {
        return std::make_shared<FormatShifterTask>(static_cast<uint32_t>(itemId), urgent,
                                                   Shifter(itemId, observer));
    }
    std::shared_ptr<IFormatShifterTask> Extraction(unsigned long itemId, bool urgent,
                                                   RecordingObserver& observer) {
        return std::make_shared<MediaExtracterTask>(urgent, Shifter(itemId, observer), LVideoTime(0));
    }

    // Shared by the test and its shifters: the test sets here how the work behaves and reads back
    // what was run and aborted.
    std::shared_ptr<Script> script = std::make_shared<Script>();
};

// Everything is queued before Start, so the order comes from the queue and not from timing. Urgent
// tasks 4, 6 and 7 keep their arrival order whatever their kind, then come extractions 3 and 5,
// then conversions 1 and 2. The observer's 7 is the number of ends to wait for.
TEST_F(TaskPoolTest, UrgentTasksRunFirstThenExtractionsThenConversionsEachInArrivalOrder) {
    RecordingObserver observer(0, nullptr, 7);
    FormatShifterThread pool(2);
    pool.AddTask(Conversion(1, false, observer));
    pool.AddTask(Conversion(2, false, observer));
    pool.AddTask(Extraction(3, false, observer));
    pool.AddTask(Conversion(4, true, observer));
    pool.AddTask(Extraction(5, false, observer));
    pool.AddTask(Extraction(6, true, observer));
    pool.AddTask(Conversion(7, true, observer));
    pool.Start();
    ASSERT_TRUE(observer.WaitForEnd());
    EXPECT_EQ(std::vector<unsigned long>({4, 6, 7, 3, 5, 1, 2}), script->Runs());
    for (const Report& end : observer.Ends()) {
        EXPECT_EQ(COMMAND_RESULT_COMPLETED, end.result);
        EXPECT_EQ(12000, end.commandId);
        // An image comes with the end of an extraction and not with that of a conversion.
        EXPECT_EQ(end.extraction, end.hasImage);
    }
}

// Each case picks the task kind and which step fails. For a conversion, failed preparation gives
// error 1 and failed work 77; for an extraction, failed work gives 3.
TEST_F(TaskPoolTest, TaskResultsCarryTheErrorOfEachWayToFail) {
    struct Case {
        bool extraction;
        bool prepares;
        bool succeeds;
        LCommandResultId result;
        int32_t error;
    };
    const Case cases[] = {
        {false, true, true, COMMAND_RESULT_COMPLETED, 0}, {false, false, true, COMMAND_RESULT_FAILED, 1},
        {false, true, false, COMMAND_RESULT_FAILED, 77},  {true, true, true, COMMAND_RESULT_COMPLETED, 0},
        {true, true, false, COMMAND_RESULT_FAILED, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extraction " << c.extraction << " error " << c.error);
        script->prepares = c.prepares;
        script->succeeds = c.succeeds;
        RecordingObserver observer;
        auto task = c.extraction ? Extraction(9, false, observer) : Conversion(9, false, observer);
        // Run is called directly, without a pool, so the end is already recorded when it returns
        // and no waiting is needed.
        task->Run();
        ASSERT_EQ(1u, observer.Ends().size());
        EXPECT_EQ(c.result, observer.Ends()[0].result);
        EXPECT_EQ(c.error, observer.Ends()[0].error);
        // A task that failed is neither finished nor running afterwards.
        EXPECT_EQ(c.result == COMMAND_RESULT_COMPLETED, task->IsFinished());
        EXPECT_FALSE(task->IsRunning());
        if (!c.extraction) {
            EXPECT_EQ(9u, observer.Ends()[0].conversionId);
            EXPECT_EQ(9u, observer.Ends()[0].assetItemId);
        }
    }
}

// The cancel comes before Run, when the converter has nothing to stop: the abort count stays 0,
// and the single report has to come from the task itself.
TEST_F(TaskPoolTest, ACancelledTaskOnlyReportsAbortedOnceAndDoesNoWork) {
    RecordingObserver observer;
    auto task = Conversion(1, false, observer);
    task->Cancel();
    EXPECT_FALSE(task->IsWanted());
    task->Run();
    ASSERT_EQ(1u, observer.Reports().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Reports()[0].result);
    EXPECT_TRUE(script->Runs().empty());
    EXPECT_EQ(0, script->aborts.load());
}

// Cancelled between the end of its work and its report: nothing was aborted, so the task still
// reports how it ended, once.
TEST_F(TaskPoolTest, ATaskCancelledAfterItsWorkFinishedStillReportsItsEnd) {
    struct CancelledOnFinish : FormatShifterTask {
        using FormatShifterTask::FormatShifterTask;
        // The base call comes first, so the cancel lands after the task is marked finished and
        // before it reports its end. Cancelling first would test a cancel during the work instead.
        void SetFinished(bool finished) override {
            FormatShifterTask::SetFinished(finished);
            Cancel();
        }
    };
    RecordingObserver observer;
    CancelledOnFinish task(1, false, Shifter(1, observer));
    task.Run();
    ASSERT_EQ(1u, observer.Reports().size());
    EXPECT_EQ(COMMAND_RESULT_COMPLETED, observer.Reports()[0].result);
    EXPECT_EQ(0, script->aborts.load());
}

// Cancelled while its work runs: the converter's answer to the abort is the only report.
TEST_F(TaskPoolTest, ATaskCancelledWhileItRunsIsReportedByItsConverterOnly) {
    RecordingObserver observer;
    std::shared_ptr<IFormatShifterTask> task = Conversion(1, false, observer);
    // The script calls this from within Run, so the cancel arrives on the same thread in the
    // middle of the work, with no timing involved.
    script->onExecute = [&](ILAssetItem&) { task->Cancel(); };
    task->Run();
    ASSERT_EQ(1u, observer.Reports().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Reports()[0].result);
    EXPECT_EQ(1, script->aborts.load());
    // Finished here only says that the work came to its end; the result that was reported is still
    // aborted.
    EXPECT_TRUE(task->IsFinished());
}

// Cancelled while it runs, its converter's work may still end as it would have (a render that was
// already past its last picture) without an answer of the converter's own: the task still ends
// aborted, once, and a late answer of the converter is not a second end.
TEST_F(TaskPoolTest, ATaskCancelledWhileItRunsEndsAbortedOnceHoweverItsWorkEnds) {
    struct Case {
        const char* name;
        bool inPrepare; // the cancel lands in Prepare rather than in Execute
        bool prepares;
        bool succeeds;
        bool abortReports;
    };
    const Case cases[] = {
        {"prepare, then completes", true, true, true, false},
        {"prepare, which fails", true, false, true, false},
        {"execute, which completes", false, true, true, false},
        {"execute, which fails", false, true, false, false},
        {"execute, converter answers", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case starts the abort count at zero again and drops the
        // callbacks of the case before.
        script = std::make_shared<Script>();
        script->prepares = c.prepares;
        script->succeeds = c.succeeds;
        script->abortReports = c.abortReports;
        RecordingObserver observer;
        std::shared_ptr<IFormatShifterTask> task = Conversion(1, false, observer);
        const auto cancel = [&task] { task->Cancel(); };
        if (c.inPrepare) {
            script->onPrepare = cancel;
        } else {
            script->onExecute = [&cancel](ILAssetItem&) { cancel(); };
        }
        task->Run();
        ASSERT_EQ(1u, observer.Ends().size());
        EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Ends()[0].result);
        // The error is 0 even where preparation or work fails after the cancel: being aborted
        // outranks the failure, whose code must not leak into the report.
        EXPECT_EQ(0, observer.Ends()[0].error);
        if (!c.abortReports) {
            EXPECT_EQ(1u, observer.Ends()[0].conversionId); // the task's own report
        }
        // One cancel reaches the converter exactly once, in Prepare as well as in Execute.
        EXPECT_EQ(1, script->aborts.load());
        EXPECT_FALSE(task->IsRunning());
        // The converter answering only now, after the task's end, is dropped.
        std::static_pointer_cast<FormatShifterTask>(task)->GetShifter()->Abort();
        EXPECT_EQ(1u, observer.Ends().size());
    }
}

// The pool's cancel reaches every task that a worker has taken, whether it waits for a processor slot
// or runs; each ends aborted once, and cancelling again aborts nothing twice.
TEST_F(TaskPoolTest, CancelAllEndsTakenAndRunningTasksAbortedOnce) {
    // With a single slot, one of the two workers runs its task while the other has to wait.
    SetProcessorSlotCountForTesting(1);
    // A failing ASSERT returns from the test at once; the destructor puts the slot count back on
    // that path too, so later tests do not inherit the single slot.
    struct BudgetBack {
        ~BudgetBack() { SetProcessorSlotCountForTesting(0); }
    } budgetBack;
    // No exclusive resources, so it is the slot alone that holds the second task back.
    script->exclusiveMask = 0;
    script->blocks = true;
    // An abort neither releases the blocked work nor reports anything. The first task therefore
    // keeps running until the test sets the gate, and its aborted end must come from the task
    // itself.
    script->abortOpensGate = false;
    script->abortReports = false;
    // One observer for each task, so that two ends of one task cannot pass for one end of each.
    RecordingObserver first;
    RecordingObserver second;
    {
        FormatShifterThread pool(2);
        pool.AddTask(Conversion(1, false, first));
        pool.AddTask(Conversion(2, false, second));
        pool.Start();
        ASSERT_EQ(Os::WaitStatus::Signalled, script->started.Wait(kWaitMs));
        // The other worker has taken the second task and waits for the only slot.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pool.CancelAll();
        pool.CancelAll();
        // Two CancelAll calls give one abort: the running task is aborted once, and the waiting
        // one has no work to abort.
        EXPECT_EQ(1, script->aborts.load());
        script->gate.Set();
        ASSERT_TRUE(first.WaitForEnd());
        ASSERT_TRUE(second.WaitForEnd());
    }
    for (RecordingObserver* observer : {&first, &second}) {
        ASSERT_EQ(1u, observer->Ends().size());
        EXPECT_EQ(COMMAND_RESULT_ABORTED, observer->Ends()[0].result);
    }
    // The second task got its slot only after being cancelled, so it never reached the converter.
    EXPECT_EQ(std::vector<unsigned long>({1}), script->Runs());
}

TEST_F(TaskPoolTest, ExclusiveTasksNeverRunTogetherOthersDo) {
    // Mask 3 makes the two conversions exclude each other, mask 0 lets them overlap; the same body
    // then expects a peak of 1 or 2.
    for (const uint32_t mask : {3u, 0u}) {
        SCOPED_TRACE(mask);
        script = std::make_shared<Script>();
        script->exclusiveMask = mask;
        std::atomic<int> active{0};
        std::atomic<int> mostActive{0};
        // Manual reset keeps an event set, so a task that arrives late still sees that the other
        // one has started.
        Os::Event firstStarted(Os::EventReset::Manual, false);
        Os::Event secondStarted(Os::EventReset::Manual, false);
        script->onExecute = [&](ILAssetItem& item) {
            // Counted before the wait, so an overlap is recorded however the two threads
            // interleave.
            const int now = ++active;
            TestSupport::RaiseToAtLeast(mostActive, now);
            // Each task waits a while for the other, whichever the pool starts first: long enough that
            // an exclusive slot broken by the pool would show, and until the other is there for tasks
            // that may run together.
            const bool first = item.GetID() == 1;
            (first ? firstStarted : secondStarted).Set();
            (first ? secondStarted : firstStarted).Wait(mask != 0 ? 100 : kWaitMs);
            --active;
        };
        RecordingObserver observer(0, nullptr, 2);
        // Declared after the counters, events and observer that the tasks use, so it is destroyed
        // before them.
        FormatShifterThread pool(2);
        pool.AddTask(Conversion(1, false, observer));
        pool.AddTask(Conversion(2, false, observer));
        pool.Start();
        ASSERT_TRUE(observer.WaitForEnd());
        EXPECT_EQ(mask != 0 ? 1 : 2, mostActive.load());
    }
}

// The task is removed before Start, when no worker could report it, so the report has to be made
// inside RemoveTask. Starting and stopping afterwards shows that nothing was left in the queue to
// run or to report again.
TEST_F(TaskPoolTest, RemoveTaskReportsAQueuedTaskAbortedOnTheCallingThread) {
    RecordingObserver observer;
    FormatShifterThread pool(1);
    auto task = Conversion(1, false, observer);
    pool.AddTask(task);
    pool.RemoveTask(task);
    pool.Start();
    pool.Stop();
    ASSERT_EQ(1u, observer.Reports().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Reports()[0].result);
    EXPECT_EQ(Os::CurrentThreadId(), observer.Reports()[0].threadId);
    EXPECT_TRUE(script->Runs().empty());
}

TEST_F(TaskPoolTest, WorkersAreThreadsOfTheirOwnAndKnowIt) {
    RecordingObserver observer;
    FormatShifterThread pool(3);
    EXPECT_EQ(3u, pool.GetWorkerCount());
    std::atomic<bool> onWorker{false};
    // The same question is asked from inside a task and, further down, from the test's thread;
    // only the first may answer yes.
    script->onExecute = [&](ILAssetItem&) { onWorker = pool.IsWorkerThread(); };
    pool.AddTask(Conversion(1, false, observer));
    pool.Start();
    ASSERT_TRUE(observer.WaitForEnd());
    EXPECT_TRUE(onWorker.load());
    EXPECT_FALSE(pool.IsWorkerThread());
    EXPECT_NE(Os::CurrentThreadId(), observer.Ends()[0].threadId);
}

// The end is checked without waiting: with the workers gone, AddTask itself must have reported it
// before returning.
TEST_F(TaskPoolTest, ATaskAddedAfterStopIsReportedAbortedAtOnce) {
    RecordingObserver observer;
    FormatShifterThread pool(1);
    pool.Start();
    pool.Stop();
    pool.AddTask(Conversion(1, false, observer));
    ASSERT_EQ(1u, observer.Ends().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Ends()[0].result);
}

// The abort does not open the gate, so the worker is still blocked when Stop gives up on it. Stop
// must return all the same, having aborted the task once.
TEST_F(TaskPoolTest, StopCancelsAStuckWorkerAndDetachesItWhenItStillRuns) {
    script->blocks = true;
    script->abortOpensGate = false;
    RecordingObserver observer;
    auto pool = std::make_unique<FormatShifterThread>(1, 50);
    pool->AddTask(Conversion(1, false, observer));
    pool->Start();
    ASSERT_EQ(Os::WaitStatus::Signalled, script->started.Wait(kWaitMs));
    pool->Stop();
    EXPECT_EQ(1, script->aborts.load());
    // The pool goes away while its worker is still inside the task, so what that worker needs
    // afterwards must not belong to the pool.
    pool.reset();
    // The detached worker ends on its own once its task returns.
    script->gate.Set();
    EXPECT_EQ(Os::WaitStatus::Signalled, script->released.Wait(kWaitMs));
    ASSERT_EQ(1u, observer.Ends().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Ends()[0].result);
}

// The workers draw on the process's processor budget: with two slots, five workers never run more
// than two conversions at once, and every conversion ends.
TEST_F(TaskPoolTest, WorkersRunNoMoreConversionsAtOnceThanTheProcessorBudgetHolds) {
    constexpr int kBudget = 2;
    constexpr unsigned long kTasks = 10;
    SetProcessorSlotCountForTesting(kBudget);
    // Without exclusive resources the processor budget is the only limit left, so the peak
    // measures the budget.
    script->exclusiveMask = 0;
    std::atomic<int> active{0};
    std::atomic<int> mostActive{0};
    std::atomic<int> mostSlots{0};
    Os::Event secondStarted(Os::EventReset::Manual, false);
    script->onExecute = [&](ILAssetItem& item) {
        const int now = ++active;
        TestSupport::RaiseToAtLeast(mostActive, now);
        // Sampled while the task runs and so holds its slot; the peak shows that the conversions
        // really draw on the shared count.
        TestSupport::RaiseToAtLeast(mostSlots, ProcessorSlotsInUse());
        if (item.GetID() == 2) {
            secondStarted.Set();
        }
        // The first waits for the second, so the budget's two slots are seen in use together.
        if (item.GetID() == 1) {
            secondStarted.Wait(kWaitMs);
        }
        // Keeps each task active for a moment, so that a third one let in by mistake would overlap
        // and raise the peak above 2.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --active;
    };
    RecordingObserver observer(0, nullptr, static_cast<int>(kTasks));
    {
        // The block ends the pool before the budget is put back and before the slots in use are
        // expected to be 0.
        FormatShifterThread pool(5);
        for (unsigned long id = 1; id <= kTasks; ++id) {
            pool.AddTask(Conversion(id, false, observer));
        }
        pool.Start();
        ASSERT_TRUE(observer.WaitForEnd());
    }
    SetProcessorSlotCountForTesting(0);
    EXPECT_EQ(kBudget, mostActive.load());
    EXPECT_EQ(kBudget, mostSlots.load());
    EXPECT_EQ(0, ProcessorSlotsInUse());
    ASSERT_EQ(kTasks, observer.Ends().size());
    for (const Report& end : observer.Ends()) {
        EXPECT_EQ(COMMAND_RESULT_COMPLETED, end.result);
    }
}

// A worker still waiting for a slot when the pool stops runs its task cancelled: it is reported
// aborted and does no work.
TEST_F(TaskPoolTest, AWorkerWaitingForAProcessorSlotWhenThePoolStopsReportsItsTaskAborted) {
    SetProcessorSlotCountForTesting(1);
    RecordingObserver observer;
    {
        // The test itself holds the only slot. It is declared before the pool and so released
        // after it, which means the worker cannot get a slot at any time in the pool's life.
        const ProcessorSlot onlySlot([] { return false; });
        ASSERT_TRUE(onlySlot.IsHeld());
        FormatShifterThread pool(1);
        pool.AddTask(Conversion(1, false, observer));
        pool.Start();
        // Gives the worker time to take the task and start waiting; the empty report list then
        // shows that waiting alone reports nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(observer.Reports().empty());
        pool.Stop();
    }
    SetProcessorSlotCountForTesting(0);
    ASSERT_EQ(1u, observer.Ends().size());
    EXPECT_EQ(COMMAND_RESULT_ABORTED, observer.Ends()[0].result);
    EXPECT_TRUE(script->Runs().empty());
}

} // namespace
} // namespace Velmora::Testing
