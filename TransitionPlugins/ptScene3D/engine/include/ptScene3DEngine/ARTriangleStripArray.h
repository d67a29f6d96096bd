// A dotXSI strip list: the references are the strips one after another, their lengths listed.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARPrimitiveArray.h"

namespace Velmora {

class ARTriangleStripArray : public ARPrimitiveArray {
public:
    ARTriangleStripArray() = default;

    // The vertex count of each strip, in order; the builder appends one per strip.
    ARArray<int>& GetStripLengths() { return stripLengths_; }
    const ARArray<int>& GetStripLengths() const { return stripLengths_; }

private:
    ARArray<int> stripLengths_;
};

} // namespace Velmora
