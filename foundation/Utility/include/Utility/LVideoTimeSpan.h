// LVideoTimeSpan: an in point and an out point on the timeline.
#pragma once

#include "Utility/LVideoTime.h"
#include "Utility/UtilityExport.h"

namespace Velmora {

// Two times; nothing requires out to be at or after in. Conversions throw as LVideoTime's do.
// One thread at a time, or a copy.
class UTILITY_API LVideoTimeSpan {
public:
    // In and out at 0 ms.
    LVideoTimeSpan();
    LVideoTimeSpan(long long inMs, long long outMs);
    LVideoTimeSpan(const LVideoTime& in, const LVideoTime& out);
    // Out = LVideoTime(in.GetUnadjustedMilliSec() + durationMs): the unadjusted in point, unlike
    // SetDurationMilliSeconds.
    LVideoTimeSpan(const LVideoTime& in, long long durationMs);
    LVideoTimeSpan(const LVideoTimeSpan& other) = default;
    LVideoTimeSpan& operator=(const LVideoTimeSpan& other) = default;
    ~LVideoTimeSpan() = default;

    void SetVideoTimeSpan(const LVideoTime& in, const LVideoTime& out);
    LVideoTime& GetInPoint() { return m_in; }
    const LVideoTime& GetInPoint() const { return m_in; }
    LVideoTime& GetOutPoint() { return m_out; }
    const LVideoTime& GetOutPoint() const { return m_out; }
    long long GetInFrame() const { return m_in.GetFrameIndex(); }
    long long GetOutFrame() const { return m_out.GetFrameIndex(); }
    long long GetInMilliSec() const { return m_in.GetMilliSec(); }
    long long GetOutMilliSec() const { return m_out.GetMilliSec(); }
    // Out frame minus in frame, unchecked: negative when out lies before in.
    long long GetTotalFrameCount() const { return m_out.GetFrameIndex() - m_in.GetFrameIndex(); }
    // A time at GetTotalFrameCount(); throws as LVideoTime::SetFrameIndex.
    LVideoTime GetDuration() const;
    // The time code of GetDuration(). Returns false, the outputs untouched, when anything fails.
    bool GetTimeCode(int& hours, int& minutes, int& seconds, int& frames) const;
    // Out = the in point's frame-adjusted milliseconds + `ms`.
    void SetDurationMilliSeconds(long long ms);
    void SetTotalFrameCount(long long count);

private:
    LVideoTime m_in;
    LVideoTime m_out;
};

} // namespace Velmora
