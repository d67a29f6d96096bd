// What the DVD-VR writer's tests share: a fast clock, an observer that keeps every result, a
// pass-through engine manager that notes the closing modes and deletions it forwards to the
// simulated recorder, movie files with a sequence header, and a fixture over one recorder.
#pragma once

#include "RecDiscScribe/ILRecDiscScribeManager.h"

#include "AuthoringEngineDoubles/AsDashVRTest.h"
#include "QelThread/QelObserver.h"
#include "os/Clock.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace RecTest {

namespace Hooks = Velmora::AsEngineTest;

// The suite's clock running `factor` times as fast as the real one.
class FastClock : public Velmora::Os::TestClock {
public:
    explicit FastClock(uint64_t factor) : m_factor(factor), m_start(std::chrono::steady_clock::now()) {}
    uint64_t NowMilliseconds() override;

private:
    uint64_t m_factor;
    std::chrono::steady_clock::time_point m_start;
};

// One result as an observer saw it.
struct Result {
    int32_t command = 0;
    int32_t kind = 0;
    uint32_t progress = 0;
    int32_t error = 0;
    int32_t event = 0;
    int32_t step = 0;
    int32_t remaining = 0;
    int64_t size = 0;
};

class ResultLog : public QelObserver {
public:
    void update(QelObservable& observable, void* record) override;
    std::vector<Result> Results() const;
    // Waits (real time) until `done` holds for the results; false on time-out.
    bool WaitUntil(const std::function<bool(const std::vector<Result>&)>& done, int timeoutMs = 30000) const;
    // Waits for a result of `event`.
    bool WaitForEvent(int32_t event, int timeoutMs = 30000) const;
    std::vector<int32_t> Events() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Result> m_results;
};

// Calls the pass-through manager saw: "CloseDisc 2", "DeleteProgram 4", "Prepare", "Initialize 0 1".
std::vector<std::string> EngineCalls();
void ClearEngineCalls();
// Makes the jobs use the pass-through manager (true) or the bridge's own (false).
void UsePassThroughManager(bool on);

// A movie file of `bytes` bytes: an MPEG-2 pack header and sequence header, then `fill`.
std::string MovieBytes(size_t bytes, bool pal, bool wide, char fill);
void WriteMovie(const std::string& path, size_t bytes, bool pal = false, bool wide = false, char fill = 'a');

// A movie source on `path` with names, station, recording date and chapter points (ms).
Velmora::LVideoSource Source(const std::string& path, const std::u16string& name, const std::u16string& alternative,
                             const std::u16string& station, const std::vector<long long>& chaptersMs,
                             long long thumbnailMs = 0);

// What a recorder's disc holds, read back through the engine.
struct DiscProgram {
    std::string bytes;
    std::vector<int64_t> entryPoints;
    int64_t picture = 0;
};
struct DiscContent {
    int32_t tv = 0;
    int32_t charset = 0;
    std::vector<DiscProgram> programs;
};
DiscContent ReadDisc(const std::u16string& folder);

// A manager over one simulated recorder, the fast clock installed and the results logged.
class RecorderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the recorder: a disc of `capacity` bytes; `programs` already on it (TV system 1 NTSC,
    // 2 PAL, the engine's codes).
    void SetRecorder(uint64_t capacity, std::vector<Hooks::DashVRProgram> programs = {}, int32_t tv = 1,
                     int32_t driveState = 4);
    std::string MoviePath(const std::string& name) const;

    FastClock clock_{1000};
    std::string movies_;
    std::u16string volume_;
    ILRecDiscScribeManager* manager_ = nullptr;
    ResultLog log_;
};

} // namespace RecTest
