// A transformation component: an offset along the three axes.
#pragma once

#include "ptScene3DEngine/ARVector3f.h"

namespace Velmora {

class ARTranslationf : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARTranslationf");

    ARTranslationf(float x, float y, float z) : offset(x, y, z) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f, %f" of the vector.
    ARString* ToString() override;

    ARVector3f offset;
};

} // namespace Velmora
