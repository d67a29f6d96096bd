// A device plug-in whose class cannot be opened: the core must pass it by. It claims the TV kinds and
// would list a device "Failing" if its class were used.
#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "COM/TaskMemory.h"

using namespace Velmora;

namespace {

// {0E4B3C77-9D21-4C5A-8F10-6A2B7C9D1E35}
constexpr CLSID CLSID_FailingClass{0x0E4B3C77, 0x9D21, 0x4C5A, {0x8F, 0x10, 0x6A, 0x2B, 0x7C, 0x9D, 0x1E, 0x35}};

// The one device it would list: what the core copies of a listing (GetCount, GetItemProperties).
class Listing final : public NolmUnknown<INolmMediaList> {
public:
    Listing() : NolmMulti(IID_INolmMediaList) {}
    HRESULT SetCount(LONG) override { return E_NOTIMPL; }
    HRESULT GetCount(LONG* count) override {
        *count = 1;
        return S_OK;
    }
    HRESULT Add(REFIID, INolmMedia*) override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT GetItemProperty(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetItemProperties(LONG, ULONG* count, LONG** ids, VARIANT** values) override {
        *count = 1;
        *ids = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG)));
        *values = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT)));
        (*ids)[0] = NOLM_PROPERTY_DEVICE_ID;
        VariantInit(&(*values)[0]);
        (*values)[0].vt = VT_BSTR;
        (*values)[0].bstrVal = SysAllocString(u"Failing");
        return S_OK;
    }
    HRESULT PutItemProperty(LONG, LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT GetItem(LONG, REFIID, void**) override { return E_NOTIMPL; }
};

class FailingClass final : public NolmMulti<INolmClass, INolmDeviceClass> {
public:
    FailingClass() : NolmMulti(IID_INolmClass, IID_INolmDeviceClass) {}
    HRESULT OpenClass(LONG) override { return E_FAIL; }
    HRESULT CloseClass() override { return S_OK; }
    HRESULT GetProperty(LONG, VARIANT*) override { return E_FAIL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }
    HRESULT GetConverter(REFIID, INolmMedia*, REFIID, INolmMedia*, REFIID, void**) override { return E_FAIL; }
    HRESULT EnumObjects(REFIID, INolmMedia*, REFIID iid, void** list) override {
        NolmRef<Listing> made(new Listing());
        return NolmHand(made.Get(), iid, list);
    }
};

HRESULT MakeClass(REFIID iid, void** object) {
    NolmRef<FailingClass> made(new FailingClass());
    return NolmHand(static_cast<INolmClass*>(made.Get()), iid, object);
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
