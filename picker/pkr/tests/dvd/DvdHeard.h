// What the DVD and HD disc tests share: an observer of the DVD source that keeps every record and
// waits for one, and the source's settings over the reader kit this build made.
#pragma once

#include "sources/PKRDvdSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Velmora {

// Notifications can arrive on a thread of the source while the test thread waits, so one mutex
// guards the records. They are only ever added, never cleared: counts run over the observer's
// whole life, and a test that waits for a second event of the same kind has to ask for a count of
// 2.
class DvdHeard final : public PKRSourceObserver {
public:
    void OnSourceNotify(PKRContentsSource*, PKRNotification n) override {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back(std::move(n));
        changed_.notify_all();
    }
    // Records that arrived before the call count too, so an event can't be missed by waiting late.
    // After 30 seconds without enough of them the result is false.
    bool WaitFor(int32_t code, const std::u16string& url, size_t count = 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return CountLocked(code, url) >= count; });
    }
    size_t Count(int32_t code, const std::u16string& url) {
        std::lock_guard<std::mutex> lock(mutex_);
        return CountLocked(code, url);
    }
    std::vector<PKRNotification> Of(const std::u16string& url) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<PKRNotification> out;
        for (const PKRNotification& n : records_) {
            if (n.url == url) {
                out.push_back(n);
            }
        }
        return out;
    }
    // Searches from the newest record back. Without a match it returns a record with code 0, so
    // callers wait for the event first.
    PKRNotification Last(int32_t code, const std::u16string& url) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
            if (it->code == code && it->url == url) {
                return *it;
            }
        }
        return PKRNotification(0);
    }

private:
    // The caller must hold mutex_. Locking it again here would deadlock, as std::mutex is not
    // recursive.
    size_t CountLocked(int32_t code, const std::u16string& url) const {
        size_t count = 0;
        for (const PKRNotification& n : records_) {
            count += n.code == code && n.url == url ? 1 : 0;
        }
        return count;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PKRNotification> records_;
};

inline PKRDvdSettings DvdTestSettings(uint32_t mask = 0x80) {
    PKRDvdSettings settings;
    settings.kitPath = PKR_TEST_ZIDIRAV_PATH;
    // The mask is captured by value because the source calls this function long after
    // DvdTestSettings has returned.
    settings.sourceMask = [mask] { return mask; };
    settings.downloadPolicy = [] { return 0; };
    return settings;
}

} // namespace Velmora
