// An integer value of the engine.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <cstdint>

namespace Velmora {

class ARInteger : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARInteger");

    explicit ARInteger(int32_t v = 0) : value(v) {}
    int GetTypeId() const override { return kTypeId; }
    // "%d" of the value.
    ARString* ToString() override;

    int32_t value;
};

} // namespace Velmora
