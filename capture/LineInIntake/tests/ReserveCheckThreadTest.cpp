// The reservation watch under a stepped clock: a check at the start of a recording, one each minute,
// and a single stop when a scheduled recording is about to need the tuner.
#include "AnalogDevice.h"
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

// Records the calls the watch makes; the test waits on them.
class WatchedDevice : public AnalogDevice {
public:
    int32_t SetVideoWindow(void*) override { return 0; }
    int32_t GetInputNames(LStringArray&) override { return 0; }
    int32_t GetAvailableBitRates(std::vector<uint32_t>&) override { return 0; }
    int32_t SelectInput(int32_t) override { return 0; }
    int32_t GetVideoSystem(int32_t*) override { return 0; }
    int32_t SetBitRatesForDuration(LMovieBitRates&, int32_t) override { return 0; }
    int32_t SetBitRatesForBitRate(LMovieBitRates&, uint32_t) override { return 0; }
    int32_t StartRecording(int32_t) override { return 0; }
    int32_t StopRecording() override {
        Record([this] { ++stops; });
        return 0;
    }
    int32_t CheckReservation(int32_t minutes) override {
        const int32_t reply = answer.load(); // taken before the test can see this check
        Record([&] { checks.push_back(minutes); });
        return reply;
    }
    int32_t GetCapturedVideoSource(LVideoSource&) override { return 0; }
    void ForgetCapturedFile() override {}
    int32_t Open() override { return 0; }

    bool WaitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, done);
    }

    void Record(const std::function<void()>& change) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            change();
        }
        changed.notify_all();
    }

    std::atomic<int32_t> answer{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> checks;
    int stops = 0;
};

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
