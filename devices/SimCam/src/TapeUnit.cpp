// The simulated camcorder's tape unit.
#include "TapeUnit.h"

#include "CaptureLibrary/CaptureInterfaces.h"

#include <algorithm>

namespace Velmora::SimCam {

// Models a tape whose position is worked out from the clock rather than moved by a thread.
// Command, Transport and Position take the unit's lock and call Advance, which turns the time
// since the last anchor (m_playedSince, m_playedFrom) into frames. FeedTape polls that state from
// a receive's thread and hands each position passed to a callback, while BatchWindow steers the
// same tape from inside that callback with Seek and Command. The count in m_lastStart links the
// two sides: a changed count tells the loop to go on from a new place.
TapeUnit::TapeUnit(const SimCamScenario& scenario)
    : m_scenario(scenario), m_transport(scenario.cassette == SimCamCassette::None ? CAPTURE_TRANSPORT_EJECTED
                                                                                  : CAPTURE_TRANSPORT_STOP) {
    for (const SimCamStretch& stretch : m_scenario.tape) {
        m_length += SimCamFrames(m_scenario, stretch);
    }
}

void TapeUnit::Advance() {
    // Only play and code 8 move the tape; under pause, stop and codes 9 to 13 the position stays
    // as it is.
    if (m_transport != CAPTURE_TRANSPORT_PLAY && m_transport != kFastestForward) {
        return;
    }
    const double speed = m_transport == kFastestForward ? kFastestForwardSpeed : 1.0;
    const auto elapsed = std::chrono::duration<double>(Clock::now() - m_playedSince).count() * speed;
    // Counted from the anchor each time, not added to the last result, so the dropped part of a
    // frame never adds up. On PAL, 1.02 s of play is 25.5 frames and gives m_playedFrom + 25.
    m_position = m_playedFrom + static_cast<int64_t>(elapsed / FrameSeconds());
    if (m_position >= m_length) {
        m_position = m_length;
        // Set before the callback runs; later calls then leave at the top of Advance, so one run
        // to the end is told once.
        m_transport = CAPTURE_TRANSPORT_STOP;
        if (m_stoppedAtEnd) {
            m_stoppedAtEnd(m_transport);
        }
    }
}

void TapeUnit::OnStoppedAtEnd(std::function<void(int)> told) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stoppedAtEnd = std::move(told);
}

bool TapeUnit::Command(int code) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_scenario.cassette == SimCamCassette::None) {
        return false;
    }
    // Brings the position up to now before the transport changes; without it a pause or stop would
    // fall back to the last position somebody asked for.
    Advance();
    switch (code) {
    case 1:
        if (m_position >= m_length) {
            return true; // at the end of the tape the unit stays stopped
        }
        // Play during play sets a new anchor but counts no new start, so FeedTape does not take it
        // for a move of the tape.
        if (m_transport != CAPTURE_TRANSPORT_PLAY) {
            m_lastStart = {m_lastStart.count + 1, m_position};
        }
        m_transport = CAPTURE_TRANSPORT_PLAY;
        m_playedSince = Clock::now();
        m_playedFrom = m_position;
        return true;
    case 2:
        m_transport = CAPTURE_TRANSPORT_PAUSE;
        return true;
    case 3:
        m_transport = CAPTURE_TRANSPORT_STOP;
        return true;
    case 6:
        m_position = 0;
        m_transport = CAPTURE_TRANSPORT_STOP;
        return true;
    case 7:
        m_position = m_length;
        m_transport = CAPTURE_TRANSPORT_STOP;
        return true;
    default:
        if (code >= 8 && code <= 13) {
            if (m_position >= m_length && code == kFastestForward) {
                m_transport = CAPTURE_TRANSPORT_STOP;
                return true;
            }
            m_transport = code;
            m_playedSince = Clock::now();
            m_playedFrom = m_position;
            return true;
        }
        return false;
    }
}

namespace {

// Packs two decimal digits into one byte, for values from 0 to 99: 47 becomes 0x47.
uint32_t TapeBcd(int value) {
    return static_cast<uint32_t>((value / 10) << 4 | (value % 10));
}

} // namespace

bool TapeUnit::TimecodeAt(int64_t position, uint16_t& frameRate, uint32_t& bcd) const {
    const TapeSpot spot = SpotAt(position);
    if (spot.stretch == nullptr || spot.stretch->blank) {
        return false;
    }
    const SimCamStretch& stretch = *spot.stretch;
    const int rate = m_scenario.pal ? 25 : 30;
    // Counts in frames so that the offset carries through all fields. On PAL, a recording from
    // 00:00:59:24 gives 1500 at its second frame, which is 00:01:00:00 and packs to 0x00010000.
    const int64_t total = ((int64_t{stretch.hours} * 60 + stretch.minutes) * 60 + stretch.seconds0) * rate +
                          stretch.frames + spot.frameInStretch;
    frameRate = static_cast<uint16_t>(rate);
    bcd = TapeBcd(static_cast<int>(total / rate / 3600 % 24)) << 24 |
          TapeBcd(static_cast<int>(total / rate / 60 % 60)) << 16 | TapeBcd(static_cast<int>(total / rate % 60)) << 8 |
          TapeBcd(static_cast<int>(total % rate));
    return true;
}

// Leaves the transport as it is. The anchor has to move with the position, or the next Advance
// would compute from the old place and undo the seek. The start is counted even when the position
// comes out the same.
void TapeUnit::Seek(int64_t position) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_position = std::clamp<int64_t>(position, 0, m_length);
    m_playedSince = Clock::now();
    m_playedFrom = m_position;
    m_lastStart = {m_lastStart.count + 1, m_position};
}

TapeUnit::StartMark TapeUnit::LastStart() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastStart;
}

bool BatchWindow::Active() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->current < m_state->items.size();
}

void BatchWindow::Append(const std::vector<std::pair<int64_t, int64_t>>& items) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    // When all items are done, `current` equals the old size, so the first item added becomes the
    // current one. The tape itself is not moved here.
    m_state->items.insert(m_state->items.end(), items.begin(), items.end());
}

// Items are half open. With {10, 20} and {50, 60}, positions 10 to 19 are taken, 20 answers
// ItemDone without being taken, and the tape goes to 50. The batch's lock is held while the tape's
// lock is taken, so nothing may take them in the other order.
BatchWindow::Step BatchWindow::At(TapeUnit& tape, int64_t position) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    State& state = *m_state;
    if (state.current >= state.items.size()) {
        return Step::Skip;
    }
    const auto [start, end] = state.items[state.current];
    if (position < start) {
        return Step::Skip;
    }
    if (position < end) {
        return Step::Take;
    }
    ++state.current;
    if (state.current < state.items.size()) {
        tape.Seek(state.items[state.current].first);
    } else {
        tape.Command(3);
    }
    return Step::ItemDone;
}

int TapeUnit::Transport() {
    std::lock_guard<std::mutex> guard(m_lock);
    Advance();
    return m_transport;
}

int64_t TapeUnit::Position() {
    std::lock_guard<std::mutex> guard(m_lock);
    Advance();
    return m_position;
}

// Needs no lock, since the scenario does not change after construction. The pointer returned leads
// into this unit's own copy of it and lives as long as the unit.
TapeSpot TapeUnit::SpotAt(int64_t position) const {
    int64_t start = 0;
    for (const SimCamStretch& stretch : m_scenario.tape) {
        const int64_t frames = SimCamFrames(m_scenario, stretch);
        if (position < start + frames) {
            return {&stretch, position - start};
        }
        start += frames;
    }
    return {};
}

std::vector<TapeUnit::Span> TapeUnit::Recordings() const {
    std::vector<Span> spans;
    int64_t start = 0;
    for (const SimCamStretch& stretch : m_scenario.tape) {
        const int64_t frames = SimCamFrames(m_scenario, stretch);
        if (!stretch.blank) {
            spans.push_back({start, start + frames, &stretch});
        }
        // Blanks move the start too: 100 recorded frames, 50 blank and 100 recorded give the spans
        // 0 to 100 and 150 to 250.
        start += frames;
    }
    return spans;
}

void FeedTape(TapeUnit& tape, std::mutex& lock, std::condition_variable& wake, const bool& stopping,
              const std::function<void(int64_t)>& frame, const std::function<void(bool)>& after) {
    int64_t next = -1; // the next position to hand on
    uint64_t starts = tape.LastStart().count;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(tape.FrameSeconds() / 2));
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        // The callbacks run without the lock, so StopFeeding can set the flag while a frame is
        // being handled.
        guard.unlock();
        const int transport = tape.Transport();
        const int64_t position = tape.Position();
        const TapeUnit::StartMark start = tape.LastStart();
        if (start.count != starts) {
            // Moved or started since the last turn: the frames from there on were played, however
            // late this turn came.
            starts = start.count;
            next = start.position;
        } else if (next > position + 1) {
            next = position; // the tape moved back
        }
        // The frames the tape passed also when it stopped at its end since the last turn.
        const bool playing = transport == CAPTURE_TRANSPORT_PLAY || (next >= 0 && position > next);
        if (playing) {
            bool moved = false;
            // At the end of the tape the position equals the length, which is no frame, hence the
            // second bound.
            for (int64_t at = next < 0 ? position : next; at <= position && at < tape.LengthFrames(); ++at) {
                frame(at);
                // A frame that moved the tape (a batch item's end) ends this turn: the next one goes
                // on from where the tape went.
                if (tape.LastStart().count != starts) {
                    moved = true;
                    break;
                }
            }
            if (!moved) {
                next = position + 1;
            }
        } else {
            next = -1;
        }
        after(playing);
        guard.lock();
        wake.wait_for(guard, period);
    }
}

// The lock is given up before the join, because the loop needs it to finish its turn. Must not be
// called from `thread` itself, and `thread` must be joinable.
void StopFeeding(std::mutex& lock, std::condition_variable& wake, bool& stopping, std::thread& thread) {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

} // namespace Velmora::SimCam
