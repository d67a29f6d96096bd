// What the home-network client's tests share: fake media servers listed in the device library's
// settings, the library's trace, a test clock for the search's time-outs and an observer that keeps
// copies of the records it receives.
#pragma once

#include "GetLocalExternalInputsTransaction.h"

#include "HomeNetSource/ILOrbelClientManager.h"
#include "HomeNetSource/ILOrbelObject.h"
#include "HomeNetSource/LOrbelClientResult.h"

#include "FakeMediaServer/FakeServerProcess.h"
#include "OsDoubles/TestClock.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace HomeNetTest {

// A record as an observer keeps it, with the subject's title read during the notification.
struct Seen {
    int32_t event = 0;
    Velmora::ILOrbelObject* subject = nullptr;
    Velmora::ILOrbelObject* object = nullptr;
    int32_t value = 0;
    int32_t value3 = 0;
    int32_t error = 0;
    std::u16string subjectTitle;
    std::u16string text;
};

class Recorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const Velmora::LOrbelClientResult*>(record);
        Seen seen{
            result.event, result.subject, result.object, result.value, result.value3, result.error, {}, {}};
        if (result.subject != nullptr) {
            seen.subjectTitle = result.subject->GetTitle().Text();
        }
        seen.text = result.text.Text();
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
        changed_.notify_all();
    }

    // Waits up to 10 seconds until `count` records of `event` came.
    bool WaitForEvent(int32_t event, size_t count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return CountLocked(event) >= count; });
    }
    // Waits up to 10 seconds until a record answers `match`.
    bool WaitFor(const std::function<bool(const Seen&)>& match) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return std::any_of(seen_.begin(), seen_.end(), match); });
    }
    size_t Count(int32_t event) {
        std::lock_guard lock(mutex_);
        return CountLocked(event);
    }
    std::vector<Seen> Records() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<int32_t> Events() {
        std::vector<int32_t> events;
        for (const Seen& seen : Records()) {
            events.push_back(seen.event);
        }
        return events;
    }
    // The first record of `event`; fails the test when there is none.
    Seen First(int32_t event) {
        for (const Seen& seen : Records()) {
            if (seen.event == event) {
                return seen;
            }
        }
        ADD_FAILURE() << "no event " << event;
        return {};
    }

private:
    size_t CountLocked(int32_t event) const {
        return static_cast<size_t>(
            std::count_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.event == event; }));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
};

// The process clock, standing still until the test moves it.
class SteppedClock : public Velmora::Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return now_.load(); }
    void Advance(uint64_t milliseconds) { now_ += milliseconds; }
    uint64_t Now() const { return now_.load(); }

private:
    std::atomic<uint64_t> now_{1'000'000};
};

// Waits in short real pauses, up to 10 seconds, until `ready` answers true.
inline bool WaitUntil(const std::function<bool()>& ready) {
    return Velmora::FakeMedia::WaitUntil(10000, ready);
}

// A test with its own folder, trace and clock; the settings list no server and fail no call at first.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("homenet");
        trace_ = folder_ + "/trace.txt";
        Velmora::FakeMedia::TraceTo(trace_);
        Velmora::FakeMedia::ListServers({});
        Velmora::FakeMedia::SetFailingCalls("");
        Velmora::FakeMedia::KeepDiscoveryOnLoopback();
        Velmora::Os::SetTestClock(&clock_);
    }
    void TearDown() override {
        ReleaseManager();
        // The time-out threads of the searches that went end at once; none may outlive the test.
        EXPECT_TRUE(WaitUntil([] { return Velmora::CallBackForServerNotify::RunningTimeoutThreads() == 0; }));
        Velmora::Os::SetTestClock(nullptr);
    }

    void StartServers(const std::vector<std::pair<std::string, std::string>>& scenarios) {
        std::vector<std::string> addresses;
        for (const auto& [name, scenario] : scenarios) {
            servers_.push_back(
                std::make_unique<Velmora::FakeMedia::FakeServerProcess>(folder_, name, scenario));
            addresses.push_back(servers_.back()->BaseUrl());
        }
        Velmora::FakeMedia::ListServers(addresses);
    }

    // A client manager with the recorder as its observer.
    Velmora::ILOrbelClientManager* CreateManager() {
        manager_ = Velmora::CreateOrbelClientManager();
        if (manager_ != nullptr) {
            manager_->AddObserver(&recorder_);
        }
        return manager_;
    }
    void ReleaseManager() {
        if (manager_ != nullptr) {
            manager_->Release();
            manager_ = nullptr;
        }
    }
    // Searches with `timeoutMs` and waits for the search's result (202, 203 or 204).
    bool SearchAndWait(uint32_t timeoutMs) {
        EXPECT_EQ(manager_->GetLocalExternalInputs(timeoutMs), 0);
        return WaitUntil([&] {
            return recorder_.Count(Velmora::ORBEL_SEARCH_COMPLETED) +
                       recorder_.Count(Velmora::ORBEL_SEARCH_ABORTED) +
                       recorder_.Count(Velmora::ORBEL_SEARCH_FAILED) >
                   0;
        });
    }

    std::string folder_;
    std::string trace_;
    SteppedClock clock_;
    Recorder recorder_;
    Velmora::ILOrbelClientManager* manager_ = nullptr;
    std::vector<std::unique_ptr<Velmora::FakeMedia::FakeServerProcess>> servers_;
};

// A live server of `children` (scenario "[child]" sections) and more server lines.
inline std::string LiveServer(const std::string& id, const std::string& children,
                              const std::string& extra = "") {
    return "[server]\nid = " + id + "\nname = Living room\nlive = 1\nstate = 0\ninfos = 2\n" + extra + "\n" +
           children;
}

inline std::string NotLiveServer(const std::string& id) {
    return "[server]\nid = " + id + "\nname = Shelf\nlive = 0\n";
}

} // namespace HomeNetTest
