// The MPEG audio decoder module ("Kovo MPEG Audio Decoder", libkmadtn.so): src/AudioDecoder.h.
#include "AudioDecoder.h"

#include "COM/ServerExports.h"

#include <new>

namespace Velmora::HdvGraphFilters {

namespace {

CUnknown* CreateAudioDecoder(IUnknown* outer, HRESULT* hr) {
    auto* decoder = new (std::nothrow) CAudioDecoder(outer, hr);
    if (decoder == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return decoder;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG Audio Decoder", &CLSID_KovoMpegAudioDecoder, CreateAudioDecoder, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
