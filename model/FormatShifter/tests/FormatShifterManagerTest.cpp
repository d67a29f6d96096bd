// Tests of the conversion manager: choosing converters, ids, synchronous requests, cancelling, stopping.
#include "FormatShifterManager.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "ShifterDoubles.h"

#include "FormatShifter/IMediaConvertInfo.h"
#include "FormatShifter/UnsupportedAudioFileException.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "Utility/LPictureFormat.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace Velmora::Testing {
namespace {

// Runs FormatShifterManager against a scripted converter whose acceptance, success, blocking and
// work are steered through a shared Script. Many tests queue their requests before Start, so that
// the single worker finds a known queue, and then wait on a RecordingObserver for the end reports.
// The script also notes which items were run, which shows that a cancelled or refused request did
// not reach the converter. Item 500 is the one the script turns down.
constexpr unsigned long kRefusedItem = 500;

class FormatShifterManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        script->accepts = [](ILAssetItem& item) { return item.GetID() != kRefusedItem; };
        Make(1);
    }
    // Replaces the manager but keeps the script, so a test can choose another worker count or stop
    // limit. The new manager is not started.
    void Make(unsigned workers, uint32_t stopTimeoutMs = 10000) {
        manager = std::make_unique<FormatShifterManager>(workers, stopTimeoutMs);
        manager->RegisterShifter(std::make_shared<ScriptedShifter>(script));
    }
    static std::shared_ptr<ILAssetItem> Item(unsigned long id) {
        return std::make_shared<FakeAssetItem>(id, u"/media/item", LPictureFormat());
    }
    // Runs a blocking task on the only worker and waits until it has begun.
    void OccupyWorker(RecordingObserver& observer) {
        // Set before the conversion is queued, so the worker is sure to be held by it.
        script->blocks = true;
        manager->Convert(false, Item(99), target, &observer);
        manager->Start();
        // Once this signal arrives the task has left the queue, and whatever a test requests next
        // stays queued behind it.
        ASSERT_EQ(Os::WaitStatus::Signalled, script->started.Wait(kWaitMs));
    }

    // Members are constructed in order of declaration and before SetUp runs, so the call in SetUp
    // would come too late for `target`.
    struct VideoSystemChosen {
        VideoSystemChosen() { LVideoTime::SetVideoSystem(VS_NTSC); }
    } m_videoSystemChosen; // before the formats below are made
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<FormatShifterManager> manager;
    LPictureFormat target;
};

TEST_F(FormatShifterManagerTest, ConversionIdsStartAtOneAndGrowOnlyForAcceptedConversions) {
    RecordingObserver refused;
    EXPECT_EQ(nullptr, manager->Convert(false, nullptr, target, &refused));
    EXPECT_EQ(nullptr, manager->Convert(false, Item(kRefusedItem), target, &refused));
    // An accepted extraction answers null as well when it is not synchronous. It uses up no
    // conversion id: the next conversion still gets 1.
    EXPECT_EQ(nullptr, manager->Extract(false, Item(3), target, LVideoTime(0), nullptr));
    auto first = manager->Convert(false, Item(1), target, nullptr);
    // A refusal between two accepted conversions leaves no gap in the ids.
    EXPECT_EQ(nullptr, manager->Convert(false, Item(kRefusedItem), target, &refused));
    auto second = manager->Convert(false, Item(2), target, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(1u, first->GetId());
    EXPECT_EQ(2u, second->GetId());
}

TEST_F(FormatShifterManagerTest, UnsupportedItemGivesOneFailedReportOrTheException) {
    RecordingObserver observer;
    // The request is synchronous and the manager was not started, yet the call returns: the
    // refusal comes before any waiting for a worker.
    EXPECT_EQ(nullptr, manager->Convert(true, Item(kRefusedItem), target, &observer));
    ASSERT_EQ(1u, observer.Reports().size());
    const Report report = observer.Reports()[0];
    EXPECT_EQ(COMMAND_RESULT_FAILED, report.result);
    EXPECT_EQ(10001, report.error);
    EXPECT_EQ(12000, report.commandId);
    EXPECT_EQ(kRefusedItem, report.assetItemId);
    // The report is made on the caller's thread and is complete when Convert returns, which is why
    // it can be read without a wait.
    EXPECT_EQ(Os::CurrentThreadId(), report.threadId);
    try {
        // With no observer to take a failed report, the refusal is thrown instead.
        manager->Convert(false, Item(kRefusedItem), target, nullptr);
        FAIL() << "no exception";
    } catch (const UnsupportedAudioFileException& error) {
        EXPECT_STREQ("FormatShifterManager::Convert", error.what());
    }
}

TEST_F(FormatShifterManagerTest, ExtractionsQueuedAfterConversionsRunBeforeThemInArrivalOrder) {
    // Five ends are expected: two conversions, two extractions and the cancelled conversion.
    RecordingObserver observer(0, nullptr, 5);
    for (unsigned long id : {1ul, 2ul}) {
        manager->Convert(false, Item(id), target, &observer);
    }
    for (unsigned long id : {3ul, 4ul}) {
        EXPECT_EQ(nullptr, manager->Extract(false, Item(id), target, LVideoTime(0), &observer));
    }
    auto cancelled = manager->Convert(false, Item(5), target, &observer);
    cancelled->Cancel();
    // Started only now, so the lone worker finds all the requests waiting and the queue's own
    // order decides which runs first.
    manager->Start();
    ASSERT_TRUE(observer.WaitForEnd());
    // Extractions 3 and 4 overtake conversions 1 and 2, and each pair keeps its order. Item 5 is
    // absent because it was cancelled before a worker took it.
    EXPECT_EQ(std::vector<unsigned long>({3, 4, 1, 2}), script->Runs());
    int aborted = 0;
    for (const Report& end : observer.Ends()) {
        aborted += end.result == COMMAND_RESULT_ABORTED ? 1 : 0;
    }
    EXPECT_EQ(1, aborted);
    // Cancelling ends a request but does not make it finished.
    EXPECT_FALSE(cancelled->IsFinished());
}

TEST_F(FormatShifterManagerTest, SynchronousRequestsWaitForTheirEndAndAnswerByIt) {
    // Has to come before the synchronous calls, which wait for a worker to end them.
    manager->Start();
    auto handle = manager->Convert(true, Item(1), target, nullptr);
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(handle->IsFinished());
    // The picture is handed over to the caller, who has to free it.
    std::unique_ptr<TImage> image(manager->Extract(true, Item(2), target, LVideoTime(0), nullptr));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(2, image->GetWidth());
    // The registered converter reads this same script, so the requests that follow fail.
    script->succeeds = false;
    EXPECT_EQ(nullptr, manager->Convert(true, Item(3), target, nullptr));
    EXPECT_EQ(nullptr, manager->Extract(true, Item(4), target, LVideoTime(0), nullptr));
}

TEST_F(FormatShifterManagerTest, AConverterThatThrowsStillEndsItsRequestsFailed) {
    // An exception that escaped a thread's function would terminate the process, so the worker has
    // to catch this one and turn it into a failed report.
    script->onExecute = [](ILAssetItem&) { throw std::runtime_error("ScriptedShifter::Execute"); };
    manager->Start();
    RecordingObserver conversion;
    RecordingObserver extraction;
    ASSERT_NE(nullptr, manager->Convert(false, Item(1), target, &conversion));
    EXPECT_EQ(nullptr, manager->Extract(false, Item(2), target, LVideoTime(0), &extraction));
    ASSERT_TRUE(conversion.WaitForEnd());
    ASSERT_TRUE(extraction.WaitForEnd());
    ASSERT_EQ(1u, conversion.Ends().size());
    EXPECT_EQ(COMMAND_RESULT_FAILED, conversion.Ends()[0].result);
    ASSERT_EQ(1u, extraction.Ends().size());
    EXPECT_EQ(COMMAND_RESULT_FAILED, extraction.Ends()[0].result);
    EXPECT_EQ(3, extraction.Ends()[0].error);
    // A synchronous caller is woken by that report.
    EXPECT_EQ(nullptr, manager->Convert(true, Item(3), target, nullptr));
}

// Notes at each end report whether anything but the observer still held the item: an observer
// that drops an item on its final report must be the last to hold it, or the item's converted
// files outlive what it reported.
class ItemWatcher final : public RecordingObserver {
public:
    // Holds a weak reference, because a strong one would itself keep the item alive and defeat the
    // check.
    explicit ItemWatcher(std::weak_ptr<ILAssetItem> item) : m_item(std::move(item)) {}
    void update(QelObservable& observable, void* record) override {
        // Relies on the order of the result codes: the end results stand at COMPLETED or above,
        // the running ones below.
        if (static_cast<LCommandResult*>(record)->GetResult() >= COMMAND_RESULT_COMPLETED) {
            itemAliveAtEnd.store(!m_item.expired());
        }
        // Comes last because it can wake WaitForEnd, after which the test thread reads the flag
        // set above.
        RecordingObserver::update(observable, record);
    }
    // Starts as true, so the test fails if no end was seen; atomic because a worker may write it
    // while the test thread reads.
    std::atomic<bool> itemAliveAtEnd{true};

private:
    std::weak_ptr<ILAssetItem> m_item;
};

TEST_F(FormatShifterManagerTest, EveryEndReportComesAfterTheConverterLetGoOfTheItem) {
    struct Case {
        const char* name;
        bool extraction;
        bool succeeds;
        bool cancelledBeforeItRuns;
        LCommandResultId end;
    };
    const Case cases[] = {
        {"completed conversion", false, true, false, COMMAND_RESULT_COMPLETED},
        {"failed conversion", false, false, false, COMMAND_RESULT_FAILED},
        {"completed extraction", true, true, false, COMMAND_RESULT_COMPLETED},
        {"failed extraction", true, false, false, COMMAND_RESULT_FAILED},
        {"conversion cancelled in the queue", false, true, true, COMMAND_RESULT_ABORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        script->succeeds = c.succeeds;
        std::shared_ptr<ILAssetItem> item = Item(1);
        ItemWatcher watcher(item);
        if (c.extraction) {
            EXPECT_EQ(nullptr, manager->Extract(false, item, target, LVideoTime(0), &watcher));
        } else {
            // The handle is local to this branch and gone before the worker starts, so it cannot
            // influence what the watcher sees.
            std::shared_ptr<IMediaConvertInfo> handle = manager->Convert(false, item, target, &watcher);
            ASSERT_NE(nullptr, handle);
            if (c.cancelledBeforeItRuns) {
                handle->Cancel();
            }
        }
        // Gives up the test's own share before anything runs, so an item still alive at the end
        // report is held on the manager's side.
        item.reset();
        manager->Start();
        ASSERT_TRUE(watcher.WaitForEnd());
        ASSERT_EQ(1u, watcher.Ends().size());
        EXPECT_EQ(c.end, watcher.Ends()[0].result);
        EXPECT_FALSE(watcher.itemAliveAtEnd.load());
        // The watcher dies at the end of this turn, so the manager and its worker go first and
        // cannot report to a dead observer.
        manager.reset();
    }
}

TEST_F(FormatShifterManagerTest, SynchronousRequestFromAWorkerFailsAtOnce) {
    bool conversionRefused = false;
    bool extractionRefused = false;
    // Runs on the manager's only worker. Waiting here for another request would block the one
    // thread able to serve it, so both calls have to answer null at once.
    script->onExecute = [&](ILAssetItem& item) {
        if (item.GetID() == 1) {
            conversionRefused = manager->Convert(true, Item(2), target, nullptr) == nullptr;
            extractionRefused = manager->Extract(true, Item(2), target, LVideoTime(0), nullptr) == nullptr;
        }
    };
    manager->Start();
    ASSERT_NE(nullptr, manager->Convert(true, Item(1), target, nullptr));
    EXPECT_TRUE(conversionRefused);
    EXPECT_TRUE(extractionRefused);
    // Item 2 was refused without being queued, so it does not show up even later.
    EXPECT_EQ(std::vector<unsigned long>({1}), script->Runs());
}

TEST_F(FormatShifterManagerTest, CancelAllReportsQueuedTasksAbortedFromTheBackAndAbortsTheRunningOne) {
    // All four observers write to this one log under their tags, which gives a single order across
    // the requests.
    ReportLog log;
    RecordingObserver running(9, &log);
    OccupyWorker(running);
    RecordingObserver extraction(1, &log);
    RecordingObserver firstConversion(2, &log);
    RecordingObserver secondConversion(3, &log);
    manager->Convert(false, Item(2), target, &firstConversion);
    manager->Convert(false, Item(3), target, &secondConversion);
    manager->Extract(false, Item(1), target, LVideoTime(0), &extraction);
    manager->CancelAll();
    // The queued requests are reported inside CancelAll, so the running one is the only end that
    // may still be on its way.
    ASSERT_TRUE(running.WaitForEnd());
    std::vector<int> order;
    for (const Report& report : log.reports) {
        order.push_back(report.tag);
        EXPECT_EQ(COMMAND_RESULT_ABORTED, report.result);
        // The queued tasks are run cancelled on the calling thread; the running one ends by its
        // converter's answer to the abort there, or by its own aborted end on its worker, whichever
        // comes first.
        if (report.tag != 9) {
            EXPECT_EQ(Os::CurrentThreadId(), report.threadId);
        }
    }
    // The extraction was queued last but stands ahead of the conversions, so from the back the
    // queue reads 3, 2, 1. The running task comes after them.
    EXPECT_EQ(std::vector<int>({3, 2, 1, 9}), order);
    EXPECT_EQ(1, script->aborts.load());
    EXPECT_EQ(std::vector<unsigned long>({99}), script->Runs());
}

TEST_F(FormatShifterManagerTest, StopWakesASynchronousCallerWhoseTaskIsStillQueued) {
    // Lowers the stop limit from 10000 ms to 100 ms, because a converter is held in its run when
    // Stop is called.
    Make(1, 100);
    RecordingObserver running;
    OccupyWorker(running);
    auto waiter =
        std::async(std::launch::async, [&] { return manager->Convert(true, Item(2), target, nullptr); });
    // The other thread may make its request before or after this call. Null is right in both
    // cases: a queued request is woken and a late one is refused, as the last line checks.
    manager->Stop();
    ASSERT_EQ(std::future_status::ready, waiter.wait_for(std::chrono::milliseconds(kWaitMs)));
    EXPECT_EQ(nullptr, waiter.get());
    EXPECT_EQ(std::vector<unsigned long>({99}), script->Runs());
    EXPECT_EQ(nullptr, manager->Convert(true, Item(3), target, nullptr));
}

TEST_F(FormatShifterManagerTest, CreateShifterGivesAConfiguredConverterOrNull) {
    auto item = Item(1);
    // The caller owns the returned converter, which already has its source set.
    std::unique_ptr<IFormatShifter> shifter(manager->CreateShifter(item, target));
    ASSERT_NE(nullptr, shifter);
    EXPECT_EQ(item, shifter->GetSource());
    // Unlike Convert without an observer, a refusal here gives null and no exception.
    EXPECT_EQ(nullptr, manager->CreateShifter(Item(kRefusedItem), target));
    EXPECT_EQ(nullptr, manager->CreateShifter(nullptr, target));
}

} // namespace
} // namespace Velmora::Testing
