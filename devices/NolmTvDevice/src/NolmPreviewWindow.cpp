/*
 * Picks and runs the object that shows the tuner's picture for a preview mode. MakePreviewWindow
 * turns the mode bits into an adapter; Open then stores what the renderer needs, and Attach
 * fetches the renderer from the video device and initialises it with those stored values, so Open
 * has to come before Attach. From then on the drawing calls go straight to the renderer until
 * Close drops it. Without a renderer they return the code given to the adapter's constructor. The
 * null adapter keeps just an attached flag and touches no device.
 */
#include "NolmPreviewWindow.h"

#include "NolmHalHardware.h"

namespace Velmora::NolmDevices {

namespace {

// Preview parameters of the custom renderers: the name, and the component id as text.
constexpr LONG kRendererNameProperty = 11177;
constexpr LONG kRendererComponentProperty = 11145;

// A text property of `bag`; E_INVALIDARG when it holds no text.
HRESULT ReadText(INolmMedia* bag, LONG id, VARIANT* value) {
    // Set first, so the value is a valid empty variant even when GetProperty leaves it untouched.
    VariantInit(value);
    const HRESULT result = bag->GetProperty(id, value);
    if (FAILED(result)) {
        return result;
    }
    // On success the caller owns the string and must free or keep it. A value of another type is
    // cleared here, so the caller has nothing to release after this failure.
    if (value->vt != VT_BSTR || value->bstrVal == nullptr) {
        VariantClear(value);
        return E_INVALIDARG;
    }
    return S_OK;
}

// The renderer's interface id, and whether it has the zoom operations.
template <class Renderer> struct RendererTraits;
template <> struct RendererTraits<INolmTunerRenderer> {
    static constexpr const IID& kIid = IID_INolmTunerRenderer;
    static constexpr bool kZoom = false;
};
template <> struct RendererTraits<INolmTunerCustomRenderer> {
    static constexpr const IID& kIid = IID_INolmTunerCustomRenderer;
    static constexpr bool kZoom = false;
};
template <> struct RendererTraits<INolmTunerPalvoRenderer> {
    static constexpr const IID& kIid = IID_INolmTunerPalvoRenderer;
    static constexpr bool kZoom = true;
};
template <> struct RendererTraits<INolmTunerCustomPalvoRenderer> {
    static constexpr const IID& kIid = IID_INolmTunerCustomPalvoRenderer;
    static constexpr bool kZoom = true;
};

} // namespace

// The two bits are judged apart, and 0x20 works inverted: setting it removes flag 2. Mode 0x1
// gives 2, mode 0x10001 gives 0x1002, and mode 0x21 gives 0.
LONG PreviewRendererFlags(LONG mode) {
    LONG flags = 0;
    if ((mode & 0x20) == 0) {
        flags |= 2;
    }
    if ((mode & 0x10000) != 0) {
        flags |= 0x1000;
    }
    return flags;
}

std::unique_ptr<NolmBasePreviewWindow> MakePreviewWindow(LONG mode) {
    // Tested before 0x1, so a Palvo mode gets its adapter even when 0x1 is clear: 0x6000 gives the
    // custom Palvo one. Mode 0x4000 alone falls to the null adapter below, while 0x4001 gives the
    // custom one.
    if ((mode & (0x2000 | 0x8000)) != 0) {
        if ((mode & 0x4000) != 0) {
            return std::make_unique<NolmCustomPalvoPreviewWindow>();
        }
        return std::make_unique<NolmPalvoPreviewWindow>();
    }
    if ((mode & 0x1) == 0) {
        return std::make_unique<NolmNullPreviewWindow>();
    }
    if ((mode & 0x4000) != 0) {
        return std::make_unique<NolmCustomPreviewWindow>();
    }
    return std::make_unique<NolmPreviewWindow>();
}

template <class Renderer> HRESULT NolmRendererWindow<Renderer>::Open(LONG mode, REFIID, IUnknown*) {
    m_mode = mode;
    return S_OK;
}

// Asks the video object for the device interface, then the device for the renderer interface that
// the traits name. A call that succeeds but leaves no pointer counts as E_NOINTERFACE, so
// Initialize gets a non-null renderer.
template <class Renderer> HRESULT NolmRendererWindow<Renderer>::Attach(IUnknown* video) {
    if (video == nullptr) {
        return E_POINTER;
    }
    // One renderer at a time: a second Attach is refused with the detached code and leaves the
    // first renderer bound. Close must come before attaching again.
    if (m_renderer) {
        return m_detached;
    }
    NolmRef<INolmTunerVideo> device;
    HRESULT result = video->QueryInterface(IID_INolmTunerVideo, device.Out());
    if (FAILED(result)) {
        return result;
    }
    if (!device) {
        return E_NOINTERFACE;
    }
    result = device->GetStreamInterface(RendererTraits<Renderer>::kIid, m_renderer.Out());
    if (FAILED(result)) {
        m_renderer.Reset();
        return result;
    }
    if (!m_renderer) {
        return E_NOINTERFACE;
    }
    // A renderer whose initialise fails stays attached until Close.
    return Initialize(m_renderer.Get());
}

// This and the forwarding calls below hand back the renderer's own result unchanged, or the
// detached code while no renderer is bound.
template <class Renderer> HRESULT NolmRendererWindow<Renderer>::PutOwner(NolmWindow window) {
    return m_renderer ? m_renderer->PutOwner(window) : m_detached;
}

template <class Renderer>
HRESULT NolmRendererWindow<Renderer>::PutVideoPosition(const NolmRect* source, const NolmRect* destination) {
    return m_renderer ? m_renderer->PutVideoPosition(source, destination) : m_detached;
}

template <class Renderer>
HRESULT NolmRendererWindow<Renderer>::GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) {
    return m_renderer ? m_renderer->GetColorKey(first, second, third, key) : m_detached;
}

template <class Renderer> HRESULT NolmRendererWindow<Renderer>::RePaint(NolmWindow window, NolmDc dc) {
    return m_renderer ? m_renderer->RePaint(window, dc) : m_detached;
}

template <class Renderer> HRESULT NolmRendererWindow<Renderer>::DisplayModeChanged(NolmWindow window) {
    return m_renderer ? m_renderer->DisplayModeChanged(window) : m_detached;
}

template <class Renderer> HRESULT NolmRendererWindow<Renderer>::GetCurrentImage(LONG* size, BYTE** image) {
    return m_renderer ? m_renderer->GetCurrentImage(size, image) : m_detached;
}

template <class Renderer> HRESULT NolmRendererWindow<Renderer>::GetZoomMode(LONG* mode) {
    // Decided at compile time: the discarded branch is not instantiated, so a renderer interface
    // without zoom operations still compiles. For those renderers the answer is the same whether
    // attached or not.
    if constexpr (RendererTraits<Renderer>::kZoom) {
        return m_renderer ? m_renderer->GetZoomMode(mode) : m_detached;
    } else {
        (void)mode;
        return NOLM_E_NOT_OFFERED;
    }
}

template <class Renderer> HRESULT NolmRendererWindow<Renderer>::PutZoomMode(LONG mode) {
    if constexpr (RendererTraits<Renderer>::kZoom) {
        return m_renderer ? m_renderer->PutZoomMode(mode) : m_detached;
    } else {
        (void)mode;
        return NOLM_E_NOT_OFFERED;
    }
}

// The renderer's own result is dropped and the reference released regardless, so closing a bound
// adapter gives S_OK and Attach can bind anew. The mode survives, as do a custom adapter's name
// and id.
template <class Renderer> HRESULT NolmRendererWindow<Renderer>::Close(LONG reserved) {
    if (!m_renderer) {
        // The plain adapter fails; the others have nothing to do.
        return m_detached == E_FAIL ? E_FAIL : S_FALSE;
    }
    (void)m_renderer->Close(reserved);
    m_renderer.Reset();
    return S_OK;
}

// The code for a missing renderer differs from the plain adapter's E_FAIL, which also makes Close
// without a renderer return S_FALSE here.
template <class Renderer> NolmCustomRendererWindow<Renderer>::NolmCustomRendererWindow()
    : NolmRendererWindow<Renderer>(NOLM_E_NOT_OPEN) {}

template <class Renderer> NolmCustomRendererWindow<Renderer>::~NolmCustomRendererWindow() { SysFreeString(m_name); }

template <class Renderer>
HRESULT NolmCustomRendererWindow<Renderer>::Open(LONG mode, REFIID, IUnknown* parameters) {
    if (parameters == nullptr) {
        return E_POINTER;
    }
    // `this->` is needed because the base class depends on the template parameter, and its members
    // are not found by plain name.
    this->m_mode = mode;
    try {
        return ReadIdentity(parameters);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

template <class Renderer> HRESULT NolmCustomRendererWindow<Renderer>::ReadIdentity(IUnknown* parameters) {
    // Dropping the old identity first means that a failed reopen can't leave the previous
    // renderer's name or id in use. SysFreeString accepts null, so the first Open needs no check.
    SysFreeString(m_name);
    m_name = nullptr;
    m_component = GUID{};
    NolmRef<INolmMedia> bag;
    HRESULT result = parameters->QueryInterface(IID_INolmMedia, bag.Out());
    if (FAILED(result)) {
        return result;
    }
    if (!bag) {
        return E_NOINTERFACE;
    }
    VARIANT text;
    result = ReadText(bag.Get(), kRendererNameProperty, &text);
    if (FAILED(result)) {
        return result;
    }
    // `text` is deliberately not cleared: m_name now owns the string, and the next ReadText resets
    // the variant without freeing it. The name stays set if reading the id then fails, until the
    // next Open or the destructor frees it.
    m_name = text.bstrVal; // taken over from the value
    result = ReadText(bag.Get(), kRendererComponentProperty, &text);
    if (FAILED(result)) {
        return result;
    }
    // The id is parsed into m_component, so its text is released whether or not the parse
    // succeeded.
    result = CLSIDFromString(text.bstrVal, &m_component);
    VariantClear(&text);
    return result;
}

template <class Renderer>
HRESULT NolmCustomRendererWindow<Renderer>::GetCustomInterface(REFIID iid, void** object) {
    return this->m_renderer ? this->m_renderer->GetCustomInterface(iid, object) : this->m_detached;
}

// E_FAIL is also the value Close compares with to tell the plain adapter from the others.
NolmPreviewWindow::NolmPreviewWindow() : NolmRendererWindow(E_FAIL) {}

HRESULT NolmPreviewWindow::GetCustomInterface(REFIID, void**) { return NOLM_E_NOT_OFFERED; }

HRESULT NolmPreviewWindow::Initialize(INolmTunerRenderer* renderer) {
    return renderer->Initialize(PreviewRendererFlags(m_mode));
}

HRESULT NolmCustomPreviewWindow::Initialize(INolmTunerCustomRenderer* renderer) {
    return renderer->Initialize(PreviewRendererFlags(m_mode), m_component, m_name);
}

NolmPalvoPreviewWindow::NolmPalvoPreviewWindow() : NolmRendererWindow(NOLM_E_NOT_OPEN) {}

// Unlike the plain adapter, this one reports the detached code first and says that custom
// interfaces are not offered just once a renderer is bound.
HRESULT NolmPalvoPreviewWindow::GetCustomInterface(REFIID, void**) {
    return m_renderer ? NOLM_E_NOT_OFFERED : m_detached;
}

// The mode has no influence on the Palvo renderers; both are initialised with 0 where the other
// two pass PreviewRendererFlags.
HRESULT NolmPalvoPreviewWindow::Initialize(INolmTunerPalvoRenderer* renderer) { return renderer->Initialize(0); }

HRESULT NolmCustomPalvoPreviewWindow::Initialize(INolmTunerCustomPalvoRenderer* renderer) {
    return renderer->Initialize(0, m_component, m_name);
}

HRESULT NolmNullPreviewWindow::Open(LONG, REFIID, IUnknown*) { return S_OK; }
// The argument is not looked at, so null is accepted, and a repeated call succeeds too, unlike in
// the renderer adapters.
HRESULT NolmNullPreviewWindow::Attach(IUnknown*) {
    m_attached = true;
    return S_OK;
}
HRESULT NolmNullPreviewWindow::GetCustomInterface(REFIID, void**) { return NOLM_E_NOT_OFFERED; }
HRESULT NolmNullPreviewWindow::PutOwner(NolmWindow) { return S_OK; }
HRESULT NolmNullPreviewWindow::PutVideoPosition(const NolmRect*, const NolmRect*) { return NOLM_E_NOT_OFFERED; }
HRESULT NolmNullPreviewWindow::GetColorKey(LONG*, LONG*, LONG*, LONG*) { return NOLM_E_NOT_OFFERED; }
// Apart from Close, the one call here whose answer depends on the flag.
HRESULT NolmNullPreviewWindow::RePaint(NolmWindow, NolmDc) { return m_attached ? S_OK : NOLM_E_NOT_OPEN; }
HRESULT NolmNullPreviewWindow::DisplayModeChanged(NolmWindow) { return S_OK; }
HRESULT NolmNullPreviewWindow::GetCurrentImage(LONG*, BYTE**) { return NOLM_E_NOT_OFFERED; }
HRESULT NolmNullPreviewWindow::GetZoomMode(LONG*) { return NOLM_E_NOT_OFFERED; }
HRESULT NolmNullPreviewWindow::PutZoomMode(LONG) { return NOLM_E_NOT_OFFERED; }
HRESULT NolmNullPreviewWindow::Close(LONG) {
    if (!m_attached) {
        return S_FALSE;
    }
    m_attached = false;
    return S_OK;
}

// The template members are defined in this source file, so the instantiations needed elsewhere
// have to be made here. A new renderer type needs its own line, plus a RendererTraits
// specialisation.
template class NolmRendererWindow<INolmTunerRenderer>;
template class NolmRendererWindow<INolmTunerCustomRenderer>;
template class NolmRendererWindow<INolmTunerPalvoRenderer>;
template class NolmRendererWindow<INolmTunerCustomPalvoRenderer>;
template class NolmCustomRendererWindow<INolmTunerCustomRenderer>;
template class NolmCustomRendererWindow<INolmTunerCustomPalvoRenderer>;

} // namespace Velmora::NolmDevices
