// The media engine's timeline renders for the AC-3 and video timeline stages.
#include "TimelineRender.h"

#include "SkeldaTimeline.h"

#include <new>

namespace Velmora {

std::unique_ptr<ISkeldaTimeline> MakeSkeldaAudioTimeline(bool oneChannel) {
    if (oneChannel) {
        return std::unique_ptr<ISkeldaTimeline>(new (std::nothrow) SkeldaAudioTimeline1ch());
    }
    return std::unique_ptr<ISkeldaTimeline>(new (std::nothrow) SkeldaAudioTimeline());
}

std::unique_ptr<ISkeldaTimeline> MakeSkeldaVideoTimeline() {
    return std::unique_ptr<ISkeldaTimeline>(new (std::nothrow) SkeldaVideoTimeline());
}

} // namespace Velmora
