// What the two-picture kernels ask of their picture list before they attach it.
#pragma once

#include "ptCommon/BandEngine.h"

namespace Velmora::Glint {

// Both sources and the target are there, of 4-byte pixels, and the sources of the target's size.
inline bool HasTwoSourcesOfTargetSize(const SeImageList* list) {
    if (list == nullptr || list->source0 == nullptr || list->source1 == nullptr || list->target == nullptr ||
        !list->source0->HasPixels32() || !list->source1->HasPixels32() || !list->target->HasPixels32()) {
        return false;
    }
    const SeImageDesc& target = *list->target;
    return list->source0->width == target.width && list->source0->height == target.height &&
           list->source1->width == target.width && list->source1->height == target.height;
}

} // namespace Velmora::Glint
