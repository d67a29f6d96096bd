// A rectangle: a position and a size.
#pragma once

#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARPoint.h"

namespace Velmora {

class ARRectangle : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARRectangle");

    ARRectangle(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0) // NOLINT
        : position(x, y), size(width, height) {}
    int GetTypeId() const override { return kTypeId; }
    // "ARRectangle[x=%d,y=%d,width=%d,height=%d]".
    ARString* ToString() override;

    ARPoint position;
    ARDimension size;
};

} // namespace Velmora
