// A real value of the engine.
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

class ARFloat : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARFloat");

    explicit ARFloat(float v = 0.0f) : value(v) {}
    int GetTypeId() const override { return kTypeId; }
    // "%f" of the value.
    ARString* ToString() override;

    float value;
};

} // namespace Velmora
