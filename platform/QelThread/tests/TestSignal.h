// A one-shot signal the tests use to order their threads without sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class TestSignal {
public:
    void set() {
        std::lock_guard lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    // True once set; false when `milliseconds` pass first (the generous default never passes in a
    // healthy run).
    bool wait(long milliseconds = 10000) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
    }
    bool isSet() {
        std::lock_guard lock(mutex_);
        return set_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};
