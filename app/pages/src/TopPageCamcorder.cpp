// The top page's view of the camcorder.
#include "TopPageCamcorder.h"

#include "DiscFlowKeeper/ILCamcorderIntake.h"

namespace Velmora {
namespace {
// The device modes of a camera (no tape transport), the medium state of a camcorder without a
// cassette, and the capability flags of the capture formats (MPEG, HDV, DV).
constexpr int32_t kTopPageCameraModes[] = {2, 4, 6};
constexpr int32_t kTopPageNoCassette = 2;
constexpr uint32_t kTopPageCaptureFormats = 0x01 | 0x02 | 0x04;
} // namespace

int32_t TopPageCamcorder::Kind(ILCamcorderIntake& camcorder) {
    if (!camcorder.IsDeviceReady()) {
        return 0;
    }
    const int32_t mode = camcorder.GetDeviceValue10();
    for (const int32_t camera : kTopPageCameraModes) {
        if (mode == camera) {
            return 2;
        }
    }
    return 1;
}

int32_t TopPageCamcorder::Mode(ILCamcorderIntake& camcorder) {
    if (!camcorder.IsDeviceReady()) {
        return 0;
    }
    return camcorder.GetConnectionState() == kTopPageNoCassette ? 1 : 2;
}

int32_t TopPageCamcorder::TransportState(ILCamcorderIntake& camcorder) {
    return camcorder.GetCamcorderMode();
}

int32_t TopPageCamcorder::CaptureCondition(ILCamcorderIntake& camcorder) {
    if (!camcorder.IsDeviceReady()) {
        return 0;
    }
    return (camcorder.GetDeviceFlags() & kTopPageCaptureFormats) == 0 ? 1 : 0;
}

} // namespace Velmora
