// A device plug-in whose class cannot be opened: the core must pass it by. It claims the TV kinds and
// would list a device "Failing" if its class were used.
#include "NolmBags.h"

#include "COM/ClassFactory.h"

using namespace Velmora;
using namespace Velmora::NolmStandIn;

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
        return Hand(MakeList({{{NOLM_PROPERTY_DEVICE_ID, Value(std::u16string(u"Failing"))}}}).Get(), iid, list);
    }
};

HRESULT MakeClass(REFIID iid, void** object) {
    Ref<FailingClass> made(new FailingClass());
    return Hand(static_cast<INolmClass*>(made.Get()), iid, object);
}

StaticClassFactory g_factory(MakeClass);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT NolmGetClassInfo(void*, CLSID* clsid, LONG* classKind,
                                                                           LONG* mediaKind) {
    *clsid = CLSID_FailingClass;
    *classKind = NOLM_CLASS_TV;
    *mediaKind = NOLM_MEDIA_TV_TUNER;
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    return clsid == CLSID_FailingClass ? g_factory.QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
}
