// Steps ("CONSTANT" curves): the value of the key at or before the moment, the moment being the end of
// the timer's current frame.
#pragma once

#include "ptScene3DEngine/ARInterpolator.h"

namespace Velmora {

class ARConstantInterpolator : public ARInterpolator {
public:
    ARConstantInterpolator() = default;
    void addKey(float time, float value) { AppendKey(time, value); }

protected:
    // With p the timer's position, d its period in milliseconds and f its frame rate:
    // m = trunc(p x f x d), q = m / 1000 (whole), t = (q + 1) x 1000 / (f x d); 0 when f x d <= 0.
    float TimeFromTimer(const ARTimer& timer) const override;
    float SegmentValue(size_t i, float t) const override;
};

} // namespace Velmora
