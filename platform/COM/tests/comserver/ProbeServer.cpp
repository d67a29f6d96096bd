// A COM server library for the module loader's tests: one class whose objects answer a number and
// count themselves, and a factory that refuses aggregation.
#include "ProbeServer.h"

#include "COM/ClassFactory.h"

#include <atomic>

using namespace Velmora;
using namespace ProbeServer;

namespace {

// Requests enter at DllGetClassObject, go to the one factory, and end in MakeProbe, which builds a
// Probe and queries it for the wanted interface. The live count follows construction and
// destruction, not references, and is atomic because objects may be made on several threads at
// once.
std::atomic<int> g_liveObjects{0};

class Probe final : public IProbe {
public:
    Probe() { ++g_liveObjects; }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == kProbeInterface) {
            *object = static_cast<IProbe*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        const uint32_t left = --m_count;
        if (left == 0) delete this;
        return left;
    }
    int Answer() override { return 42; }
    int LiveObjects() override { return g_liveObjects.load(); }

private:
    ~Probe() { --g_liveObjects; }
    std::atomic<uint32_t> m_count{1};
};

HRESULT MakeProbe(REFIID iid, void** object) {
    auto* probe = new Probe();
    const HRESULT hr = probe->QueryInterface(iid, object);
    // Drops the creation reference: after a good query the count goes from 2 to 1, the caller's;
    // after a refused one it reaches 0 and the probe is deleted.
    probe->Release();
    return hr;
}

StaticClassFactory g_factory(MakeProbe);

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The result is already null by now, so a refused class leaves no stale pointer.
    if (clsid != kProbeClass) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}
