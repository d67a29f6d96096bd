// The video decoder chain of the capsule graph.
#include "NolmDecoderChain.h"

#include "COM/ClassRegistry.h"

namespace Velmora::NolmVideoCapsule {

namespace {

constexpr DWORD kDeinterlaceBit = 1;
constexpr DWORD kCaptionBit = 2;

// The null name lets any output pin match. FindPin refuses a pointer that already holds a pin, so
// the caller passes one that is null, and then owns the reference it gets.
HRESULT FirstOutput(NolmCapsuleGraph* graph, IBaseFilter* filter, IPin** pin) {
    return graph->FindPin(filter, PINDIR_OUTPUT, nullptr, pin);
}

} // namespace

// RemoveAll calls back into the graph, so the graph object must still be alive when its chain is
// destroyed. The variant's settings interface is already released at this point, because a derived
// class's members go before the base destructor runs.
NolmDecoderChain::~NolmDecoderChain() {
    RemoveAll();
}

HRESULT NolmDecoderChain::ConnectInput(IBaseFilter* upstream) {
    if (m_graph == nullptr || upstream == nullptr) {
        return E_POINTER;
    }
    return Connect(upstream, m_decoder.Get());
}

// The choice goes from the far end of the chain backwards: flags 2 or 3 end at the mixer, 1 at the
// deinterlace filter and 0 at the decoder itself.
HRESULT NolmDecoderChain::GetOutputPin(IPin** pin) {
    if (pin == nullptr || m_graph == nullptr) {
        return E_POINTER;
    }
    IBaseFilter* last = m_mixer ? m_mixer.Get() : m_deinterlace ? m_deinterlace.Get() : m_decoder.Get();
    return FirstOutput(m_graph, last, pin);
}

// Works on the difference between the new flags and m_flags, but wires all branches again after
// any change. From 2 to 3, for example, the caption filters stay in the graph, the deinterlace
// filter is added, and then both paths are connected. Unchanged flags skip all this and only run
// SetDeinterlace(1).
HRESULT NolmDecoderChain::SetChain(DWORD flags) {
    HRESULT hr = S_OK;
    if (flags != m_flags) {
        // Comes before any adding or removing, since the wiring below connects by free pins and a
        // kept branch would otherwise still hold its old connections.
        hr = DisconnectBranches();
        const bool caption = (flags & kCaptionBit) != 0;
        const bool deinterlace = (flags & kDeinterlaceBit) != 0;
        if (SUCCEEDED(hr) && caption != ((m_flags & kCaptionBit) != 0)) {
            if (caption) {
                hr = AddCaptionBranch();
            } else {
                RemoveCaptionBranch();
            }
        }
        if (SUCCEEDED(hr) && deinterlace != ((m_flags & kDeinterlaceBit) != 0)) {
            if (deinterlace) {
                hr = AddDeinterlaceFilter();
            } else {
                RemoveDeinterlaceFilter();
            }
        }
        if (SUCCEEDED(hr) && caption) {
            hr = Connect(m_decoder.Get(), m_rating.Get());
            if (SUCCEEDED(hr)) {
                hr = Connect(m_rating.Get(), m_line21.Get());
            }
            if (SUCCEEDED(hr)) {
                hr = Connect(m_line21.Get(), m_mixer.Get());
            }
        }
        // The picture path: flags 1 gives decoder to deinterlace filter, 3 goes on from there to
        // the mixer, and 2 takes the decoder straight to the mixer. With 0 nothing is connected
        // here and the decoder's output stays the end of the chain.
        if (SUCCEEDED(hr) && deinterlace) {
            hr = Connect(m_decoder.Get(), m_deinterlace.Get());
            if (SUCCEEDED(hr) && caption) {
                hr = Connect(m_deinterlace.Get(), m_mixer.Get());
            }
        } else if (SUCCEEDED(hr) && caption) {
            hr = Connect(m_decoder.Get(), m_mixer.Get());
        }
        // AddCaptionBranch starts with service 0 and hidden captions, so the kept choices are
        // applied once the wiring stands. Their results are not looked at: a refused caption
        // setting does not fail the chain.
        if (SUCCEEDED(hr) && caption) {
            SetCaptionService(m_captionService);
            SetCaptionVisible(m_captionVisible);
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    m_flags = flags;
    // Goes to the variant's override, which looks at whether the deinterlace filter now exists and
    // so moves the deinterlacing between decoder and filter. Its result becomes the result of
    // SetChain, with the new flags already kept.
    return SetDeinterlace(1);
}

HRESULT NolmDecoderChain::GetChain(DWORD* flags) {
    if (flags == nullptr) {
        return E_POINTER;
    }
    *flags = m_flags;
    return S_OK;
}

// Only keeps the mode; the filter gets it at the next SetDeinterlace with an odd value.
HRESULT NolmDecoderChain::SetDeinterlaceMode(DWORD mode) {
    m_deinterlaceMode = mode;
    return S_OK;
}

HRESULT NolmDecoderChain::GetCaptionService(DWORD* service) {
    if (service == nullptr) {
        return E_POINTER;
    }
    if (m_line21Control) {
        return m_line21Control->GetCurrentService(service);
    }
    *service = m_captionService;
    return S_OK;
}

HRESULT NolmDecoderChain::SetCaptionService(DWORD service) {
    m_captionService = service;
    if (!m_line21Control) {
        return S_OK;
    }
    const HRESULT hr = m_line21Control->SetCurrentService(service);
    if (m_mixerControl) {
        m_mixerControl->Reset();
    }
    return hr;
}

HRESULT NolmDecoderChain::GetCaptionVisible(DWORD* visible) {
    if (visible == nullptr) {
        return E_POINTER;
    }
    if (m_mixerControl) {
        return m_mixerControl->GetVisible(visible);
    }
    *visible = m_captionVisible;
    return S_OK;
}

HRESULT NolmDecoderChain::SetCaptionVisible(DWORD visible) {
    m_captionVisible = visible;
    return m_mixerControl ? m_mixerControl->SetVisible(visible) : S_OK;
}

HRESULT NolmDecoderChain::ResetCaptionMixer() {
    return m_mixerControl ? m_mixerControl->Reset() : kNotOffered;
}

HRESULT NolmDecoderChain::GetRatingCode(DWORD* code) {
    return m_ratingControl ? m_ratingControl->GetRatingCode(code) : kNotOffered;
}

HRESULT NolmDecoderChain::GetRatingEvent(HANDLE* event) {
    return m_ratingControl ? m_ratingControl->GetEvent(6, event) : kNotOffered;
}

HRESULT NolmDecoderChain::RemoveAll() {
    RemoveDeinterlaceFilter();
    RemoveCaptionBranch();
    RemoveFilter(m_decoder);
    return S_OK;
}

// A failure does not stop the loop: the remaining filters are still disconnected and the first
// failure is returned.
HRESULT NolmDecoderChain::DisconnectBranches() {
    HRESULT result = S_OK;
    for (IBaseFilter* filter : {m_mixer.Get(), m_line21.Get(), m_rating.Get(), m_deinterlace.Get()}) {
        if (filter != nullptr) {
            const HRESULT hr = m_graph->DisconnectFilter(filter);
            if (FAILED(hr) && SUCCEEDED(result)) {
                result = hr;
            }
        }
    }
    return result;
}

// The settings interface must be in place before SetChain(0): the flags start at 0, so that call
// goes straight to SetDeinterlace(1), which answers E_POINTER without it.
HRESULT NolmDecoderChain::AddDecoder(const char16_t* name, REFIID settingsIid, void** settings) {
    HRESULT hr = m_graph->AddFilter(m_decoder.Get(), name);
    if (SUCCEEDED(hr)) {
        hr = m_decoder->QueryInterface(settingsIid, settings);
    }
    return SUCCEEDED(hr) ? SetChain(0) : hr;
}

// With the default mode 2, a value of 1 or 3 sets mode 2 and a value of 0 or 2 sets mode 0.
HRESULT NolmDecoderChain::SetFilterDeinterlace(DWORD value) {
    return m_deinterlaceControl ? m_deinterlaceControl->SetMode(value % 2 != 0 ? m_deinterlaceMode : 0) : S_OK;
}

HRESULT NolmDecoderChain::AddDeinterlaceFilter() {
    HRESULT hr = m_graph->LibraryFilter(u"zjeDeinterlace.ax", CLSID_ZjeDeinterlace, m_deinterlace);
    if (SUCCEEDED(hr)) {
        hr = m_deinterlace->QueryInterface(IID_IZjeDeinterlace, m_deinterlaceControl.Out());
    }
    if (SUCCEEDED(hr)) {
        // Adding to the graph is the last step, so on failure dropping the references is enough.
        // It also makes HasDeinterlaceFilter false again.
        hr = m_graph->AddFilter(m_deinterlace.Get(), u"ZJE Deinterlace Filter");
    }
    if (FAILED(hr)) {
        m_deinterlaceControl.Reset();
        m_deinterlace.Reset();
    }
    return hr;
}

void NolmDecoderChain::RemoveDeinterlaceFilter() {
    m_deinterlaceControl.Reset();
    RemoveFilter(m_deinterlace);
}

HRESULT NolmDecoderChain::AddCaptionBranch() {
    HRESULT hr = m_graph->LibraryFilter(u"RatingGate.ax", CLSID_RatingGate, m_rating);
    if (SUCCEEDED(hr)) {
        hr = m_rating->QueryInterface(IID_IRatingGate, m_ratingControl.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->LibraryFilter(u"CapMixer.ax", CLSID_CaptionMixer, m_mixer);
    }
    if (SUCCEEDED(hr)) {
        hr = m_mixer->QueryInterface(IID_ICaptionMixer, m_mixerControl.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_mixerControl->SetVisible(0);
    }
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(CLSID_Line21Decoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, m_line21.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_line21->QueryInterface(IID_IAMLine21Decoder, m_line21Control.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_line21Control->SetCurrentService(0);
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->AddFilter(m_rating.Get(), u"Rating Decoder Filter");
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->AddFilter(m_mixer.Get(), u"CC Mix Filter");
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->AddFilter(m_line21.Get(), u"Line21 Decoder Filter");
    }
    // Three filters are added one after another, so some may already be in the graph; the full
    // removal takes those out and also releases the ones never added.
    if (FAILED(hr)) {
        RemoveCaptionBranch();
    }
    return hr;
}

void NolmDecoderChain::RemoveCaptionBranch() {
    m_ratingControl.Reset();
    m_mixerControl.Reset();
    m_line21Control.Reset();
    RemoveFilter(m_rating);
    RemoveFilter(m_mixer);
    RemoveFilter(m_line21);
}

// Takes the reference itself and leaves it empty, so a second removal does nothing. The filter
// leaves the graph while the chain still holds it.
void NolmDecoderChain::RemoveFilter(NolmRef<IBaseFilter>& filter) {
    if (filter && m_graph != nullptr) {
        m_graph->RemoveFilter(filter.Get());
    }
    filter.Reset();
}

HRESULT NolmKmvdChain::Create() {
    // The decoder's file is "libkmvd.so" (the HDV plug-in's name for it).
    HRESULT hr = m_graph->LibraryFilter(u"kmvd.ax", CLSID_KovoMpegVideoDecoder, m_decoder);
    // The registered class is tried only when the library beside the module gives no decoder.
    if (FAILED(hr)) {
        hr = CoCreateInstance(CLSID_KovoMpegVideoDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              m_decoder.Out());
    }
    return SUCCEEDED(hr) ? AddDecoder(u"Kovo Video Decoder Filter", IID_IKovoVideoDecoder, m_settings.Out()) : hr;
}

HRESULT NolmKmvdChain::SetDeinterlace(DWORD value) {
    if (!m_settings) {
        return E_POINTER;
    }
    // Only one of the two deinterlaces: the decoder's own is switched off first, and the filter is
    // left as it was if that fails.
    if (HasDeinterlaceFilter()) {
        const HRESULT hr = m_settings->SetProperty(KMVD_PROPERTY_DEINTERLACE, 0);
        return FAILED(hr) ? hr : SetFilterDeinterlace(value);
    }
    return m_settings->SetProperty(KMVD_PROPERTY_DEINTERLACE, value % 2 != 0 ? 1 : 0);
}

HRESULT NolmPlainDecoderChain::Create() {
    HRESULT hr = CoCreateInstance(CLSID_PlainVideoDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  m_decoder.Out());
    return SUCCEEDED(hr) ? AddDecoder(u"Video Decoder Filter", IID_IKsPropertySet, m_settings.Out()) : hr;
}

HRESULT NolmPlainDecoderChain::SetDeinterlace(DWORD value) {
    if (!m_settings) {
        return E_POINTER;
    }
    // After this, 0 and 1 both deinterlace while 2 does not. Without the filter, 0 sends setting 1
    // and 2 sends setting 2; with the filter the decoder gets 2 for any value.
    value = value == 0 ? 1 : value;
    const bool decoderDeinterlaces = !HasDeinterlaceFilter() && value % 2 != 0;
    DWORD setting = decoderDeinterlaces ? 1 : 2;
    const HRESULT hr = m_settings->Set(PROPSETID_PlainVideoDecoder, kPlainDecoderDeinterlace, nullptr, 0, &setting,
                                       sizeof setting);
    // With the filter present its result is the answer, and that of the decoder's property is
    // dropped.
    return HasDeinterlaceFilter() ? SetFilterDeinterlace(value) : hr;
}

} // namespace Velmora::NolmVideoCapsule
