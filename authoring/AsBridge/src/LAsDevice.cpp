// LAsDevice: selecting an engine device.
#include "AsBridge/LAsDevice.h"

LAsError LAsDevice::SelectDevice(unsigned long index, LAsDevice** device) {
    LAsError result;
    AS_Device record{};
    result = AS_SelectDevice(static_cast<uint32_t>(index), &record);
    if (!result.IsError() && device != nullptr) {
        LAsDevice* selected = new LAsDevice();
        selected->SetImpl(&record, sizeof record);
        *device = selected;
    }
    return result;
}
