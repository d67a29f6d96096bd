// A transformation component: a scaling along the three axes.
#pragma once

#include "ptScene3DEngine/ARVector3f.h"

namespace Velmora {

class ARScalingf : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARScalingf");

    ARScalingf(float x, float y, float z) : scale(x, y, z) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f, %f" of the vector.
    ARString* ToString() override;

    ARVector3f scale;
};

} // namespace Velmora
