// The manager's observable: open results, the closed report and the fields of a status report.
#include "AnalogDeviceManagerObservable.h"

#include "LineInIntake/LLineInIntakeResult.h"
#include "OsDoubles/TestClock.h"
#include "WatchedDevice.h"
#include "QelThread/QelObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {
namespace {

// Feeds results into an observable by hand and compares the complete reports that come out.
// Reports is registered before each fixture test and unpacks every record into an ObservedReport,
// so one vector comparison covers status, error, file and progress together. The fixture's
// observable has no watch; the last test gives it one, with a stepped clock, to see what a failure
// does to it.
struct ObservedReport {
    int32_t status;
    int32_t error;
    std::u16string file;
    uint32_t progress;
    bool operator==(const ObservedReport&) const = default;
};

class Reports : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // A cast from a void pointer applies no base offset, so the record is first taken as
        // LCommandResult and from there cast down to the derived result.
        auto* result = static_cast<LLineInIntakeResult*>(static_cast<LCommandResult*>(record));
        LString file;
        result->GetCreateCapturedFileName(file);
        seen.push_back({result->GetStatus(), static_cast<int32_t>(result->GetError()), file.GetString(),
                        result->GetProgress()});
    }
    std::vector<ObservedReport> seen;
};

class ObservableTest : public testing::Test {
protected:
    void SetUp() override { observable.addObserver(&reports); }
    AnalogDeviceManagerObservable observable{nullptr};
    Reports reports;
};

TEST_F(ObservableTest, TheOpenResultEndsTheWaitAndSetsReadiness) {
    EXPECT_TRUE(observable.WaitForOpenResult(0)) << "no open pending: no wait";
    observable.BeginOpen();
    // With a limit of 0 the call is a plain poll, so false means that the open is still pending.
    EXPECT_FALSE(observable.WaitForOpenResult(0));
    observable.ReportOpenResult(0);
    EXPECT_TRUE(observable.WaitForOpenResult(0));
    EXPECT_TRUE(observable.IsReady());
    observable.BeginOpen();
    observable.ReportOpenResult(413013);
    EXPECT_FALSE(observable.IsReady());
    EXPECT_EQ(reports.seen, (std::vector<ObservedReport>{{0, 0, u"", 0}, {0, 413013, u"", 0}}));
}

TEST_F(ObservableTest, ClosedIsReportedOnlyForAReadyDevice) {
    observable.ReportClosed();
    observable.ReportOpenResult(413012);
    observable.ReportClosed();
    // The one report is the failed open; the closes before and after it add nothing.
    EXPECT_TRUE(reports.seen.size() == 1u && reports.seen[0].status == 0);
    observable.ReportOpenResult(0);
    observable.ReportClosed();
    observable.ReportClosed();
    ASSERT_EQ(reports.seen.size(), 3u);
    EXPECT_EQ(reports.seen[2], (ObservedReport{-1, 0, u"", 0}));
    EXPECT_FALSE(observable.IsReady());
}

TEST_F(ObservableTest, StatusReportsCarryFileAndProgress) {
    const LString file(u"/capture/ExLive0001.mpg");
    observable.ReportStatus(2, 0, &file);
    // File and progress belong to a single report: the name given in the previous call must not
    // show up here.
    observable.ReportStatus(5, 0, nullptr, 40);
    observable.ReportStatus(3, 413006);
    EXPECT_EQ(reports.seen,
              (std::vector<ObservedReport>{
                  {2, 0, u"/capture/ExLive0001.mpg", 0}, {5, 0, u"", 40}, {3, 413006, u"", 0}}));
}

TEST(ObservableWatchTest, AFailedRecordingDisarmsTheWatch) {
    Os::SteppedTestClock clock;
    Os::SetTestClock(&clock);
    WatchedDevice device;
    {
        // Declared before the observable, which holds a pointer to it, so the watch is destroyed
        // last.
        ReserveCheckThread watch;
        AnalogDeviceManagerObservable observable(&watch);
        ASSERT_TRUE(watch.start());
        watch.Arm(&device);
        // The first check must be in before the failure is reported, or the count of 1 at the end
        // would prove nothing.
        ASSERT_TRUE(device.WaitFor([&] { return device.checks.size() == 1; }));
        observable.ReportStatus(3, 413006);
        clock.Advance(600000);
        EXPECT_FALSE(
            device.WaitFor([&] { return device.checks.size() > 1; }, std::chrono::milliseconds(200)));
        watch.Stop();
    }
    Os::SetTestClock(nullptr);
    EXPECT_EQ(device.checks.size(), 1u);
}

} // namespace
} // namespace Velmora
