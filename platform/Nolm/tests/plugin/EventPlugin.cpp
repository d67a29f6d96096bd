// A device plug-in of a kind of its own (class kind 3, media kind 7) that lists one device "Evented"
// and, when asked for a converter of it, reports through the core's device callback that the device
// went (event 2 with a copy of the source as the event's bag), then answers E_NOTIMPL.
#include "TestPlugin.h"

#include "COM/ClassFactory.h"
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "COM/TaskMemory.h"

using namespace Velmora;

namespace {

// {0E4B3C77-9D21-4C5A-8F10-6A2B7C9D1E36}
constexpr CLSID CLSID_EventClass{0x0E4B3C77, 0x9D21, 0x4C5A, {0x8F, 0x10, 0x6A, 0x2B, 0x7C, 0x9D, 0x1E, 0x36}};

class EventClass final : public NolmMulti<INolmClass, INolmDeviceClass> {
public:
    EventClass() : NolmMulti(IID_INolmClass, IID_INolmDeviceClass) {}
    HRESULT OpenClass(LONG) override { return S_OK; }
    HRESULT CloseClass() override { return S_OK; }
    HRESULT GetProperty(LONG, VARIANT*) override { return E_FAIL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetConverter(REFIID, INolmMedia* source, REFIID, INolmMedia*, REFIID, void**) override {
        INolmDeviceCallback* callback = m_callback;
        NolmRef<INolmMedia> bag;
        if (callback != nullptr && SUCCEEDED(source->Clone(IID_INolmMedia, bag.Out()))) {
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_I4;
            value.lVal = 0;
            callback->OnDeviceEvent(IID_INolmMedia, bag.Get(), 2, value);
        }
        return E_NOTIMPL;
    }
    HRESULT EnumObjects(REFIID, INolmMedia*, REFIID iid, void** list) override {
        NolmRef<NolmTestPlugins::Listing> made(new NolmTestPlugins::Listing(u"Evented"));
        return NolmHand(made.Get(), iid, list);
    }
    HRESULT SetDeviceCallback(REFIID iid, IUnknown* callback) override {
        m_callback = nullptr;
        if (callback == nullptr) {
            return S_OK;
        }
        INolmDeviceCallback* queried = nullptr;
        const HRESULT hr = callback->QueryInterface(iid, reinterpret_cast<void**>(&queried));
        if (SUCCEEDED(hr)) {
            queried->Release();
            m_callback = queried;
        }
        return hr;
    }

private:
    INolmDeviceCallback* m_callback = nullptr;
};

} // namespace

NOLM_TEST_PLUGIN_EXPORTS(EventClass, CLSID_EventClass, 7)
