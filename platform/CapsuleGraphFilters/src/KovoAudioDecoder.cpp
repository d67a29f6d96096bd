// The capsule's MPEG audio decoder ("Kovo Mpeg Audio Decoder", libKMAD.so): the HDV plug-in's audio
// decoder (platform/HdvGraphFilters, src/AudioDecoder.h) under the capsule's class, with its mix:
// stereo, or one channel of the stream on both.
#include "AudioDecoder.h"

#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "COM/ServerExports.h"

#include <new>

namespace Velmora::CapsuleGraphFilters {

namespace {

class CKovoAudioDecoder final : public HdvGraphFilters::CAudioDecoder, public IKovoAudioSettings {
public:
    CKovoAudioDecoder(IUnknown* outer, HRESULT* hr)
        : CAudioDecoder(outer, hr, u"Kovo Mpeg Audio Decoder", CLSID_KovoCapsuleAudioDecoder) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IKovoAudioSettings) {
            return GetInterface(static_cast<IKovoAudioSettings*>(this), object);
        }
        return CAudioDecoder::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT GetMix(DWORD* mix) override {
        if (mix == nullptr) {
            return E_POINTER;
        }
        *mix = static_cast<DWORD>(m_channelPick + 1);
        return S_OK;
    }
    HRESULT SetMix(DWORD mix) override {
        if (mix > KMAD_MIX_RIGHT) {
            return E_INVALIDARG;
        }
        m_channelPick = static_cast<int>(mix) - 1;
        return S_OK;
    }
};

CUnknown* CreateAudioDecoder(IUnknown* outer, HRESULT* hr) {
    auto* decoder = new (std::nothrow) CKovoAudioDecoder(outer, hr);
    if (decoder == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return decoder;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo Mpeg Audio Decoder", &CLSID_KovoCapsuleAudioDecoder, CreateAudioDecoder, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
