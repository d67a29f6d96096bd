// The thumbnail keeper: joined and repeated requests, copies per observer, failures, its end.
#include "StructCut.h"
#include "StructMediaUnit.h"
#include "TestDoubles.h"
#include "ThumbnailKeeper.h"

#include "CoreKit/Exceptions.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "Utility/LVideoSource.h"
#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora::Testing {
namespace {

using namespace std::chrono_literals;

// Keeps every record it is given, with the picture it carried.
class RecordingObserver : public QelObserver {
public:
    // Runs on whichever thread reports: the worker of finish, or the test's own thread when a kept
    // picture answers. The cast is unchecked, so the record has to be an LExtractCommandResult.
    // Both vectors grow under one lock, so an index names the same report in each.
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<LExtractCommandResult*>(record);
        std::lock_guard<std::mutex> lock(m_mutex);
        results.push_back(result.GetResult());
        pictures.push_back(result.GetExtractImage());
        m_changed.notify_all();
    }
    // The condition is tested before sleeping, so reports that came earlier count and the call
    // then returns at once. The result is false if 10 seconds pass with fewer than count reports.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return results.size() >= count; });
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return results.size();
    }

    // The tests index these without the lock, and only after waitFor or count has shown that the
    // entry is there.
    std::vector<LCommandResultId> results;
    std::vector<std::shared_ptr<TImage>> pictures;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class ThumbnailKeeperTest : public ModelTest {
protected:
    // Reports the end of the item's extraction number `request` from a worker thread, as the
    // conversion manager does.
    void finish(FakeItem& item, size_t request, LCommandResultId result) {
        // The lock covers only the lookup and is released before update runs, so an update that
        // uses the item's request log does not block on this thread. Requests count from 0 in the
        // order they were started.
        QelObserver* observer = nullptr;
        {
            std::lock_guard<std::mutex> lock(item.Requests().mutex);
            observer = item.Requests().asyncObservers.at(request);
        }
        std::thread worker([observer, result] {
            QelObservable task;
            LExtractCommandResult record(FORMAT_SHIFTER_COMMAND_ID);
            record.SetResult(result);
            // Only a completed extraction carries a picture. The task and the record live on the
            // worker's stack, so an observer must take what it needs before update returns.
            if (result == COMMAND_RESULT_COMPLETED) {
                auto image = std::make_shared<TImage>();
                image->Create(80, 60, 24);
                record.SetExtractImage(image);
            }
            observer->update(task, &record);
        });
        // After the join, update has returned. Tests can therefore check at once that nothing was
        // delivered, as after a failed extraction, without waiting for a silence.
        worker.join();
    }
};

TEST_F(ThumbnailKeeperTest, TwoIdenticalRequestsStartOneExtractionAndEachObserverGetsItsCopy) {
    auto item = MakeVideo(u"/m/a.mpg", 0, 60000);
    ThumbnailKeeper keeper;
    RecordingObserver first;
    RecordingObserver second;
    keeper.GetThumbnailAsync(item, LVideoTime(2000), &first);
    // Same item and same time while the first extraction is still open: the request joins it, and
    // asyncCount stays at 1.
    keeper.GetThumbnailAsync(item, LVideoTime(2000), &second);
    EXPECT_EQ(item->Requests().asyncCount, 1);

    finish(*item, 0, COMMAND_RESULT_COMPLETED);
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_TRUE(second.waitFor(1));
    EXPECT_EQ(first.results[0], COMMAND_RESULT_COMPLETED);
    ASSERT_NE(first.pictures[0], nullptr);
    ASSERT_NE(second.pictures[0], nullptr);
    // The pictures are compared by address: each observer holds its own object, and neither is the
    // one the keeper retains.
    EXPECT_NE(first.pictures[0], second.pictures[0]);
    EXPECT_EQ(first.pictures[0]->GetWidth(), 80);
    ASSERT_NE(keeper.GetPicture(), nullptr);
    EXPECT_NE(keeper.GetPicture(), first.pictures[0].get());
    // Delivery also detaches the observers, so one request brings one report.
    EXPECT_EQ(keeper.GetResultObservable().countObservers(), 0u);
}

TEST_F(ThumbnailKeeperTest, AKeptPictureAnswersAtOnceAndAnotherFrameExtractsAgain) {
    auto item = MakeVideo(u"/m/a.mpg", 0, 60000);
    ThumbnailKeeper keeper;
    RecordingObserver observer;
    keeper.GetThumbnailAsync(item, LVideoTime(2000), &observer);
    finish(*item, 0, COMMAND_RESULT_COMPLETED);
    ASSERT_TRUE(observer.waitFor(1));

    RecordingObserver later;
    keeper.GetThumbnailAsync(item, LVideoTime(2000), &later);
    EXPECT_EQ(item->Requests().asyncCount, 1);
    // No finish follows the repeated request, so the single report must have been delivered inside
    // GetThumbnailAsync itself.
    ASSERT_EQ(later.count(), 1u);
    EXPECT_EQ(later.results[0], COMMAND_RESULT_COMPLETED);
    EXPECT_NE(later.pictures[0].get(), keeper.GetPicture());

    keeper.GetResultObservable().removeObserver(&later);
    keeper.GetThumbnailAsync(item, LVideoTime(4000), &later);
    EXPECT_EQ(item->Requests().asyncCount, 2);
    // Asking for 4000 after 2000 gives up the kept picture when the request starts, before the new
    // extraction has reported.
    EXPECT_EQ(keeper.GetPicture(), nullptr);
    finish(*item, 1, COMMAND_RESULT_COMPLETED);
    // The count of 2 is made up of the answer from the kept picture and the report of extraction
    // 1.
    EXPECT_TRUE(later.waitFor(2));
}

// The observer is dropped without being told of the failure: it gets no record at all, not one
// with a failed result.
TEST_F(ThumbnailKeeperTest, AFailedExtractionDropsItsObserversAndLeavesTheKeeperIdle) {
    auto item = MakeVideo(u"/m/a.mpg", 0, 60000);
    ThumbnailKeeper keeper;
    RecordingObserver observer;
    keeper.GetThumbnailAsync(item, LVideoTime(2000), &observer);
    finish(*item, 0, COMMAND_RESULT_FAILED);
    EXPECT_EQ(observer.count(), 0u);
    EXPECT_EQ(keeper.GetResultObservable().countObservers(), 0u);
    EXPECT_EQ(keeper.GetPicture(), nullptr);

    // Idle: the next request starts at once, without waiting out the running-extraction limit.
    const auto start = std::chrono::steady_clock::now();
    keeper.GetThumbnailAsync(item, LVideoTime(2000), &observer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(item->Requests().asyncCount, 2);
    // The second extraction has to be reported before the test ends, because the keeper's
    // destructor waits for an open one.
    finish(*item, 1, COMMAND_RESULT_ABORTED);
}

// The two calls treat a missing item differently: the asynchronous one returns quietly and
// registers nobody, while the synchronous one throws with its own name as the message.
TEST_F(ThumbnailKeeperTest, EmptyItemReachesNoObserver) {
    ThumbnailKeeper keeper;
    RecordingObserver observer;
    keeper.GetThumbnailAsync(nullptr, LVideoTime(0), &observer);
    EXPECT_EQ(observer.count(), 0u);
    EXPECT_EQ(keeper.GetResultObservable().countObservers(), 0u);
    expectThrowWith<IllegalArgumentException>([&] { keeper.GetThumbnail(nullptr, LVideoTime(0)); },
                                              "ThumbnailKeeper::GetThumbnail");
}

// The keeper's end waits for the extraction it started, so the worker's report never reaches a
// keeper that is gone.
TEST_F(ThumbnailKeeperTest, DestructionWaitsForTheOutstandingExtraction) {
    auto item = MakeVideo(u"/m/a.mpg", 0, 60000);
    auto keeper = std::make_unique<ThumbnailKeeper>();
    RecordingObserver observer;
    keeper->GetThumbnailAsync(item, LVideoTime(2000), &observer);
    // The destructor blocks, so it runs on another thread and leaves this one free to report the
    // extraction. The explicit async policy matters: a deferred task would not start, and wait_for
    // would answer deferred instead of timeout.
    auto destroyed = std::async(std::launch::async, [&keeper] { keeper.reset(); });
    EXPECT_EQ(destroyed.wait_for(100ms), std::future_status::timeout);
    finish(*item, 0, COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(destroyed.wait_for(10s), std::future_status::ready);
    // An observer still registered when destruction begins gets its result before the keeper is
    // gone.
    EXPECT_EQ(observer.count(), 1u);
}

TEST_F(ThumbnailKeeperTest, CutsReuseAFetchedThumbnailAndExtractForANewPosition) {
    auto item = MakeVideo(u"/m/a.mpg", 10000, 40000);
    // This must be set before the cut is built, because the constructor already fetches the
    // thumbnail synchronously, which makes syncCount 1.
    item->Requests().syncImage = [] {
        auto* image = new TImage();
        image->Create(80, 60, 24);
        return image;
    };
    StructCut cut(nullptr, item, nullptr, LVideoSource());
    EXPECT_EQ(item->Requests().syncCount, 1);
    ASSERT_NE(cut.GetIndexThumbnail(), nullptr);

    // The same frame was fetched on construction: the answer comes at once, without extraction.
    RecordingObserver observer;
    cut.GetIndexThumbnailAsync(&observer);
    EXPECT_EQ(item->Requests().asyncCount, 0);
    ASSERT_EQ(observer.count(), 1u);
    EXPECT_NE(observer.pictures[0].get(), cut.GetIndexThumbnail());

    // Another frame starts an extraction; a cancelled observer hears nothing of it.
    cut.SetThumbnailIndexTime(LVideoTime(5000));
    cut.GetIndexThumbnailAsync(&observer);
    EXPECT_EQ(item->Requests().asyncCount, 1);
    cut.CancelIndexThumbnail(&observer);
    finish(*item, 0, COMMAND_RESULT_COMPLETED);
    // The count stays at the 1 from the earlier immediate answer. Cancelling removes only the
    // observer: the extraction runs on, and the cut still receives its picture.
    EXPECT_EQ(observer.count(), 1u);
    EXPECT_NE(cut.GetIndexThumbnail(), nullptr);

    // A cut whose only unit has no item throws on an asynchronous request, unlike the keeper,
    // which ignores a null item.
    StructCut empty(nullptr);
    empty.AddMediaUnit(new StructMediaUnit(nullptr));
    EXPECT_THROW(empty.GetIndexThumbnailAsync(&observer), IllegalStateException);
}

} // namespace
} // namespace Velmora::Testing
