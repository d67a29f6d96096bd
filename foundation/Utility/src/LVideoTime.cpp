// LVideoTime: conversions between milliseconds, frames and time codes on the process frame grid.
#include "Utility/LVideoTime.h"

#include "VideoFrameRate.h"

namespace Velmora {

// Converts between milliseconds, frame indexes and time codes through one settings record shared
// by the whole process. SetVideoSystem must choose NTSC or PAL first; until then the conversions
// throw IllegalStateException. Arithmetic works on frame indexes and derives the milliseconds from
// the result. Switching the system does not update existing objects, so their old frame index is
// then read on the new grid.
const LVideoTime::VideoSettings LVideoTime::m_videoSettingsUnknown(VS_UNKNOWN, 0, 0);
// The numbers are frames per hour and the length of a frame in ten-thousandths of a millisecond:
// 333667 is 33.3667 ms here, and PAL's 400000 is 40 ms.
const LVideoTime::VideoSettings LVideoTime::m_videoSettingsNtsc(VS_NTSC, 107892, 333667);
const LVideoTime::VideoSettings LVideoTime::m_videoSettingsPal(VS_PAL, 90000, 400000);
const LVideoTime::VideoSettings* LVideoTime::m_pVideoSettings = &LVideoTime::m_videoSettingsUnknown;

LVideoTime::LVideoTime(long long ms) : m_unadjustedMilliSec(ms), m_frameIndex(milliSecToFrame(ms)) {}

void LVideoTime::SetMilliSec(long long ms) {
    // The conversion can throw, so it runs before either member changes.
    m_frameIndex = milliSecToFrame(ms);
    m_unadjustedMilliSec = ms;
}

// Returns the time of the frame, not the value passed in: under PAL, 50 ms falls in frame 1 and
// comes back as 40.
long long LVideoTime::GetMilliSec() const {
    return frameToMilliSec(m_frameIndex);
}

void LVideoTime::SetFrameIndex(long long frame) {
    m_unadjustedMilliSec = frameToMilliSec(frame);
    m_frameIndex = frame;
}

void LVideoTime::GetTimeCode(int& hours, int& minutes, int& seconds, int& frames) const {
    const VideoSettings& settings = *m_pVideoSettings;
    if (settings.videoSystem == VS_UNKNOWN) {
        throw IllegalStateException("LVideoTime::GetTimeCode");
    }
    // A proportional split of the frame index; frames per second are not whole under NTSC.
    const long long fph = settings.framesPerHour;
    // Each step takes out the whole units and subtracts their rounded-down frame count. NTSC frame
    // 1800 gives minute 1, which uses 1798 frames, and leaves 2, so the code is 0:01:00:02.
    long long h = m_frameIndex / fph;
    const long long r = m_frameIndex - h * fph;
    long long m = (r * 60) / fph;
    const long long r2 = r - (m * fph) / 60;
    long long s = (r2 * 3600) / fph;
    long long f = r2 - (s * fph) / 3600;
    // The frame rate of the chosen system decides when the frame count carries into the seconds.
    const long long rate = static_cast<long long>(Detail::FrameRateHundredths(settings.videoSystem));
    // Rounding down can leave one frame too many: NTSC frame 59 splits into second 1, frame 30,
    // and becomes second 2, frame 0. The carry may then run on into minutes and hours.
    if (f * 100 >= rate) {
        f = 0;
        ++s;
    }
    if (s >= 60) {
        s = 0;
        ++m;
    }
    if (m >= 60) {
        m = 0;
        ++h;
    }
    hours = static_cast<int>(h);
    minutes = static_cast<int>(m);
    seconds = static_cast<int>(s);
    frames = static_cast<int>(f);
}

void LVideoTime::SetVideoSystem(VIDEO_SYSTEM system) {
    switch (system) {
    case VS_NTSC:
        m_pVideoSettings = &m_videoSettingsNtsc;
        return;
    case VS_PAL:
        m_pVideoSettings = &m_videoSettingsPal;
        return;
    // Any other value returns to the unknown settings, after which conversions throw again.
    default:
        m_pVideoSettings = &m_videoSettingsUnknown;
        return;
    }
}

VIDEO_SYSTEM LVideoTime::GetVideoSystem() {
    return m_pVideoSettings->videoSystem;
}

LVideoTime LVideoTime::operator+(const LVideoTime& other) const {
    return atFrame(checkedSum(m_frameIndex, other.m_frameIndex, "LVideoTime::operator +"));
}

LVideoTime& LVideoTime::operator+=(const LVideoTime& other) {
    *this = atFrame(checkedSum(m_frameIndex, other.m_frameIndex, "LVideoTime::operator +="));
    return *this;
}

LVideoTime LVideoTime::operator-(const LVideoTime& other) const {
    checkDifference(m_frameIndex, other.m_frameIndex, "LVideoTime::operator -");
    return atFrame(m_frameIndex - other.m_frameIndex);
}

LVideoTime& LVideoTime::operator-=(const LVideoTime& other) {
    checkDifference(m_frameIndex, other.m_frameIndex, "LVideoTime::operator -=");
    *this = atFrame(m_frameIndex - other.m_frameIndex);
    return *this;
}

long long LVideoTime::frameToMilliSec(long long frame) {
    const VideoSettings& settings = *m_pVideoSettings;
    if (settings.videoSystem == VS_UNKNOWN) {
        throw IllegalStateException("Velmora::LVideoTime::frameToMilliSec");
    }
    if ((static_cast<uint64_t>(frame) & FRAME_COUNT_CHECK_MASK) != 0) {
        throw IllegalArgumentException("Velmora::LVideoTime::frameToMilliSec");
    }
    // Whole hours are converted apart, which keeps the product small. The rest is rounded up so
    // that milliSecToFrame finds the same frame again: NTSC frame 1 gives 34 ms, while 33 ms would
    // fall back to frame 0.
    const long long fph = settings.framesPerHour;
    return (frame / fph) * MILLISEC_PER_HOUR +
           ((frame % fph) * settings.frameDuration + TEN_THOUSAND - 1) / TEN_THOUSAND;
}

long long LVideoTime::milliSecToFrame(long long ms) {
    const VideoSettings& settings = *m_pVideoSettings;
    if (settings.videoSystem == VS_UNKNOWN) {
        throw IllegalStateException("LVideoTime::milliSecToFrame");
    }
    // Rounds down, so a time inside a frame belongs to that frame.
    return (ms / MILLISEC_PER_HOUR) * settings.framesPerHour +
           ((ms % MILLISEC_PER_HOUR) * TEN_THOUSAND) / settings.frameDuration;
}

// The tag keeps a frame index from being taken for milliseconds, which are also a long long.
LVideoTime::LVideoTime(FrameTag, long long frame)
    : m_unadjustedMilliSec(frameToMilliSec(frame)), m_frameIndex(frame) {}

// Builds the result before anything is assigned, so a failed compound operator changes nothing.
LVideoTime LVideoTime::atFrame(long long frame) {
    return LVideoTime(FrameTag{}, frame);
}

long long LVideoTime::checkedSum(long long left, long long right, const char* operation) {
    const long long sum = left + right;
    if ((static_cast<uint64_t>(sum) & FRAME_COUNT_CHECK_MASK) != 0) {
        throw ResultValueOutOfRangeException(operation);
    }
    return sum;
}

// Equal operands pass and give frame 0; a smaller left side throws, so a difference is never
// negative.
void LVideoTime::checkDifference(long long left, long long right, const char* operation) {
    if (left < right) {
        throw IllegalArgumentException(operation);
    }
}

} // namespace Velmora
