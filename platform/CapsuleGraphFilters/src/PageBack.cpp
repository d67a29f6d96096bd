// The menu-background filter ("Custom Filter PageBack", libPageBack.so): the capsule's 32-bit
// pictures pass through unchanged between the decoder chain and the mixing renderer of the
// menu-background path.
#include "DecoderFilter.h"

#include "CapsuleGraphFilters/CapsuleGraphFilters.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Uuids.h"

#include <new>

namespace Velmora::CapsuleGraphFilters {

namespace {

class CPageBackFilter final : public CTransInPlaceFilter {
public:
    CPageBackFilter(IUnknown* outer, HRESULT* hr)
        : CTransInPlaceFilter(u"Custom Filter PageBack", outer, CLSID_PageBackFilter, hr, false) {}

    HRESULT CheckInputType(const CMediaType* type) override {
        return HdvGraphFilters::IsPictureType(*type) ? S_OK : S_FALSE;
    }
    HRESULT Transform(IMediaSample*) override { return S_OK; }
};

CUnknown* CreatePageBack(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CPageBackFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Custom Filter PageBack", &CLSID_PageBackFilter, CreatePageBack, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
