// A recording device that records the calls the reservation watch makes, for tests to wait on.
#pragma once

#include "AnalogDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace Velmora {

// Checks answer `answer`; every call is recorded under the lock and wakes WaitFor.
class WatchedDevice : public AnalogDevice {
public:
    int32_t SetVideoWindow(HWND) override { return 0; }
    int32_t GetInputNames(LStringArray&) override { return 0; }
    int32_t GetAvailableBitRates(std::vector<uint32_t>&) override { return 0; }
    int32_t SelectInput(int32_t) override { return 0; }
    int32_t GetVideoSystem(int32_t*) override { return 0; }
    int32_t SetBitRatesForDuration(LMovieBitRates&, int32_t) override { return 0; }
    int32_t SetBitRatesForBitRate(LMovieBitRates&, uint32_t) override { return 0; }
    int32_t StartRecording(int32_t) override { return startCode; }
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
    int32_t startCode = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> checks;
    int stops = 0;
};

} // namespace Velmora
