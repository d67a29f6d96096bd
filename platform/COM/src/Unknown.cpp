// CUnknown and the process's count of live COM objects.
#include "COM/Unknown.h"

namespace Velmora {

namespace {

std::atomic<LONG> g_objectsActive{0};

} // namespace

CBaseObject::CBaseObject(const char16_t* name) : m_pName(name) {
    ++g_objectsActive;
}

CBaseObject::~CBaseObject() {
    --g_objectsActive;
}

LONG CBaseObject::ObjectsActive() {
    return g_objectsActive.load();
}

CUnknown::CUnknown(const char16_t* name, IUnknown* outer, HRESULT*)
    : CBaseObject(name), m_inner(this), m_pUnknown(outer != nullptr ? outer : &m_inner) {}

CUnknown::~CUnknown() = default;

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown) {
        return GetInterface(&m_inner, object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() {
    return static_cast<ULONG>(++m_cRef);
}

ULONG CUnknown::NonDelegatingRelease() {
    const LONG left = --m_cRef;
    if (left == 0) {
        // A destructor that takes and drops a reference of its own must not delete twice.
        m_cRef = 1;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(left > 0 ? left : 1);
}

HRESULT GetInterface(IUnknown* unknown, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = unknown;
    unknown->AddRef();
    return S_OK;
}

} // namespace Velmora
