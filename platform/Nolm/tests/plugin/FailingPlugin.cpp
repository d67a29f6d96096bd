// A device plug-in whose class cannot be opened: the core must pass it by. It claims the TV kinds and
// would list a device "Failing" if its class were used.
#include "TestPlugin.h"

#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "COM/TaskMemory.h"

using namespace Velmora;

namespace {

// {0E4B3C77-9D21-4C5A-8F10-6A2B7C9D1E35}
constexpr CLSID CLSID_FailingClass{0x0E4B3C77, 0x9D21, 0x4C5A, {0x8F, 0x10, 0x6A, 0x2B, 0x7C, 0x9D, 0x1E, 0x35}};

class FailingClass final : public NolmMulti<INolmClass, INolmDeviceClass> {
public:
    FailingClass() : NolmMulti(IID_INolmClass, IID_INolmDeviceClass) {}
    HRESULT OpenClass(LONG) override { return E_FAIL; }
    HRESULT CloseClass() override { return S_OK; }
    HRESULT GetProperty(LONG, VARIANT*) override { return E_FAIL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }
    HRESULT GetConverter(REFIID, INolmMedia*, REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }
    HRESULT EnumObjects(REFIID, INolmMedia*, REFIID iid, void** list) override {
        NolmRef<NolmTestPlugins::Listing> made(new NolmTestPlugins::Listing(u"Failing"));
        return NolmHand(made.Get(), iid, list);
    }
};

} // namespace

NOLM_TEST_PLUGIN_EXPORTS(FailingClass, CLSID_FailingClass, NOLM_MEDIA_TV_TUNER)
