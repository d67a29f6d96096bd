// An interpolator that answers a set value and counts its evaluations, for the scene objects' tests.
#pragma once

#include "ptScene3DEngine/ARInterpolator.h"

namespace Velmora {

class CountingInterpolator : public ARInterpolator {
public:
    explicit CountingInterpolator(float value = 0.0f) : value(value) {}
    float evaluate(int) override {
        ++evaluations;
        return value;
    }

    float value;
    int evaluations = 0;

protected:
    float SegmentValue(size_t, float) const override { return value; }
};

} // namespace Velmora
