// A pair of reals (texture coordinates, scales).
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARVector2f : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARVector2f");

    ARVector2f(float x0 = 0.0f, float y0 = 0.0f) : x(x0), y(y0) {} // NOLINT: default (0, 0)
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f".
    ARString* ToString() override;

    float x;
    float y;
};

} // namespace Velmora
