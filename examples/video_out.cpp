// The video-output control module at work: the utility made from libNolmVideoOut.so beside the
// program's libraries, initialised, and asked for its capability, the connected TV and, per monitor,
// the aspect and the TV output type. Prints
//   capability N
//   connected H S            (1 or 0 for an HDTV and an SDTV; "-" when the call fails)
//   monitor INDEX NAME aspect A type T   ("-" for a failing call)
// Without the PC model's video-setting library the monitors are still listed.
#include "Nolm/NolmVideoOutInterfaces.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/Variant.h"
#include "os/Text.h"

#include <cstdio>
#include <string>

using namespace Velmora;

namespace {

std::string Number(HRESULT hr, LONG value) {
    return FAILED(hr) ? "-" : std::to_string(value);
}

void PrintMonitor(INolmVideoOutMonitor* monitor) {
    LONG index = 0;
    monitor->MonitorType(&index);
    BSTR name = nullptr;
    monitor->MonitorName(&name);
    LONG aspect = 0;
    const HRESULT aspectResult = monitor->GetAspectMode(&aspect);
    LONG type = 0;
    const HRESULT typeResult = monitor->GetTVOutputType(&type);
    std::printf("monitor %d %s aspect %s type %s\n", static_cast<int>(index),
                name != nullptr ? Os::Utf16ToUtf8(name).c_str() : "-", Number(aspectResult, aspect).c_str(),
                Number(typeResult, type).c_str());
    SysFreeString(name);
}

} // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string module = ModuleFolderOf(nullptr) + "../lib/" + NOLM_VIDEO_OUT_LIBRARY;
    INolmVideoOutUtil* util = nullptr;
    const HRESULT made = CreateInstanceFromPath(module, CLSID_NolmVideoOutUtil, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_INolmVideoOutUtil, reinterpret_cast<void**>(&util));
    if (FAILED(made)) {
        std::fprintf(stderr, "the utility cannot be made from %s: 0x%08X\n", module.c_str(),
                     static_cast<unsigned>(made));
        return 1;
    }
    util->Initialize();
    LONG capability = 0;
    util->GetCapability(&capability);
    std::printf("capability %d\n", static_cast<int>(capability));
    VARIANT_BOOL hdtv = VARIANT_FALSE;
    VARIANT_BOOL sdtv = VARIANT_FALSE;
    if (SUCCEEDED(util->GetConnectedTVType(&hdtv, &sdtv))) {
        std::printf("connected %d %d\n", hdtv != VARIANT_FALSE ? 1 : 0, sdtv != VARIANT_FALSE ? 1 : 0);
    } else {
        std::printf("connected - -\n");
    }
    INolmVideoOutMonitor* primary = nullptr;
    INolmVideoOutMonitor* secondary = nullptr;
    if (SUCCEEDED(util->GetMonitors(&primary, &secondary))) {
        for (INolmVideoOutMonitor* monitor : {primary, secondary}) {
            if (monitor != nullptr) {
                PrintMonitor(monitor); // borrowed: the utility releases them
            }
        }
    }
    util->Finalize();
    util->Release();
    CoUninitialize();
    return 0;
}
