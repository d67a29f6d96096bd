// Cubic Hermite segments ("HERMITE" curves) with an in- and an out-tangent a key, taken as they are
// stored, at the timer's position.
#pragma once

#include "ptScene3DEngine/ARInterpolator.h"

namespace Velmora {

class ARHermiteInterpolator : public ARInterpolator {
public:
    ARHermiteInterpolator() = default;
    void addKey(float time, float value, float inTangent, float outTangent);
    ARArray<float>& inTangents() { return inTangents_; }
    ARArray<float>& outTangents() { return outTangents_; }
    // Removes the keys and their tangents.
    void clear() override;

protected:
    // s = (t - t0) / (t1 - t0): (2s^3 - 3s^2 + 1) y0 + (3s^2 - 2s^3) y1 + (s^3 - 2s^2 + s) out[i]
    // + (s^3 - s^2) in[i + 1].
    float SegmentValue(size_t i, float t) const override;
    size_t UsableKeys() const override;

private:
    ARArray<float> inTangents_;
    ARArray<float> outTangents_;
};

} // namespace Velmora
