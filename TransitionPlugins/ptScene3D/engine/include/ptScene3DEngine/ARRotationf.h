// A transformation component: rotation angles about the three axes, in radians.
#pragma once

#include "ptScene3DEngine/ARVector3f.h"

namespace Velmora {

class ARRotationf : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARRotationf");

    ARRotationf(float x, float y, float z) : angles(x, y, z) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f, %f" of the vector.
    ARString* ToString() override;

    ARVector3f angles;
};

} // namespace Velmora
