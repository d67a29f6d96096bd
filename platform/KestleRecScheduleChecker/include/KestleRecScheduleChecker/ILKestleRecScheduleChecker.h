// ILKestleRecScheduleChecker: the recording schedule of the maker's TV application, as the TV capture
// devices ask it whether the tuner is free for a recording.
#pragma once

#include <cstdint>
#include <string>

#define KESTLERECSCHEDULECHECKER_API __attribute__((visibility("default")))

// The schedule of this build is a setting: the answer is the DWORD `Answer` of the user key
// "Software\Velmora\KestleRecScheduleChecker" (0 when missing), and every question is written back
// there as `LastMinutes` and `LastDevice`, so the recording side can be seen from outside. Any thread.
class KESTLERECSCHEDULECHECKER_API ILKestleRecScheduleChecker {
public:
    // 0 the tuner is free for `minutes` from now; 1 a scheduled recording runs now; 3 one starts within
    // the minutes; other values are other conflicts.
    static int32_t CheckRecSchedule(int32_t minutes);
    // The same for the tuner of the device identifier `device` (empty: any tuner).
    static int32_t CheckRecSchedule(int32_t minutes, const std::u16string& device);
};
