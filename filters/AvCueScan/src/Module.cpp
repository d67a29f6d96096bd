// The server library's class table and entry points, and its version export.
#include "AvCueScanFilter.h"

#include "COM/FilterRegistration.h"
#include "COM/ServerExports.h"
#include "FilterGraph/Uuids.h"

#include <cstring>

namespace {

// No media types are listed for either pin, which fits an input that accepts every type.
constexpr Velmora::AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &Velmora::GUID_NULL, u"Output", 0, nullptr},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &Velmora::GUID_NULL, u"Input", 0, nullptr},
};
// MERIT_DO_NOT_USE keeps automatic graph building from picking the filter, so an application has
// to add it itself. The 2 must match the number of entries in kPins.
constexpr Velmora::AMOVIESETUP_FILTER kSetup{&Velmora::CLSID_AvCueScan, u"AvCue Scan",
                                             Velmora::MERIT_DO_NOT_USE, 2, kPins};
const Velmora::CFactoryTemplate g_Templates[] = {
    {u"AvCue Scan", &Velmora::CLSID_AvCueScan, Velmora::CAvCueScanFilter::CreateInstance, &kSetup},
};

} // namespace

VELMORA_COM_SERVER_EXPORTS(g_Templates)

extern "C" __attribute__((visibility("default"))) int ZQMPSDGlobalCheckVersion(char* buffer) {
    // A null buffer is tolerated: nothing is copied and the answer is still 0.
    if (buffer != nullptr) {
        std::memcpy(buffer, Velmora::kAvCueScanVersionText, std::strlen(Velmora::kAvCueScanVersionText) + 1);
    }
    return 0;
}
