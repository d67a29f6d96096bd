// TimelineRender: how the AC-3 and video timeline stages make their timeline renders.
#pragma once

#include "ISkeldaTimeline.h"

#include <functional>
#include <memory>

namespace Velmora {

// The sound render of a list: the one-channel kind when `oneChannel` (the source channel mask has one
// bit), else the plain kind. Null when no render can be made.
using AudioTimelineRenderFactory = std::function<std::unique_ptr<ISkeldaTimeline>(bool oneChannel)>;
// The picture render of a list (burning); null when none can be made.
using VideoTimelineRenderFactory = std::function<std::unique_ptr<ISkeldaTimeline>()>;

// The media engine's renders: SkeldaAudioTimeline1ch or SkeldaAudioTimeline, and SkeldaVideoTimeline.
std::unique_ptr<ISkeldaTimeline> MakeSkeldaAudioTimeline(bool oneChannel);
std::unique_ptr<ISkeldaTimeline> MakeSkeldaVideoTimeline();

} // namespace Velmora
