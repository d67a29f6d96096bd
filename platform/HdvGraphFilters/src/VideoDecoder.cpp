// The MPEG video decoder module ("Kovo MPEG Video Decoder", libkmvd.so): src/VideoDecoder.h.
#include "VideoDecoder.h"

#include "COM/ServerExports.h"

#include <new>

namespace Velmora::HdvGraphFilters {

namespace {

CUnknown* CreateVideoDecoder(IUnknown* outer, HRESULT* hr) {
    auto* decoder = new (std::nothrow) CVideoDecoder(outer, hr);
    if (decoder == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return decoder;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG Video Decoder", &CLSID_KovoMpegVideoDecoder, CreateVideoDecoder, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
