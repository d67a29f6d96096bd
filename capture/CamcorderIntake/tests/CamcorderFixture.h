// What the camcorder package's tests share: a manager over the simulated camcorder of the capture
// library, scripted per test, an observer that keeps every result, and the unit's call log.
#pragma once

#include "CamcorderIntake/LCamcorderIntakeResult.h"
#include "CamcorderIntake/VideoDeviceManagerFactory.h"
#include "OsDoubles/TestClock.h"
#include "QelThread/QelObserver.h"
#include "SimCamScript/SimCamUnit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Velmora::CamcorderTest {

using SimCamScript::Persona;
using SimCamScript::SimCamUnit;

constexpr auto kPatience = std::chrono::seconds(20);

// Waits until `done` holds; false after `patience` (a generous time unless told).
template <class Condition>
bool Eventually(Condition done, std::chrono::steady_clock::duration patience = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Seen {
    int32_t kind;
    int32_t error;
    uint32_t elapsed = 0; // kind 19
};

// Keeps the kind and error of every result, in order.
class Recorder final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto* result =
            dynamic_cast<const LCamcorderIntakeResult*>(static_cast<LCommandResult*>(record));
        if (result == nullptr) {
            return;
        }
        std::lock_guard hold(m_lock);
        m_seen.push_back({result->GetKind(), static_cast<int32_t>(result->GetError()),
                          result->GetKind() == 19 ? result->GetElapsed() : 0});
        m_changed.notify_all();
    }
    std::vector<Seen> All() const {
        std::lock_guard hold(m_lock);
        return m_seen;
    }
    std::vector<int32_t> Kinds() const {
        std::vector<int32_t> kinds;
        for (const Seen& seen : All()) {
            kinds.push_back(seen.kind);
        }
        return kinds;
    }
    // The errors of the kind-12 results.
    std::vector<int32_t> Errors() const {
        std::vector<int32_t> errors;
        for (const Seen& seen : All()) {
            if (seen.kind == 12) {
                errors.push_back(seen.error);
            }
        }
        return errors;
    }
    // Waits until `count` results of `kind` came.
    bool WaitFor(int32_t kind, size_t count = 1) const {
        return WaitUntil([&](const Seen& seen) { return seen.kind == kind; }, count);
    }
    // Waits until `count` results that `match` came, at most `patience`.
    template <class Match>
    bool WaitUntil(Match match, size_t count = 1,
                   std::chrono::steady_clock::duration patience = kPatience) const {
        std::unique_lock hold(m_lock);
        return m_changed.wait_for(hold, patience, [&] {
            size_t found = 0;
            for (const Seen& seen : m_seen) {
                found += match(seen) ? 1 : 0;
            }
            return found >= count;
        });
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Seen> m_seen;
};

// A test's clock stands in for the kernel's while this lives.
class ClockInstalled {
public:
    explicit ClockInstalled(Os::TestClock& clock) { Os::SetTestClock(&clock); }
    ~ClockInstalled() { Os::SetTestClock(nullptr); }
    ClockInstalled(const ClockInstalled&) = delete;
    ClockInstalled& operator=(const ClockInstalled&) = delete;
};

// Moves `clock` on by `step` ms at a time until a result that `match` came (each wait that counts on
// the clock ends as it passes the wait's time); false after `moves` moves.
template <class Match>
bool AdvanceUntil(Os::SteppedTestClock& clock, const Recorder& recorder, Match match, uint64_t step = 1000,
                  int moves = 100) {
    for (int move = 0; move < moves; ++move) {
        clock.Advance(step);
        if (recorder.WaitUntil(match, 1, std::chrono::milliseconds(100))) {
            return true;
        }
    }
    return false;
}

class CamcorderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("camcorder-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        unsetenv("VELMORA_SIMCAM");
    }
    void TearDown() override {
        if (m_manager != nullptr) {
            m_manager->RemoveObserver(&m_recorder);
            m_manager->Release();
        }
        m_installed = {};
        std::filesystem::remove_all(m_folder);
    }

    // Installs `unit` (logging its calls) and makes the manager.
    void Use(SimCamUnit& unit) {
        unit.Log(LogPath());
        // The unit installed before goes first: its end unsets the variable.
        m_installed = {};
        m_installed = unit.Install(m_folder / "scenario.txt");
    }
    void Use(SimCamUnit&& unit) { Use(unit); }
    ILVideoDeviceManager& Manager() {
        if (m_manager == nullptr) {
            m_manager = CreateVideoDeviceManager();
            if (m_manager == nullptr) {
                throw std::runtime_error("no camcorder device manager");
            }
            m_manager->AddObserver(&m_recorder);
        }
        return *m_manager;
    }
    std::filesystem::path LogPath() const { return m_folder / "calls.log"; }
    // The unit's log lines that begin with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::ifstream log(LogPath());
        for (std::string line; std::getline(log, line);) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Waits until the unit logged `count` lines that begin with `prefix`.
    bool CallsReach(const std::string& prefix, size_t count) const {
        return Eventually([&] { return Calls(prefix).size() >= count; });
    }

    std::filesystem::path m_folder;
    SimCamUnit::Installed m_installed;
    ILVideoDeviceManager* m_manager = nullptr;
    Recorder m_recorder;
};

} // namespace Velmora::CamcorderTest
