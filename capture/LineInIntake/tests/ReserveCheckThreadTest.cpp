// The reservation watch under a stepped clock: a check at the start of a recording, one each minute,
// and a single stop when a scheduled recording is about to need the tuner.
#include "WatchedDevice.h"
#include "ReserveCheckThread.h"

#include "LineInIntake/LLineInIntakeResult.h"
#include "OsDoubles/TestClock.h"
#include "QelThread/QelObserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace Velmora {
namespace {

using SteppedClock = Os::SteppedTestClock;

class StatusLog : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        auto* result = static_cast<LLineInIntakeResult*>(static_cast<LCommandResult*>(record));
        std::lock_guard<std::mutex> guard(mutex);
        reports.emplace_back(result->GetStatus(), static_cast<int32_t>(result->GetError()));
    }
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> reports;
};

TEST(ReserveCheckThreadTest, ChecksAtTheStartAndEveryMinuteAndStopsOnceForAScheduledRecording) {
    SteppedClock clock;
    Os::SetTestClock(&clock);
    WatchedDevice device;
    StatusLog log;
    {
        ReserveCheckThread watch;
        watch.Observable().addObserver(&log);
        ASSERT_TRUE(watch.start());

        watch.Arm(&device);
        ASSERT_TRUE(device.WaitFor([&] { return device.checks.size() == 1; }));
        EXPECT_EQ(device.checks[0], 5);

        clock.Advance(59999);
        clock.Advance(1);
        ASSERT_TRUE(device.WaitFor([&] { return device.checks.size() == 2; }));

        device.answer = 413011;
        clock.Advance(60000);
        ASSERT_TRUE(device.WaitFor([&] { return device.stops == 1; }));
        EXPECT_EQ(device.checks.size(), 3u);

        // The watch now waits without a time limit: more minutes bring no check and no stop.
        clock.Advance(600000);
        EXPECT_FALSE(device.WaitFor([&] { return device.checks.size() > 3 || device.stops > 1; },
                                    std::chrono::milliseconds(200)));
        watch.Stop();
        EXPECT_EQ(device.checks.size(), 3u);
        EXPECT_EQ(device.stops, 1);
    }
    Os::SetTestClock(nullptr);
    std::lock_guard<std::mutex> guard(log.mutex);
    ASSERT_EQ(log.reports.size(), 1u);
    EXPECT_EQ(log.reports[0], std::make_pair(3, 413011));
}

TEST(ReserveCheckThreadTest, DisarmedWatchChecksNothing) {
    SteppedClock clock;
    Os::SetTestClock(&clock);
    WatchedDevice device;
    {
        ReserveCheckThread watch;
        ASSERT_TRUE(watch.start());
        watch.Arm(&device);
        ASSERT_TRUE(device.WaitFor([&] { return device.checks.size() == 1; }));
        watch.Disarm();
        clock.Advance(600000);
        watch.Stop();
    }
    Os::SetTestClock(nullptr);
    EXPECT_EQ(device.checks.size(), 1u);
}

} // namespace
} // namespace Velmora
