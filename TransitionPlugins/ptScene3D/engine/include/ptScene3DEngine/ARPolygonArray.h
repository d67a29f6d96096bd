// A dotXSI polygon list: every polygon has the same number of vertex references.
#pragma once

#include "ptScene3DEngine/ARPrimitiveArray.h"

#include <cstdint>

namespace Velmora {

class ARPolygonArray : public ARPrimitiveArray {
public:
    ARPolygonArray() = default;

    // The vertex count of the list's first polygon; 0 at construction.
    void SetVerticesPerPolygon(int32_t count) { verticesPerPolygon_ = count; }
    int32_t GetVerticesPerPolygon() const { return verticesPerPolygon_; }

private:
    int32_t verticesPerPolygon_ = 0;
};

} // namespace Velmora
