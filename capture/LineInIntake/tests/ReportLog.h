// An observer of the manager that keeps every LLineInIntakeResult it was lent, for tests to read and
// wait on.
#pragma once

#include "LineInIntake/LLineInIntakeResult.h"

#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

struct Report {
    int32_t status;
    int32_t error;
    std::string file;
    uint32_t progress;
};

class ReportLog : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        auto* result = static_cast<LLineInIntakeResult*>(static_cast<LCommandResult*>(record));
        LString file;
        result->GetCreateCapturedFileName(file);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            reports_.push_back({result->GetStatus(), static_cast<int32_t>(result->GetError()),
                                Os::Utf16ToUtf8(file.GetString()), result->GetProgress()});
        }
        changed_.notify_all();
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        reports_.clear();
    }
    std::vector<Report> Reports() {
        std::lock_guard<std::mutex> guard(mutex_);
        return reports_;
    }
    // (status, error) of every report.
    std::vector<std::pair<int32_t, int32_t>> Statuses() {
        std::vector<std::pair<int32_t, int32_t>> statuses;
        for (const Report& report : Reports()) {
            statuses.emplace_back(report.status, report.error);
        }
        return statuses;
    }
    // True once `count` reports came; false after 10 s.
    bool WaitForCount(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return reports_.size() >= count; });
    }
    // True once `ready` holds of the reports; false after 10 s.
    bool WaitUntil(const std::function<bool(const std::vector<Report>&)>& ready) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ready(reports_); });
    }
    // The first report of `status`; fails the test after 20 s.
    Report WaitFor(int32_t status) {
        std::unique_lock<std::mutex> lock(mutex_);
        Report found{};
        const bool seen = changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const Report& report : reports_) {
                if (report.status == status) {
                    found = report;
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(seen) << "no status " << status;
        return found;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

} // namespace Velmora
