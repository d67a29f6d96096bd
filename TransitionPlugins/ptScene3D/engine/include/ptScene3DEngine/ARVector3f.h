// A vector of three reals.
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARVector3f : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARVector3f");

    ARVector3f() : ARVector3f(0.0f, 0.0f, 0.0f) {}
    ARVector3f(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f, %f".
    ARString* ToString() override;

    ARVector3f operator-(const ARVector3f& b) const { return {x - b.x, y - b.y, z - b.z}; }
    ARVector3f operator*(float s) const { return {x * s, y * s, z * s}; }
    // All three components exactly equal.
    bool operator==(const ARVector3f& b) const { return x == b.x && y == b.y && z == b.z; }

    float x;
    float y;
    float z;
};

} // namespace Velmora
