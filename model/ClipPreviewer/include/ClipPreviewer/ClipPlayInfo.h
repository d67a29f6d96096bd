// ClipPlayInfo: where playback stands in the play list and in its current clip.
#pragma once

#include "Utility/LVideoTime.h"

#include <cstdint>

namespace Velmora {

// All zero when made (a video system must be chosen, as for every LVideoTime).
struct ClipPlayInfo {
    LVideoTime position;     // in the whole list
    LVideoTime clipPosition; // in the current clip
    uint32_t clipIndex = 0;
    uint32_t tag = 0; // the current clip's tag
    int32_t reserved = 0;
};

} // namespace Velmora
