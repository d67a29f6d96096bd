// The simulated camcorder's tape unit: one transport over a tape of recordings and blanks, driven
// by commands, playing in real time or at the fastest forward play speed (rewind and fast forward
// reach their end at once). Positions
// count frames from the start of the tape. Thread-safe.
#pragma once

#include "SimCamScenario.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>

namespace Velmora::SimCam {

// What lies at one tape position.
struct TapeSpot {
    const SimCamStretch* stretch = nullptr; // null past the end
    int64_t frameInStretch = 0;
};

class TapeUnit {
public:
    // Command 8 plays forward at the fastest speed (the tape scan's), this many times real time.
    static constexpr int kFastestForward = 8;
    static constexpr double kFastestForwardSpeed = 30.0;
    explicit TapeUnit(const SimCamScenario& scenario);

    // Moves to the state the command names: 1 play, 2 pause, 3 stop, 6 rewind, 7 fast forward, 8 to
    // 13 the shuttle speeds. False for another code, or with no cassette.
    bool Command(int code);
    // Moves the tape to `position` at once (clamped to the tape); play goes on from there.
    void Seek(int64_t position);
    // The library's transport state (3 to 16).
    int Transport();
    int64_t Position();
    // Where the tape was last moved to (`Seek`) or started playing from, and how many times that
    // happened: a receive goes on from there, also when it first looks some frames later.
    struct StartMark {
        uint64_t count = 0;
        int64_t position = 0;
    };
    StartMark LastStart();
    int FramesPerSecondTimes1000() const { return m_scenario.pal ? 25000 : 29970; }
    double FrameSeconds() const { return m_scenario.pal ? 0.04 : 1001.0 / 30000.0; }
    int64_t LengthFrames() const { return m_length; }
    TapeSpot SpotAt(int64_t position) const;
    // The recording's time code at `position`: hours, minutes and seconds in BCD and the frames
    // (the DirectShow TIMECODE's packing); false over a blank or past the end.
    bool TimecodeAt(int64_t position, uint16_t& frameRate, uint32_t& bcd) const;
    // The frame positions of the recordings: first and one past the last.
    struct Span {
        int64_t start;
        int64_t end;
        const SimCamStretch* stretch;
    };
    std::vector<Span> Recordings() const;
    const SimCamScenario& Scenario() const { return m_scenario; }
    // Told the new transport state when the tape runs out while playing and the unit stops by
    // itself, as a unit reports every change of its transport. Called under the unit's lock: it must
    // not call back into the unit. None (an empty function) tells no one.
    void OnStoppedAtEnd(std::function<void(int)> told);

private:
    using Clock = std::chrono::steady_clock;
    // The position now while playing (the end of the tape stops the transport); under the lock.
    void Advance();

    SimCamScenario m_scenario;
    int64_t m_length = 0;
    std::mutex m_lock;
    int m_transport;
    int64_t m_position = 0;
    Clock::time_point m_playedSince;
    int64_t m_playedFrom = 0;
    StartMark m_lastStart;
    std::function<void(int)> m_stoppedAtEnd;
};

// The items of a batch capture, taken in order: each position the tape plays is taken when it lies
// in the current item; at the item's end the tape moves to the next item's start, and stops after
// the last.
class BatchWindow {
public:
    enum class Step { Take, Skip, ItemDone };
    BatchWindow() : m_state(std::make_shared<State>()) {}
    explicit BatchWindow(std::vector<std::pair<int64_t, int64_t>> items) : BatchWindow() {
        m_state->items = std::move(items);
    }
    bool Active() const;
    Step At(TapeUnit& tape, int64_t position);
    // Items added while the receive runs (a batch started again); the streaming thread takes them
    // after the ones it has.
    void Append(const std::vector<std::pair<int64_t, int64_t>>& items);

private:
    struct State {
        std::mutex lock;
        std::vector<std::pair<int64_t, int64_t>> items;
        size_t current = 0;
    };
    std::shared_ptr<State> m_state;
};

// Runs a receive's streaming loop until `stopping` is set (under `lock`, with `wake` notified): while
// the tape plays, `frame` is called for every position it passed since the last call, in order; then
// `after` (told whether the tape played) on each turn, twice a frame period.
void FeedTape(TapeUnit& tape, std::mutex& lock, std::condition_variable& wake, const bool& stopping,
              const std::function<void(int64_t)>& frame, const std::function<void(bool)>& after);
// Ends the FeedTape loop that runs on `thread` with this lock, wake and stopping flag, and joins it.
void StopFeeding(std::mutex& lock, std::condition_variable& wake, bool& stopping, std::thread& thread);

} // namespace Velmora::SimCam
