// Keys joined by straight lines ("LINEAR" curves), at the timer's position.
#pragma once

#include "ptScene3DEngine/ARInterpolator.h"

namespace Velmora {

class ARLinearInterpolator : public ARInterpolator {
public:
    ARLinearInterpolator() = default;
    void addKey(float time, float value) { AppendKey(time, value); }

protected:
    // y0 + (y1 - y0) / (t1 - t0) x (t - t0).
    float SegmentValue(size_t i, float t) const override;
};

} // namespace Velmora
