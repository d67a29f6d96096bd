// The effect clocks: what turns time or a frame position into the progress of a passage (0 only the
// outgoing picture, towards 1 only the incoming one). Inline, because hosts compile them too and hand
// them to effects that libraries made.
#pragma once

#include "os/MultimediaTimer.h"

#include <cstdint>

namespace Velmora {

// The clock interface. One effect object owns its clock; one thread at a time; nothing is locked.
class ITimeKeeper {
public:
    virtual ~ITimeKeeper() = default;
    // Starts again.
    virtual void Reset() = 0;
    // The clock's current time.
    virtual uint32_t GetTime() = 0;
    // The progress; a frame clock then moves on by one frame (see the classes).
    virtual float GetProgress() = 0;
    // Sets the position of a frame clock in ms of its duration; false (position kept) when out of range.
    virtual bool Seek(uint32_t ms) = 0;
};

// The wall clock (timeGetTime): time 0 is the first GetTime after a reset; progress is time / duration,
// not clamped, and 1.0 for a duration of 0.
class TimeKeeper : public ITimeKeeper {
public:
    explicit TimeKeeper(uint32_t duration)
        : m_duration(duration), m_reciprocal(duration != 0 ? 1.0f / static_cast<float>(duration) : 1.0f) {}

    void Reset() override {
        m_start = 0;
        m_calls = 0;
    }
    uint32_t GetTime() override {
        const uint32_t now = timeGetTime();
        uint32_t time = 0;
        if (m_calls != 0) {
            time = now - m_start;
        } else {
            m_start = now;
        }
        ++m_calls;
        return time;
    }
    float GetProgress() override {
        if (m_duration == 0) {
            return 1.0f;
        }
        return static_cast<float>(GetTime()) * m_reciprocal;
    }
    bool Seek(uint32_t) override { return false; }

private:
    uint32_t m_duration;
    uint32_t m_start = 0;
    uint32_t m_calls = 0;
    float m_reciprocal;
};

// A clock the host moves frame by frame. Positions count ms x rate100, so one frame of the rate is
// exactly 100000 units. A total of 0 (duration or rate 0) reports 1.0: the passage is over.
class NoTimeKeeper : public ITimeKeeper {
public:
    static constexpr uint32_t FRAME_UNITS = 100000;

    NoTimeKeeper(uint32_t duration, uint32_t rate100)
        : m_rate(rate100), m_duration(duration), m_total(static_cast<float>(duration * rate100)) {}

    void Reset() override { m_position = 0; }
    uint32_t GetTime() override { return m_position; }
    float GetProgress() override {
        const float progress = Ratio();
        m_position += FRAME_UNITS;
        return progress;
    }
    bool Seek(uint32_t ms) override {
        if (ms > m_duration) {
            return false;
        }
        m_position = ms * m_rate;
        return true;
    }

protected:
    float Ratio() const { return m_total != 0.0f ? static_cast<float>(m_position) / m_total : 1.0f; }

    uint32_t m_rate;
    uint32_t m_duration;
    float m_total;
    uint32_t m_position = 0;
};

// The frame clock run backwards, which turns any effect into its reverse. Seek(0) lands one frame short
// of the end, where a forward clock would give exactly 1 and draw nothing.
class ReverseTimeKeeper : public NoTimeKeeper {
public:
    using NoTimeKeeper::NoTimeKeeper;

    float GetProgress() override {
        const float progress = Ratio();
        m_position = m_position > FRAME_UNITS ? m_position - FRAME_UNITS : 0;
        return progress;
    }
    bool Seek(uint32_t ms) override {
        if (ms >= m_duration) {
            return false;
        }
        m_position = (m_duration - ms) * m_rate;
        if (m_position > FRAME_UNITS) {
            m_position -= FRAME_UNITS;
        }
        return true;
    }
};

} // namespace Velmora
