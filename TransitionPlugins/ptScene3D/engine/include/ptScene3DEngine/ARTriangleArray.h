// A dotXSI triangle list: three vertex references per triangle.
#pragma once

#include "ptScene3DEngine/ARPrimitiveArray.h"

namespace Velmora {

class ARTriangleArray : public ARPrimitiveArray {
public:
    ARTriangleArray() = default;
};

} // namespace Velmora
