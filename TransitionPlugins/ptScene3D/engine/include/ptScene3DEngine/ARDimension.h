// A size in whole units.
#pragma once

#include "ptScene3DEngine/ARObject.h"

#include <cstdint>

namespace Velmora {

// Keeps both extents exactly as given, negative ones included; two sizes are equal only when both
// extents match.
class ARDimension : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARDimension");

    // Not explicit, so a lone integer converts to a size with that width and height 0: 5 becomes 5
    // x 0.
    ARDimension(int32_t w = 0, int32_t h = 0) : width(w), height(h) {} // NOLINT: default 0 x 0
    int GetTypeId() const override { return kTypeId; }
    // "ARDimension[width=%d,height=%d]".
    ARString* ToString() override;

    bool operator==(const ARDimension& b) const { return width == b.width && height == b.height; }
    bool operator!=(const ARDimension& b) const { return !(*this == b); }

    int32_t width;
    int32_t height;
};

} // namespace Velmora
