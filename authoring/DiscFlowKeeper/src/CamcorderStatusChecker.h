// Tells a connected camcorder whether the program is ready for it, for the state that waits for the
// camcorder.
#pragma once

namespace Velmora {

class ILCamLink;
class ILVideoDeviceManager;

class CamcorderStatusChecker {
public:
    // True when the camcorder is connected and in a mode the program can work with; the camcorder is
    // told so, or told of an error.
    static bool CheckCamcorderStatus(ILVideoDeviceManager& devices, ILCamLink& camLink);
};

} // namespace Velmora
