// A point in whole units.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <cstdint>

namespace Velmora {

class ARPoint : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARPoint");

    ARPoint(int32_t x0 = 0, int32_t y0 = 0) : x(x0), y(y0) {} // NOLINT: default (0, 0)
    int GetTypeId() const override { return kTypeId; }
    // "ARPoint[x=%d,y=%d]".
    ARString* ToString() override;

    int32_t x;
    int32_t y;
};

} // namespace Velmora
