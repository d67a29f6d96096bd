// The camcorder package's one door (library CamcorderIntake).
#pragma once

#include "CamcorderIntake/ILVideoDeviceManager.h"

namespace Velmora {

// A new camcorder device manager with its worker running and no device open, or null when it cannot
// be built. The caller ends it with Release.
__attribute__((visibility("default"))) ILVideoDeviceManager* CreateVideoDeviceManager();

} // namespace Velmora
