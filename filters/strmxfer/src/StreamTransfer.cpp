// The stream transfer filter: a byte stream passes from its input to its output unchanged.
#include "strmxfer/StreamTransfer.h"

#include "COM/ServerExports.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Uuids.h"

#include <new>

namespace Velmora {
namespace {

// Plugs a transform that does nothing into the in-place base class: a connection is judged by its
// major type alone, and Transform reports success without looking at the sample. The template
// table leads the server exports to the creator function.
class CStreamTransfer final : public CTransInPlaceFilter {
public:
    CStreamTransfer(IUnknown* outer, HRESULT* hr)
        : CTransInPlaceFilter(u"Stream Transfer", outer, CLSID_NolmStreamTransfer, hr, false) {}

    HRESULT CheckInputType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    HRESULT Transform(IMediaSample*) override { return S_OK; }
};

CUnknown* CreateStreamTransfer(IUnknown* outer, HRESULT* hr) {
    // With nothrow a failed allocation gives null, not an exception, and is reported through hr if
    // there is one.
    auto* filter = new (std::nothrow) CStreamTransfer(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Stream Transfer", &CLSID_NolmStreamTransfer, CreateStreamTransfer, nullptr},
};

} // namespace
} // namespace Velmora

VELMORA_COM_SERVER_EXPORTS(Velmora::g_Templates)
