// A vector of four reals; the rows of the 4x4 and 3x4 matrices.
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARVector4f : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARVector4f");

    ARVector4f() : ARVector4f(0.0f, 0.0f, 0.0f, 1.0f) {}
    ARVector4f(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f, %f, %f".
    ARString* ToString() override;

    // Any of the four components differs (exact comparison).
    bool operator!=(const ARVector4f& b) const { return x != b.x || y != b.y || z != b.z || w != b.w; }
    // Component 0 to 3: x, y, z, w.
    float& operator[](int index) { return index == 0 ? x : index == 1 ? y : index == 2 ? z : w; }
    float operator[](int index) const { return index == 0 ? x : index == 1 ? y : index == 2 ? z : w; }

    float x;
    float y;
    float z;
    float w;
};

} // namespace Velmora
