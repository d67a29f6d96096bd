// LVideoTimeSpan: in and out points, their length and its time code.
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {

LVideoTimeSpan::LVideoTimeSpan() : m_in(0), m_out(0) {}

LVideoTimeSpan::LVideoTimeSpan(long long inMs, long long outMs) : m_in(inMs), m_out(outMs) {}

LVideoTimeSpan::LVideoTimeSpan(const LVideoTime& in, const LVideoTime& out) : m_in(in), m_out(out) {}

// The out point is the in point's unadjusted milliseconds plus the length: an in point at 1000
// with a length of 500 puts the out point at 1500.
LVideoTimeSpan::LVideoTimeSpan(const LVideoTime& in, long long durationMs)
    : m_in(in), m_out(in.GetUnadjustedMilliSec() + durationMs) {}

void LVideoTimeSpan::SetVideoTimeSpan(const LVideoTime& in, const LVideoTime& out) {
    m_in = in;
    m_out = out;
}

// The length travels as a frame count, so the time code taken from it is worked out from whole
// frames.
LVideoTime LVideoTimeSpan::GetDuration() const {
    LVideoTime duration;
    duration.SetFrameIndex(GetTotalFrameCount());
    return duration;
}

// Any exception, from working out the duration or from splitting it, becomes false, so callers
// test the result instead of catching.
bool LVideoTimeSpan::GetTimeCode(int& hours, int& minutes, int& seconds, int& frames) const {
    try {
        GetDuration().GetTimeCode(hours, minutes, seconds, frames);
        return true;
    } catch (...) {
        return false;
    }
}

void LVideoTimeSpan::SetDurationMilliSeconds(long long ms) {
    m_out.SetMilliSec(m_in.GetMilliSec() + ms);
}

// Moves only the out point: in frame 100 with a count of 30 gives out frame 130.
void LVideoTimeSpan::SetTotalFrameCount(long long count) {
    m_out.SetFrameIndex(m_in.GetFrameIndex() + count);
}

} // namespace Velmora
