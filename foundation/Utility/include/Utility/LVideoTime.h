// LVideoTime: a frame-accurate time on the grid of the process video system, NTSC or PAL.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/Exceptions.h"

#include <cstdint>
#include <stdexcept>

namespace Velmora {

// The process video system. Not the registry video mode of the settings (there 0 is NTSC, 1 PAL).
enum VIDEO_SYSTEM : int32_t {
    VS_UNKNOWN = 0, // none chosen: every conversion refuses
    VS_NTSC = 1,    // 29.97 frames per second
    VS_PAL = 2,     // 25 frames per second
};

// A computed time or frame index that lies outside the valid range.
VELMORA_DECLARE_EXCEPTION(ResultValueOutOfRangeException, std::out_of_range);

// A time keeps the milliseconds it was set from and the frame index they fall in; the frame index
// alone identifies it (equality, order, arithmetic). Its milliseconds are recomputed from the frame
// under whatever video system is current when read. All arithmetic is exact 64-bit integer work.
// Every conversion throws IllegalStateException while no video system is chosen. A time holds no
// lock: one thread at a time, or a copy. The current system is a plain process global.
class UTILITY_API LVideoTime {
public:
    // The frame grid of one video system.
    struct UTILITY_API VideoSettings {
        constexpr VideoSettings(VIDEO_SYSTEM system, long long framesPerHourValue,
                                long long frameDurationValue)
            : videoSystem(system), framesPerHour(framesPerHourValue), frameDuration(frameDurationValue) {}
        VideoSettings(const VideoSettings& other) = default;
        VideoSettings& operator=(const VideoSettings& other) = default;

        VIDEO_SYSTEM videoSystem;
        long long framesPerHour; // whole frames in one hour
        long long frameDuration; // one frame in units of 100 ns
    };

    // Throws IllegalStateException ("LVideoTime::milliSecToFrame") while no system is chosen.
    LVideoTime(long long ms = 0);
    LVideoTime(const LVideoTime& other) = default;
    LVideoTime& operator=(const LVideoTime& other) = default;
    ~LVideoTime() = default;

    // Frame = the frame `ms` falls in (truncating); keeps `ms` as given. Unchanged on failure.
    void SetMilliSec(long long ms);
    // The start of the frame, rounded up to a whole millisecond. Throws IllegalStateException while
    // no system is chosen, IllegalArgumentException for a frame index outside 0..MAX_FRAME_COUNT
    // (both "Velmora::LVideoTime::frameToMilliSec").
    long long GetMilliSec() const;
    long long GetUnadjustedMilliSec() const { return m_unadjustedMilliSec; }
    // Sets the frame and its millisecond start; throws as GetMilliSec. Unchanged on failure.
    void SetFrameIndex(long long frame);
    long long GetFrameIndex() const { return m_frameIndex; }
    // The time code of the frame index (not drop-frame). Throws IllegalStateException
    // ("LVideoTime::GetTimeCode") while no system is chosen; the outputs are then untouched.
    void GetTimeCode(int& hours, int& minutes, int& seconds, int& frames) const;

    // Chooses the process video system: NTSC for 1, PAL for 2, none for any other value.
    static void SetVideoSystem(VIDEO_SYSTEM system);
    static VIDEO_SYSTEM GetVideoSystem();

    bool operator==(const LVideoTime& other) const { return m_frameIndex == other.m_frameIndex; }
    bool operator!=(const LVideoTime& other) const { return m_frameIndex != other.m_frameIndex; }
    bool operator<(const LVideoTime& other) const { return m_frameIndex < other.m_frameIndex; }
    bool operator>(const LVideoTime& other) const { return m_frameIndex > other.m_frameIndex; }
    bool operator<=(const LVideoTime& other) const { return m_frameIndex <= other.m_frameIndex; }
    bool operator>=(const LVideoTime& other) const { return m_frameIndex >= other.m_frameIndex; }

    // The time at the sum of both frame indices; ResultValueOutOfRangeException when the sum is
    // outside 0..MAX_FRAME_COUNT. The compound form leaves this time unchanged on failure.
    LVideoTime operator+(const LVideoTime& other) const;
    LVideoTime& operator+=(const LVideoTime& other);
    // The time at this frame index minus the other's; IllegalArgumentException when the other is
    // later. The compound form leaves this time unchanged on failure.
    LVideoTime operator-(const LVideoTime& other) const;
    LVideoTime& operator-=(const LVideoTime& other);

private:
    struct FrameTag {};
    // A time at `frame`, without a conversion from milliseconds.
    LVideoTime(FrameTag, long long frame);

    static long long frameToMilliSec(long long frame);
    static long long milliSecToFrame(long long ms);
    static LVideoTime atFrame(long long frame);
    static long long checkedSum(long long left, long long right, const char* operation);
    static void checkDifference(long long left, long long right, const char* operation);

    static const VideoSettings m_videoSettingsUnknown;
    static const VideoSettings m_videoSettingsNtsc;
    static const VideoSettings m_videoSettingsPal;
    static const VideoSettings* m_pVideoSettings;
    static constexpr long long TEN_THOUSAND = 10000; // frame-duration units per millisecond
    static constexpr long long MILLISEC_PER_HOUR = 3600000;
    // A frame index with any of these bits set is out of range (negative or too large).
    static constexpr uint64_t FRAME_COUNT_CHECK_MASK = 0xFFFFFF0000000000ull;
    static constexpr long long MAX_FRAME_COUNT = 0x000000FFFFFFFFFFll;

    long long m_unadjustedMilliSec;
    long long m_frameIndex;
};

} // namespace Velmora
