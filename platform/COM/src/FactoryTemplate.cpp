// The class objects of factory templates and the entry points of server libraries.
#include "COM/FactoryTemplate.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"
#include "COM/Unknown.h"

#include <atomic>
#include <new>

namespace Velmora {

namespace {

std::atomic<LONG> g_serverLocks{0};

// The class object of one template: counted, and counted among the live objects.
class CClassFactory final : public IClassFactory, public CBaseObject {
public:
    explicit CClassFactory(const CFactoryTemplate* factoryTemplate)
        : CBaseObject(u"Class factory"), m_template(factoryTemplate) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            return GetInterface(static_cast<IClassFactory*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++m_cRef); }
    uint32_t Release() override {
        const LONG left = --m_cRef;
        if (left == 0) {
            delete this;
        }
        return static_cast<uint32_t>(left);
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // A part of an aggregate hands its outer object only its non-delegating unknown.
        if (outer != nullptr && iid != IID_IUnknown) {
            return CLASS_E_NOAGGREGATION;
        }
        HRESULT hr = S_OK;
        CUnknown* made = m_template->m_lpfnNew(outer, &hr);
        if (made == nullptr) {
            return FAILED(hr) ? hr : E_OUTOFMEMORY;
        }
        // The count goes to 1 and back, so a failed construction or query frees the object.
        made->NonDelegatingAddRef();
        if (SUCCEEDED(hr)) {
            hr = made->NonDelegatingQueryInterface(iid, object);
        }
        made->NonDelegatingRelease();
        if (FAILED(hr)) {
            *object = nullptr;
        }
        return hr;
    }

    HRESULT LockServer(bool lock) override {
        if (lock) {
            ++g_serverLocks;
        } else {
            --g_serverLocks;
        }
        return S_OK;
    }

private:
    ~CClassFactory() override = default;

    const CFactoryTemplate* m_template;
    std::atomic<LONG> m_cRef{1};
};

} // namespace

HRESULT ServerGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID clsid, REFIID iid,
                             void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
        return E_NOINTERFACE;
    }
    for (int i = 0; i < count; ++i) {
        if (!templates[i].IsClassID(clsid)) {
            continue;
        }
        auto* factory = new (std::nothrow) CClassFactory(&templates[i]);
        if (factory == nullptr) {
            return E_OUTOFMEMORY;
        }
        *object = static_cast<IClassFactory*>(factory);
        return S_OK;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerCanUnloadNow() {
    return CBaseObject::ObjectsActive() == 0 && g_serverLocks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT ServerRegister(const CFactoryTemplate* templates, int count, const void* addressInModule,
                       bool doRegister) {
    const std::string modulePath = ModulePathOf(addressInModule);
    if (doRegister && modulePath.empty()) {
        return E_FAIL;
    }
    HRESULT result = S_OK;
    for (int i = 0; i < count; ++i) {
        const CFactoryTemplate& entry = templates[i];
        HRESULT hr = S_OK;
        if (doRegister) {
            hr = RegisterServerClass(*entry.m_ClsID, entry.m_Name, modulePath, u"Both");
            if (SUCCEEDED(hr) && entry.m_pAMovieSetup_Filter != nullptr) {
                hr = RegisterFilter(*entry.m_pAMovieSetup_Filter);
            }
        } else {
            if (entry.m_pAMovieSetup_Filter != nullptr) {
                hr = UnregisterFilter(*entry.m_ClsID);
            }
            const HRESULT classResult = UnregisterServerClass(*entry.m_ClsID);
            hr = FAILED(hr) ? hr : classResult;
        }
        if (FAILED(hr)) {
            result = hr;
        }
    }
    return result;
}

} // namespace Velmora
