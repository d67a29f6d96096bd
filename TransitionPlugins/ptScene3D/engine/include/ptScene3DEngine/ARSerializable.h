// The serialisable base of the scene objects.
#pragma once

#include "ptScene3DEngine/ARObject.h"

namespace Velmora {

// The serialisable base; never made on its own.
class ARSerializable : public ARObject {
public:
    // Two reserved operations, empty in every class.
    virtual void Reserved3(void*) {}
    virtual void Reserved4(void*) {}

protected:
    ARSerializable() = default;
};

} // namespace Velmora
