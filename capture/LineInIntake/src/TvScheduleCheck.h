// The schedule check of the media-platform TV device: the TV application's schedule when the
// application is installed, else the Media Center's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Velmora {

struct TvSchedules {
    std::function<bool()> tvApplicationInstalled;
    // The TV application's answer for the minutes and a device identifier.
    std::function<int32_t(int32_t minutes, const std::u16string& device)> tvApplication;
    // The Media Center's answer; none when no probe can be made.
    std::function<std::optional<int32_t>(int32_t minutes)> mediaCenter;

    // LBrumelSetting, KestleRecScheduleChecker and MceTimerProbe.
    static TvSchedules Installation();
};

// 0 the tuner is free; 413010 a scheduled recording runs now (answer 1); 413011 one starts within the
// minutes (answer 3); 413004 any other conflict; 413009 when no Media Center probe can be made.
int32_t CheckTvSchedule(const TvSchedules& schedules, int32_t minutes, const std::u16string& device);

} // namespace Velmora
