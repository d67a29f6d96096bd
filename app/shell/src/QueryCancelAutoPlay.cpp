// The AutoPlay canceller and its registration.
#include "ReelcraftShell/QueryCancelAutoPlay.h"

#include "COM/RunningObjectTable.h"

namespace Velmora {
namespace {
// Puts a COM object that answers AutoPlay queries with a refusal into the running object table.
// Register creates the object and keeps only the table's cookie; Revoke, also run by the wrapper's
// destructor, uses that cookie to take it out again. The counter follows construction and
// destruction, so it tells how many cancellers are still alive.
std::atomic<int> g_liveCancellers{0};
} // namespace

CQueryCancelAutoPlay::CQueryCancelAutoPlay() {
    ++g_liveCancellers;
}

CQueryCancelAutoPlay::~CQueryCancelAutoPlay() {
    --g_liveCancellers;
}

int CQueryCancelAutoPlay::LiveCount() {
    return g_liveCancellers.load();
}

HRESULT CQueryCancelAutoPlay::QueryInterface(REFIID iid, void** object) {
    if (!object) {
        return E_INVALIDARG;
    }
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IQueryCancelAutoPlay)) {
        *object = static_cast<IQueryCancelAutoPlay*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t CQueryCancelAutoPlay::AddRef() {
    return ++m_count;
}

uint32_t CQueryCancelAutoPlay::Release() {
    // The new count is copied because m_count is gone once the object deletes itself.
    const uint32_t left = --m_count;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT CQueryCancelAutoPlay::AllowAutoPlay(const char16_t*, uint32_t, const char16_t*, uint32_t) {
    return S_FALSE;
}

CQueryCancelAutoPlayWrapper::~CQueryCancelAutoPlayWrapper() {
    Revoke();
}

HRESULT CQueryCancelAutoPlayWrapper::Register() {
    auto* canceller = new CQueryCancelAutoPlay();
    IUnknown* unknown = nullptr;
    if (FAILED(canceller->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)))) {
        canceller->Release();
        return E_FAIL;
    }
    uint32_t cookie = 0;
    const HRESULT result = RegisterRunningObject(ROTFLAGS_REGISTRATIONKEEPSALIVE, unknown,
                                                 CLSID_ReelcraftAutoPlayCanceller, &cookie);
    if (SUCCEEDED(result)) {
        m_cookie = cookie;
    }
    // These give back the references from QueryInterface and from creation. After a successful
    // registration the table's strong reference keeps the object alive; after a failed one nothing
    // else holds it.
    unknown->Release();
    canceller->Release();
    return result;
}

HRESULT CQueryCancelAutoPlayWrapper::Revoke() {
    // Zero means nothing is registered, so a repeated call does nothing.
    if (m_cookie != 0) {
        RevokeRunningObject(m_cookie);
        m_cookie = 0;
    }
    return 0;
}

} // namespace Velmora
