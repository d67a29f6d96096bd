// libOverlayRenderers.so: stand-ins of the PC's overlay renderers for the capsule graph's tests,
// registered by DllRegisterServer only. Each renderer is the Video Mixing Renderer (so it draws and
// logs "frame WxH" as that one does) with the renderer's own interfaces, which keep what they are set
// to; the Citrel renderer's sound renderer is the DirectSound renderer.
#include "OverlayRenderers/AggregateDouble.h"

#include "CapsuleGraphFilters/OverlayRenderers.h"
#include "COM/ClassFactory.h"
#include "COM/ServerExports.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Vmr.h"

#include <new>

namespace Velmora::OverlayRenderers {

namespace {

// What the renderer interfaces hold.
struct Settings {
    // A getter called before its setter answers the zero set here. Values are kept without a range
    // check.
    DWORD zoom = 0;
    // One value behind both output interfaces.
    DWORD output = 0;
    LONG value1 = 0;
    LONG value2 = 0;
};

// The null check shared by the getters that return a single DWORD; on a null pointer nothing is
// written.
HRESULT Answer(DWORD* out, DWORD value) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = value;
    return S_OK;
}

// One class serves three renderers. It inherits all four interfaces, but a caller reaches only
// those that NonDelegatingQueryInterface hands out for the object's kind; drawing is left to the
// aggregated part.
class COverlayRenderer final : public CAggregateDouble,
                               public IOverlayZoom,
                               public IOverlayOutput,
                               public IHydrelParameter,
                               public IHydrelOutput {
public:
    enum Kind { Palvo, Citrel, Hydrel };
    explicit COverlayRenderer(Kind kind) : CAggregateDouble(u"Overlay renderer stand-in"), m_kind(kind) {}
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // Palvo has zoom and output, Citrel output only, Hydrel zoom and its own two interfaces.
        if (iid == IID_IOverlayZoom && m_kind != Citrel) {
            // The cast selects the base whose method table the caller expects; with several
            // interface bases, each lies at a different address in the object.
            return GetInterface(static_cast<IOverlayZoom*>(this), object);
        }
        if (iid == IID_IOverlayOutput && m_kind != Hydrel) {
            return GetInterface(static_cast<IOverlayOutput*>(this), object);
        }
        if ((iid == IID_IHydrelParameter || iid == IID_IHydrelOutput) && m_kind == Hydrel) {
            return iid == IID_IHydrelParameter ? GetInterface(static_cast<IHydrelParameter*>(this), object)
                                               : GetInterface(static_cast<IHydrelOutput*>(this), object);
        }
        // An interface refused for this kind also ends up here, so the part is asked for it.
        // Citrel asked for IOverlayZoom gets whatever the Video Mixing Renderer answers.
        return CAggregateDouble::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT PutZoomMode(DWORD mode) override {
        m_settings.zoom = mode;
        return S_OK;
    }
    HRESULT GetZoomMode(DWORD* mode) override { return Answer(mode, m_settings.zoom); }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    // IOverlayOutput and IHydrelOutput share these.
    HRESULT SetOutput(DWORD on) override {
        // This single override fills the slot in both interfaces, so a value set through one would
        // be read through the other.
        m_settings.output = on;
        return S_OK;
    }
    HRESULT GetOutput(DWORD* on) override { return Answer(on, m_settings.output); }
    HRESULT SetParameter(LONG value1, LONG value2) override {
        m_settings.value1 = value1;
        m_settings.value2 = value2;
        return S_OK;
    }
    HRESULT GetParameter(LONG* value1, LONG* value2) override {
        // Both pointers are checked before either is written, so a failed call changes neither.
        if (value1 == nullptr || value2 == nullptr) {
            return E_POINTER;
        }
        *value1 = m_settings.value1;
        *value2 = m_settings.value2;
        return S_OK;
    }

private:
    // Constant because COM expects an object to offer the same set of interfaces for its whole
    // life.
    const Kind m_kind;
    Settings m_settings;
};

// A stand-in of `clsid` over the part `partClass` (a class of the filter graph's own).
template <class Make> CUnknown* MakeStandIn(IUnknown* outer, HRESULT* hr, Make make, REFCLSID partClass) {
    if (outer != nullptr) {
        *hr = CLASS_E_NOAGGREGATION;
        return nullptr;
    }
    CAggregateDouble* object = make();
    if (object == nullptr) {
        *hr = E_OUTOFMEMORY;
        return nullptr;
    }
    const HRESULT made = object->MakePart(std::string(), partClass);
    if (FAILED(made)) {
        *hr = made;
        // No reference has been handed out yet, so the object is deleted directly instead of
        // released.
        delete object;
        return nullptr;
    }
    // On success *hr is not written and keeps the value the caller gave it.
    return object;
}

// The kind is a template argument, so the lambda needs no capture and each instance is a plain
// function whose address fits the table below.
template <COverlayRenderer::Kind kind> CUnknown* CreateRenderer(IUnknown* outer, HRESULT* hr) {
    return MakeStandIn(outer, hr, [] { return new (std::nothrow) COverlayRenderer(kind); },
                       CLSID_VideoMixingRenderer);
}

// Adds no interface of its own; beyond IUnknown, the sound renderer part answers.
CUnknown* CreateCitrelAudioRenderer(IUnknown* outer, HRESULT* hr) {
    return MakeStandIn(outer, hr, [] { return new (std::nothrow) CAggregateDouble(u"Citrel sound stand-in"); },
                       CLSID_DSoundRender);
}

// The overlay hardware's probe: its interface is all it has.
class COverlayProbe final : public CUnknown, public IOverlayProbe {
public:
    COverlayProbe() : CUnknown(u"Overlay probe stand-in", nullptr) {}
    DECLARE_IUNKNOWN

    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IOverlayProbe) {
            return GetInterface(static_cast<IOverlayProbe*>(this), object);
        }
        // There is no part to ask here, so an interface unknown to CUnknown is refused.
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }
};

CUnknown* CreateProbe(IUnknown* outer, HRESULT* hr) {
    if (outer != nullptr) {
        *hr = CLASS_E_NOAGGREGATION;
        return nullptr;
    }
    CUnknown* probe = new (std::nothrow) COverlayProbe;
    // Only the failure is reported through *hr; the null pointer is then returned below.
    if (probe == nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return probe;
}

// Each entry pairs a class id with the function that creates it. Both probe ids share CreateProbe,
// since their objects behave alike.
const CFactoryTemplate g_Templates[] = {
    {u"Palvo Video Renderer", &CLSID_PalvoRenderer, CreateRenderer<COverlayRenderer::Palvo>, nullptr},
    {u"Citrel Video Renderer", &CLSID_CitrelRenderer, CreateRenderer<COverlayRenderer::Citrel>, nullptr},
    {u"Hydrel Video Renderer", &CLSID_HydrelRenderer, CreateRenderer<COverlayRenderer::Hydrel>, nullptr},
    {u"Citrel Audio Renderer", &CLSID_CitrelAudioRenderer, CreateCitrelAudioRenderer, nullptr},
    {u"Palvo Overlay Probe", &CLSID_PalvoProbe, CreateProbe, nullptr},
    {u"Hydrel Overlay Probe", &CLSID_HydrelProbe, CreateProbe, nullptr},
};

} // namespace

} // namespace Velmora::OverlayRenderers

// Stands outside the namespaces, so the table is named in full; its unnamed namespace is still
// reachable within this source file.
VELMORA_COM_SERVER_EXPORTS(Velmora::OverlayRenderers::g_Templates)
