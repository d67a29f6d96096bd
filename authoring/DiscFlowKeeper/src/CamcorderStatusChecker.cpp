/*
 * Asks the device manager for the transport and media state, then answers the camcorder with at
 * most one message. True is returned only on the path that sends the initialized message.
 */
#include "CamcorderStatusChecker.h"

#include "CamLink/ILCamLink.h"
#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "CoreKit/Log.h"

namespace Velmora {
namespace {
constexpr int32_t kTimeout = 2000;

bool SendError(ILCamLink& camLink) {
    camLink.SendError(0, kTimeout);
    LFILE_LOG(u"CamcorderStatusChecker::CheckCamcorderStatus SendError()\n");
    return false;
}
} // namespace

bool CamcorderStatusChecker::CheckCamcorderStatus(ILVideoDeviceManager& devices, ILCamLink& camLink) {
    int32_t mode = 0;
    int32_t connection = 0;
    try {
        mode = devices.GetTransportState();
        connection = devices.GetMediaState();
    } catch (...) {
        SendError(camLink);
        LFILE_LOG(u"Device not initialized\n");
        return false;
    }
    // Both conditions are needed: media state 1 with transport state 4 or 5 falls through to the
    // error at the end, as does a media state other than 0 and 1.
    if (connection == 1 && mode != 4 && mode != 5) {
        camLink.SendProgramInitialized(kTimeout);
        LFILE_LOG(u"CamcorderStatusChecker::CheckCamcorderStatus SendProgramInitialized()\n");
        return true;
    }
    // State 0 is only logged; the camcorder gets no message.
    if (connection == 0) {
        LFILE_LOG(u"CamcorderStatusChecker::CheckCamcorderStatus - CAMCORDER_MODE_UNKNOWN\n");
        return false;
    }
    return SendError(camLink);
}

} // namespace Velmora
