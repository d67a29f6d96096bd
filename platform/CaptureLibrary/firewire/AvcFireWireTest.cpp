// The IEEE 1394 back end of the AV/C driver, on a real tape unit: skipped unless a /dev/fw* node
// answers as a tape subunit.
#include "CaptureLibrary/AvcTapeDriver.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/Uuids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Velmora {
namespace {

// The error_code overload keeps a /dev that cannot be opened from throwing: the loop then has no
// entries and the answer is false.
bool HasFireWireNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        // Searching from position 0 matches only a prefix: "fw0" passes, "xfw0" does not.
        if (entry.path().filename().string().rfind("fw", 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(AvcFireWire, ATapeSubunitOnTheBusIsADeviceOfTheDriver) {
    if (!HasFireWireNode()) {
        GTEST_SKIP() << "no /dev/fw* node";
    }
    ICreateDevEnum* system = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                               reinterpret_cast<void**>(&system)),
              S_OK);
    IEnumMoniker* devices = nullptr;
    IMoniker* unit = nullptr;
    // An empty category answers S_FALSE with a null enumerator, which a SUCCEEDED test would let
    // through.
    if (system->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &devices, 0) == S_OK) {
        IMoniker* moniker = nullptr;
        ULONG fetched = 0;
        while (unit == nullptr && devices->Next(1, &moniker, &fetched) == S_OK) {
            // Null at the start, so the free below does nothing when no name came back.
            LPOLESTR name = nullptr;
            if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &name)) &&
                std::u16string(name).find(u"avc#ieee1394#") != std::u16string::npos) {
                // The reference from Next passes to `unit` and is released at the end of the test;
                // monikers that do not match are released at once.
                unit = moniker;
            } else {
                moniker->Release();
            }
            CoTaskMemFree(name);
        }
        devices->Release();
    }
    system->Release();
    if (unit == nullptr) {
        GTEST_SKIP() << "no node answers as a tape subunit";
    }
    IAMExtTransport* transport = nullptr;
    ASSERT_EQ(unit->BindToObject(nullptr, nullptr, IID_IAMExtTransport, reinterpret_cast<void**>(&transport)),
              S_OK);
    LONG mode = 0;
    // EXPECT, unlike ASSERT, carries on after a failure, so the releases below still run.
    EXPECT_EQ(transport->get_Mode(&mode), S_OK);
    uint8_t probe[4] = {0x00, 0x20, 0x78, 0x1A};
    LONG length = 4;
    // The LPOLESTR* parameter carries a plain byte pointer here. The answer overwrites `probe`,
    // whose response code is not examined.
    EXPECT_EQ(transport->GetTransportBasicParameters(ED_RAW_EXT_DEV_CMD, &length,
                                                     reinterpret_cast<LPOLESTR*>(probe)),
              S_OK);
    transport->Release();
    unit->Release();
}

} // namespace
} // namespace Velmora
