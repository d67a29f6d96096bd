// A colour of four reals, red, green, blue and alpha.
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARColorf : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARColorf");

    ARColorf(float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f) // NOLINT: default all 0
        : red(r), green(g), blue(b), alpha(a) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f, %f, %f, %f" of red, green, blue, alpha, as ARVector4f's.
    ARString* ToString() override;

    float red;
    float green;
    float blue;
    float alpha;
};

} // namespace Velmora
