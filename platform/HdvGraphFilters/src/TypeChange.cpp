// The video type change ("Video Type Change", libvtswap.so): decoded pictures pass on unchanged; the
// flag it is given (1 when de-interlacing is off) says whether they are progressive.
#include "COM/ServerExports.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

#include <atomic>
#include <new>

namespace Velmora::HdvGraphFilters {

namespace {

// Accepts video of whatever subtype, leaves each sample's bytes untouched and takes its one
// setting through an extra interface; the factory below creates it for the module's exports.
class CVideoTypeChange final : public CTransInPlaceFilter, public IVideoTypeChange {
public:
    CVideoTypeChange(IUnknown* outer, HRESULT* hr)
        : CTransInPlaceFilter(u"Video Type Change", outer, CLSID_VideoTypeChange, hr, false) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IVideoTypeChange) {
            return GetInterface(static_cast<IVideoTypeChange*>(this), object);
        }
        return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInputType(const CMediaType* type) override {
        // Only the major type is compared; S_FALSE refuses the others, yet it is a success code,
        // so FAILED() does not catch it.
        return type->majortype == MEDIATYPE_Video ? S_OK : S_FALSE;
    }
    // S_OK sends the sample on; S_FALSE here would drop it.
    HRESULT Transform(IMediaSample*) override { return S_OK; }

    HRESULT SetProgressive(DWORD progressive) override {
        // Any nonzero value counts as true, so 2 is stored just like 1.
        m_progressive = progressive != 0;
        return S_OK;
    }

private:
    std::atomic<bool> m_progressive{false};
};

CUnknown* CreateTypeChange(IUnknown* outer, HRESULT* hr) {
    // Allocation failure gives null instead of throwing across the COM boundary, so it is reported
    // through `hr`, which may itself be null.
    auto* filter = new (std::nothrow) CVideoTypeChange(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Video Type Change", &CLSID_VideoTypeChange, CreateTypeChange, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
