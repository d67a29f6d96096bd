// The observers of the downloader, the capsule importer and the transcoder fed with their result
// records from threads of their own: the events, their task numbering over a batch and the batch ends.
#include "EventQueue.h"
#include "Events.h"
#include "FlowTestSupport.h"
#include "ImportObservers.h"
#include "PackageFakes.h"

#include "CapsuleIntake/LCapsuleIntakeCommandResult.h"
#include "ClipRecoder/LClipRecoderResult.h"
#include "CoreKit/LFile.h"
#include "ItemFetcher/LContentsDownloadCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora;

namespace {

// One posted event as "id current/total", with ":error" when it has one, "[file name]" for each movie
// and " c<command id>".
using Events = std::vector<std::string>;

// A file of that name in the test's scratch folder (LFile makes it).
LFile ScratchFile(const std::string& name) {
    static const std::string folder = TestSupport::MakeScratchFolder("import-observers");
    return LFile(LString(Os::Utf8ToUtf16(folder + "/" + name).c_str()), 0);
}

// One report of either importing package: the observable's answers, and the record over it.
template <class Record> struct Item final : ILContentsDownloadObservable, ILCapsuleIntakeObservable {
    Item(int32_t statusOf, int32_t remainingOf, int32_t errorOf = 0)
        : status(statusOf), remaining(remainingOf), error(errorOf), record(Self()) {
        if (statusOf == 4) {
            sources.AddVideoSource(LVideoSource(ScratchFile("got.mpg"), false));
        }
    }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item() override = default;
    int GetStatus() const override { return status; }
    int GetProgress() const override { return status == 4 ? 100 : 50; }
    const LString& GetContentName() const override { return name; }
    const LVideoSourceList& GetSources() const override { return sources; }
    int GetRemainCount() const override { return remaining; }
    int GetErrorCode() const override { return error; }
    const auto& Self() const {
        if constexpr (std::is_same_v<Record, LContentsDownloadCommandResult>) {
            return static_cast<const ILContentsDownloadObservable&>(*this);
        } else {
            return static_cast<const ILCapsuleIntakeObservable&>(*this);
        }
    }
    int32_t status;
    int32_t remaining;
    int32_t error;
    LString name{u"item"};
    LVideoSourceList sources;
    Record record;
};

struct ImportObservers : ::testing::Test {
    void SetUp() override { LVideoTime::SetVideoSystem(VS_NTSC); }
    // Sends `record` to `observer` from a thread of its own and keeps what the observer posted.
    template <class Record> void Notify(QelObserver& observer, Item<Record>& item) { Notify(observer, item.record); }
    void Notify(QelObserver& observer, LCommandResult& record) {
        for (const FlowTest::Posted& event : FlowTest::Deliver(observer, handler, record)) {
            std::string text = std::to_string(event.id) + " " + std::to_string(event.task) + "/" +
                               std::to_string(event.tasks);
            if (event.error != 0) {
                text += ":" + std::to_string(event.error);
            }
            for (const std::string& movie : event.movies) {
                text += " [" + movie + "]";
            }
            posted.push_back(text + " c" + std::to_string(event.command));
        }
    }
    // What was posted since the last call.
    Events Taken() { return std::exchange(posted, {}); }
    EventHandler handler;
    Events posted;
};

TEST_F(ImportObservers, ADownloadBatchOfThreeIsNumberedAndEndsWith533) {
    ItemFetcherObserver observer(handler);
    for (const int32_t remaining : {2, 1, 0}) {
        Item<LContentsDownloadCommandResult> started(0, remaining);
        Item<LContentsDownloadCommandResult> progress(1, remaining);
        Item<LContentsDownloadCommandResult> done(4, remaining);
        Notify(observer, started);
        Notify(observer, progress);
        Notify(observer, done);
    }
    EXPECT_EQ(Taken(), (Events{"530 1/3 c5", "531 1/3 c5", "532 1/3 [got.mpg] c5", "530 2/3 c5",
                                      "531 2/3 c5", "532 2/3 [got.mpg] c5", "530 3/3 c5", "531 3/3 c5",
                                      "532 3/3 [got.mpg] c5", "533 4/4 c5"}));
    EXPECT_EQ(observer.GetTaskIndex().GetCurrent(), 1);

    // A failed last download ends the batch too; an abort says nothing of the batch.
    Item<LContentsDownloadCommandResult> failed(2, 0, 531007);
    Notify(observer, failed);
    Item<LContentsDownloadCommandResult> aborted(3, 1);
    Notify(observer, aborted);
    EXPECT_EQ(Taken(), (Events{"107 1/4:531007 c5", "533 1/4 c5", "109 1/4 c5"}));

    // The facade's next batch moves the index on; a record of the other importer is not the downloader's.
    observer.AdvanceTaskIndex();
    EXPECT_EQ(observer.GetTaskIndex().GetCurrent(), 2);
    Item<LCapsuleIntakeCommandResult> capsule(0, 0);
    Notify(observer, capsule);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ImportObservers, ACapsuleThatFailsLastResetsTheBatchWithout537) {
    CapsuleIntakeObserver observer(handler);
    Item<LCapsuleIntakeCommandResult> started(0, 1);
    Item<LCapsuleIntakeCommandResult> done(4, 1);
    Item<LCapsuleIntakeCommandResult> next(0, 0);
    Item<LCapsuleIntakeCommandResult> failed(2, 0, 77);
    for (Item<LCapsuleIntakeCommandResult>* item : {&started, &done, &next, &failed}) {
        Notify(observer, *item);
    }
    EXPECT_EQ(Taken(), (Events{"534 1/2 c7", "536 1/2 [got.mpg] c7", "534 2/2 c7", "107 2/2:77 c7"}));
    EXPECT_EQ(observer.GetTaskIndex().GetCurrent(), 1);
    Item<LCapsuleIntakeCommandResult> single(4, 0);
    Notify(observer, single);
    EXPECT_EQ(Taken(), (Events{"536 1/2 [got.mpg] c7", "537 2/2 c7"}));
    Item<LContentsDownloadCommandResult> download(4, 0);
    Notify(observer, download);
    EXPECT_TRUE(Taken().empty());
}

LClipRecoderResult Conversion(LCommandResultId kind, const char* file, int error = 0) {
    LClipRecoderResult record;
    record.SetResult(kind);
    record.SetProgress(kind == COMMAND_RESULT_PROGRESS ? 40 : 100);
    record.SetError(static_cast<ERROR_CODE>(error));
    record.SetVideoSource(LVideoSource(ScratchFile(file), false));
    record.SetName(LString(u"Holiday"));
    return record;
}

struct Conversions : ImportObservers {
    FlowTest::FakePackages packages;
    std::unique_ptr<ControllerManager> controllers;
    void SetUp() override {
        ImportObservers::SetUp();
        controllers = std::make_unique<ControllerManager>(packages.Factories());
        controllers->MakeClipRecoder();
    }
    void TearDown() override { controllers->DestroyClipRecoder(); }
};

TEST_F(Conversions, TheBatchCountsTheQueueAndItsLastFailureIsReportedOnce) {
    ClipRecoderObserver observer(handler, *controllers);
    // Two conversions queued behind the first one.
    packages.recoder->queued = 2;
    auto started = Conversion(COMMAND_RESULT_STARTED, "a.avi");
    auto progress = Conversion(COMMAND_RESULT_PROGRESS, "a.avi");
    auto done = Conversion(COMMAND_RESULT_COMPLETED, "MOV1.mpg");
    Notify(observer, started);
    Notify(observer, progress);
    Notify(observer, done);
    EXPECT_EQ(Taken(), (Events{"526 1/3 c6", "527 1/3 c6", "528 1/3 [MOV1.mpg] c6"}));
    // The second fails and is only counted off; the last fails and ends the batch with one 107.
    packages.recoder->queued = 0;
    auto second = Conversion(COMMAND_RESULT_FAILED, "b.avi", 3);
    auto last = Conversion(COMMAND_RESULT_FAILED, "c.avi", 5);
    Notify(observer, second);
    Notify(observer, last);
    EXPECT_EQ(Taken(), (Events{"107 3/3:5 c6"}));

    // A new batch is counted again: one queued conversion after the running one, and one more queued
    // while the last ran.
    packages.recoder->queued = 1;
    auto first = Conversion(COMMAND_RESULT_COMPLETED, "MOV2.mpg");
    Notify(observer, first);
    packages.recoder->queued = 1;
    auto grown = Conversion(COMMAND_RESULT_COMPLETED, "MOV3.mpg");
    Notify(observer, grown);
    packages.recoder->queued = 0;
    auto end = Conversion(COMMAND_RESULT_COMPLETED, "MOV4.mpg");
    Notify(observer, end);
    EXPECT_EQ(Taken(), (Events{"528 1/2 [MOV2.mpg] c6", "528 2/3 [MOV3.mpg] c6",
                                      "529 3/3 [MOV4.mpg] c6"}));
    auto aborted = Conversion(COMMAND_RESULT_ABORTED, "d.avi");
    Notify(observer, aborted);
    EXPECT_EQ(Taken(), (Events{"109 1/1 c6"}));
}

TEST_F(Conversions, AnEstimateGivesRemainingSecondsUntilItsConversionsAreDone) {
    ClipRecoderObserver observer(handler, *controllers);
    observer.SetConversionEstimate(120, 1);
    auto started = Conversion(COMMAND_RESULT_STARTED, "a.avi");
    const std::vector<FlowTest::Posted> first = FlowTest::Deliver(observer, handler, started);
    auto done = Conversion(COMMAND_RESULT_COMPLETED, "MOV1.mpg");
    const std::vector<FlowTest::Posted> second = FlowTest::Deliver(observer, handler, done);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].remaining, 120);
    EXPECT_GE(second[0].remaining, 119);
    EXPECT_LE(second[0].remaining, 120);
    // The estimate is used up: the next batch reports no remaining time of its own.
    const std::vector<FlowTest::Posted> next = FlowTest::Deliver(observer, handler, started);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].remaining, EventCorvanne::DefaultDetails()[EventCorvanne::kRemainingSecondsWord]);
}

} // namespace
