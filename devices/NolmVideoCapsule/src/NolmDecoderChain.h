// The capsule graph's video decoder chain: the MPEG video decoder and, by the chain flags, the
// deinterlace filter (bit 1) and the caption branch (bit 2: rating filter, Line 21 decoder, caption
// mixer), added to the graph under fixed names and wired by free pins. The elements take no lock:
// the graph calls them under its own.
#pragma once

#include "NolmCapsuleGraph.h"

#include "FilterGraph/Vmr.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

namespace Velmora::NolmVideoCapsule {

class NolmDecoderChain {
public:
    explicit NolmDecoderChain(NolmCapsuleGraph* graph) : m_graph(graph) {}
    NolmDecoderChain(const NolmDecoderChain&) = delete;
    NolmDecoderChain& operator=(const NolmDecoderChain&) = delete;
    // RemoveAll, then releases everything.
    virtual ~NolmDecoderChain();

    // ConnectFilters(upstream, decoder); E_POINTER without graph or filter.
    virtual HRESULT ConnectInput(IBaseFilter* upstream);
    // The first output pin of the caption mixer, else of the deinterlace filter, else of the decoder.
    virtual HRESULT GetOutputPin(IPin** pin);
    // Odd values deinterlace, even ones do not (by variant).
    virtual HRESULT SetDeinterlace(DWORD value) = 0;
    // Adds or removes the branches whose bits changed and wires the chain anew; then SetDeinterlace(1).
    virtual HRESULT SetChain(DWORD flags);
    virtual HRESULT GetChain(DWORD* flags);
    virtual HRESULT SetDeinterlaceMode(DWORD mode);
    virtual HRESULT GetCaptionService(DWORD* service);
    virtual HRESULT SetCaptionService(DWORD service);
    virtual HRESULT GetCaptionVisible(DWORD* visible);
    virtual HRESULT SetCaptionVisible(DWORD visible);
    // 0x80040400 without the mixer.
    virtual HRESULT ResetCaptionMixer();
    // The rating filter's code and change event; 0x80040400 without it.
    virtual HRESULT GetRatingCode(DWORD* code);
    virtual HRESULT GetRatingEvent(HANDLE* event);
    // Removes from the graph and releases the deinterlace filter, the caption branch and the decoder.
    virtual HRESULT RemoveAll();
    // Disconnects the caption mixer, the Line 21 decoder, the rating filter and the deinterlace filter.
    virtual HRESULT DisconnectBranches();

protected:
    // The made decoder into the graph as `name`, its settings interface, then SetChain(0).
    HRESULT AddDecoder(const char16_t* name, REFIID settingsIid, void** settings);
    // The deinterlace filter's mode for an odd value, 0 for an even one (S_OK without its control).
    HRESULT SetFilterDeinterlace(DWORD value);
    bool HasDeinterlaceFilter() const { return static_cast<bool>(m_deinterlace); }

    NolmCapsuleGraph* m_graph;
    NolmRef<IBaseFilter> m_decoder;

private:
    HRESULT AddDeinterlaceFilter();
    void RemoveDeinterlaceFilter();
    HRESULT AddCaptionBranch();
    void RemoveCaptionBranch();
    void RemoveFilter(NolmRef<IBaseFilter>& filter);
    HRESULT Connect(IBaseFilter* upstream, IBaseFilter* downstream) {
        return m_graph->ConnectFilters(upstream, downstream);
    }

    DWORD m_flags = 0;
    NolmRef<IBaseFilter> m_deinterlace;
    NolmRef<IZjeDeinterlace> m_deinterlaceControl;
    DWORD m_deinterlaceMode = 2;
    NolmRef<IBaseFilter> m_rating;
    NolmRef<IRatingGate> m_ratingControl;
    NolmRef<IBaseFilter> m_line21;
    NolmRef<IAMLine21Decoder> m_line21Control;
    NolmRef<IBaseFilter> m_mixer;
    NolmRef<ICaptionMixer> m_mixerControl;
    DWORD m_captionVisible = 0;
    DWORD m_captionService = 1;
};

// The maker's video decoder ("KMVD.ax" beside the module, else its registered class).
class NolmKmvdChain final : public NolmDecoderChain {
public:
    explicit NolmKmvdChain(NolmCapsuleGraph* graph) : NolmDecoderChain(graph) {}
    // Makes the decoder, adds it as "Kovo Video Decoder Filter", takes its settings, SetChain(0).
    HRESULT Create();
    // Without the deinterlace filter the decoder's own deinterlacing (1025) follows the value; with it,
    // the decoder's is off and the filter follows the value.
    HRESULT SetDeinterlace(DWORD value) override;

private:
    NolmRef<IKovoVideoDecoder> m_settings;
};

// The system's MPEG video decoder {0246CA20-...}, by its registered class, set through its property set.
constexpr CLSID CLSID_PlainVideoDecoder{0x0246CA20, 0x776D, 0x11D2, {0x80, 0x10, 0x00, 0x10, 0x4B, 0x9B, 0x85, 0x92}};
// The decoder's settings; property 3 is its deinterlacing (1 on, 2 off).
constexpr GUID PROPSETID_PlainVideoDecoder{0x7ECC2AC0, 0xEB44, 0x11D4, {0xB3, 0x65, 0x00, 0x01, 0x02, 0x2A, 0x4A, 0x87}};
constexpr DWORD kPlainDecoderDeinterlace = 3;

class NolmPlainDecoderChain final : public NolmDecoderChain {
public:
    explicit NolmPlainDecoderChain(NolmCapsuleGraph* graph) : NolmDecoderChain(graph) {}
    // Makes the decoder, adds it as "Video Decoder Filter", takes its IKsPropertySet, SetChain(0).
    HRESULT Create();
    // 0 counts as 1. Without the deinterlace filter the decoder deinterlaces for an odd value (property
    // 3 is 1, else 2); with it, the decoder's is off (2) and the filter follows the value.
    HRESULT SetDeinterlace(DWORD value) override;

private:
    NolmRef<IKsPropertySet> m_settings;
};

} // namespace Velmora::NolmVideoCapsule
