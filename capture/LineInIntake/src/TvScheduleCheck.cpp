// The schedule check of the media-platform TV device.
#include "TvScheduleCheck.h"

#include "KestleRecScheduleChecker/ILKestleRecScheduleChecker.h"
#include "MceTimerProbe/ILMceTimerProbe.h"
#include "Utility/LBrumelSetting.h"

namespace Velmora {
namespace {

// Asks one schedule source and turns its raw answer into a result code. Installation binds the
// callables to the real sources, while CheckTvSchedule takes whatever callables it is given, so a
// caller can put others in their place.
constexpr int32_t kMediaPlatformFailure = 413009;

} // namespace

TvSchedules TvSchedules::Installation() {
    return {&LBrumelSetting::IsInstalled,
            [](int32_t minutes, const std::u16string& device) {
                return ILKestleRecScheduleChecker::CheckRecSchedule(minutes, device);
            },
            [](int32_t minutes) -> std::optional<int32_t> {
                ILMceTimerProbe* probe = CreareMceTimerProbe();
                if (probe == nullptr) {
                    return std::nullopt;
                }
                const int32_t answer = probe->CheckRecSchedule(minutes);
                // Release comes after the answer is copied out, because the probe must not be used
                // once its reference is given back.
                probe->Release();
                return answer;
            }};
}

int32_t CheckTvSchedule(const TvSchedules& schedules, int32_t minutes, const std::u16string& device) {
    int32_t answer = 0;
    if (schedules.tvApplicationInstalled()) {
        answer = schedules.tvApplication(minutes, device);
    } else if (const std::optional<int32_t> mediaCenter = schedules.mediaCenter(minutes)) {
        // The condition above tests for presence, not value: a probe that answers 0 lands here and
        // yields 0, not 413009.
        answer = *mediaCenter;
    } else {
        return kMediaPlatformFailure;
    }
    switch (answer) {
    case 0:
        return 0;
    case 1:
        return 413010;
    case 3:
        return 413011;
    default:
        // An answer of 2 or -1 ends here, so an unknown answer counts as a conflict and not as a
        // free tuner.
        return 413004;
    }
}

} // namespace Velmora
