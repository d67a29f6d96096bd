// The capsule graph's render paths: how the decoded picture reaches the client's window. The default
// path is the Video Mixing Renderer, windowless, clipped to the owner window; the menu-background path
// puts a filter the preview media name in front of it. Operations a path does not offer answer
// 0x80040400.
#pragma once

#include "NolmCapsuleGraph.h"

#include "CapsuleGraphFilters/OverlayRenderers.h"
#include "FilterGraph/Vmr.h"

#include <string>

namespace Velmora::NolmVideoCapsule {

class NolmRenderPath {
public:
    NolmRenderPath() = default;
    NolmRenderPath(const NolmRenderPath&) = delete;
    NolmRenderPath& operator=(const NolmRenderPath&) = delete;
    virtual ~NolmRenderPath() = default;

    virtual HRESULT Create(NolmCapsuleGraph* graph, HWND window) = 0;
    virtual HRESULT ConnectPin(IPin* pin) = 0;
    virtual HRESULT ConnectFilter(IBaseFilter* filter) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT Remove() = 0;
    virtual HRESULT Init(DWORD mode, REFIID iid, IUnknown* media) = 0;
    virtual HRESULT GetPreviewMode(DWORD* mode) {
        if (mode == nullptr) {
            return E_POINTER;
        }
        *mode = m_mode;
        return S_OK;
    }
    virtual HRESULT GetCustomInterface(REFIID, void**) { return kNotOffered; }
    virtual HRESULT SetVideoPosition(const RECT*, const RECT*) { return kNotOffered; }
    virtual HRESULT GetColorKey(DWORD*) { return kNotOffered; }
    virtual HRESULT PutColorKey(DWORD) { return kNotOffered; }
    virtual HRESULT RePaint(HWND, LONG_PTR) { return kNotOffered; }
    virtual HRESULT DisplayModeChanged(HWND) { return kNotOffered; }
    // `*image`: a packed DIB in task memory, the caller's to free; `*size` its bytes.
    virtual HRESULT GetCurrentImage(LONG*, BYTE**) { return kNotOffered; }
    virtual HRESULT GetNativeVideoSize(LONG*, LONG*, LONG*, LONG*) { return kNotOffered; }
    virtual HRESULT PutZoomMode(DWORD) { return kNotOffered; }
    virtual HRESULT GetZoomMode(DWORD*) { return kNotOffered; }
    // The Hydrel renderer's parameter (E_FAIL on the other paths).
    virtual HRESULT PutRendererParameter(LONG, LONG) { return E_FAIL; }

protected:
    DWORD m_mode = 0;
};

// What the windowless renderers share: the mode, the owner window and the renderer's windowless
// control, through which the video position, the colour key, repaints and display-mode changes go
// (E_FAIL without the control).
class NolmWindowlessPath : public NolmRenderPath {
public:
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override;
    HRESULT GetColorKey(DWORD* key) override;
    HRESULT PutColorKey(DWORD key) override;
    // Into `window` (the owner for null); E_FAIL for a null device context.
    HRESULT RePaint(HWND window, LONG_PTR dc) override;
    // The renderer learns of the new display mode and repaints into `window` (the owner for null);
    // E_FAIL without a device context of it.
    HRESULT DisplayModeChanged(HWND window) override;

protected:
    HWND Target(HWND window) const { return window ? window : m_window; }

    HWND m_window = nullptr;
    NolmRef<IVMRWindowlessControl> m_control;
};

// The Video Mixing Renderer {B87BEB7B-...} as "VMR Filter".
class NolmVmrPath final : public NolmWindowlessPath {
public:
    ~NolmVmrPath() override { Remove(); }

    // E_FAIL without graph or window; S_FALSE when made already. Windowless, overlays for mode bit
    // 0x20 (off-screen otherwise), clipped to `window`, no aspect correction, on the window's monitor.
    HRESULT Create(NolmCapsuleGraph* graph, HWND window) override;
    HRESULT ConnectPin(IPin* pin) override;
    HRESULT ConnectFilter(IBaseFilter* filter) override;
    HRESULT Disconnect() override;
    // S_FALSE when nothing is made.
    HRESULT Remove() override;
    HRESULT Init(DWORD mode, REFIID iid, IUnknown* media) override;
    // The picture shown, header and rows; the size counts the header, its colour table and the rows.
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override;
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override;

    IBaseFilter* Renderer() const { return m_renderer.Get(); }

private:
    HRESULT SelectMonitor(HWND window);

    NolmCapsuleGraph* m_graph = nullptr;
    NolmRef<IBaseFilter> m_renderer;
};

// The menu-background path (mode bit 0x4000): the filter the preview media name ("Custom Filter
// PageBack") in front of the Video Mixing Renderer.
class NolmPageBackPath final : public NolmRenderPath {
public:
    ~NolmPageBackPath() override { Remove(); }

    // E_POINTER without media, E_INVALIDARG without bit 0x4000. From the media: 11145, the filter's
    // class (text); 11177, when present, the file name of its library beside the plug-in, E_INVALIDARG
    // when it names a folder.
    HRESULT Init(DWORD mode, REFIID iid, IUnknown* media) override;
    // The Video Mixing Renderer path, then the filter: its registered class, else the 11177 library
    // beside the plug-in, else "PageBack.ax" there.
    HRESULT Create(NolmCapsuleGraph* graph, HWND window) override;
    HRESULT ConnectPin(IPin* pin) override;
    HRESULT ConnectFilter(IBaseFilter* filter) override;
    HRESULT Disconnect() override;
    HRESULT Remove() override;
    HRESULT GetPreviewMode(DWORD* mode) override { return m_vmr.GetPreviewMode(mode); }
    HRESULT GetCustomInterface(REFIID iid, void** object) override;
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override {
        return m_vmr.SetVideoPosition(source, destination);
    }
    HRESULT GetColorKey(DWORD* key) override { return m_vmr.GetColorKey(key); }
    HRESULT PutColorKey(DWORD key) override { return m_vmr.PutColorKey(key); }
    HRESULT RePaint(HWND window, LONG_PTR dc) override { return m_vmr.RePaint(window, dc); }
    HRESULT DisplayModeChanged(HWND window) override { return m_vmr.DisplayModeChanged(window); }
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override { return m_vmr.GetCurrentImage(size, image); }
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override {
        return m_vmr.GetNativeVideoSize(width, height, aspectWidth, aspectHeight);
    }

private:
    NolmVmrPath m_vmr;
    NolmCapsuleGraph* m_graph = nullptr;
    CLSID m_clsid{};
    std::u16string m_library;
    NolmRef<IBaseFilter> m_filter;
};

// The overlay renderers' pictures are 720 x 480: others go through the resize filter ("Resize Filter"
// from "YUY2_Scale.ax" beside the plug-in) set to 720 x 480 of 4 by 3.
class NolmResizeInsert {
public:
    // `pin` into a new resize filter of `mode` (RESIZE_FILL or RESIZE_KEEP_ASPECT), whose output then
    // goes to `renderer`.
    HRESULT Insert(NolmCapsuleGraph* graph, IPin* pin, DWORD mode, IBaseFilter* renderer);
    void Disconnect(NolmCapsuleGraph* graph);
    void Remove(NolmCapsuleGraph* graph);
    IBaseFilter* Filter() const { return m_filter.Get(); }

private:
    NolmRef<IBaseFilter> m_filter;
};

// The Citrel renderer (mode bit 0x1000), which needs no window: "Citrel Video Filter", its pictures
// resized unless they are 720 x 480.
class NolmCitrelPath final : public NolmRenderPath {
public:
    ~NolmCitrelPath() override { Remove(); }

    // E_FAIL without graph; S_FALSE when made; an unavailable renderer 0x80043402.
    HRESULT Create(NolmCapsuleGraph* graph, HWND window) override;
    HRESULT ConnectPin(IPin* pin) override;
    HRESULT ConnectFilter(IBaseFilter*) override { return kNotOffered; }
    HRESULT Disconnect() override;
    HRESULT Remove() override;
    HRESULT Init(DWORD mode, REFIID iid, IUnknown* media) override;
    HRESULT RePaint(HWND, LONG_PTR) override { return S_FALSE; }
    HRESULT DisplayModeChanged(HWND) override { return S_FALSE; }

private:
    NolmCapsuleGraph* m_graph = nullptr;
    NolmRef<IBaseFilter> m_renderer;
    NolmResizeInsert m_resize;
};

// The Palvo (0x2000) and Hydrel (0x8000) renderers: windowless, pictures outside 320-720 x 240-480
// resized to 720 x 480, and with mode bit 0x4000 the OSD filter the preview media name ("Custom Filter
// OSD InPlace", by its registered class) in front of the renderer.
class NolmOverlayPath : public NolmWindowlessPath {
public:
    ~NolmOverlayPath() override { Remove(); }

    // With 0x4000: E_POINTER without media; 11145 of the media, the OSD filter's class (text).
    HRESULT Init(DWORD mode, REFIID iid, IUnknown* media) override;
    // E_FAIL without graph or window; S_FALSE when made; an unavailable renderer 0x80043402.
    HRESULT Create(NolmCapsuleGraph* graph, HWND window) override;
    HRESULT ConnectPin(IPin* pin) override;
    HRESULT ConnectFilter(IBaseFilter*) override { return kNotOffered; }
    HRESULT Disconnect() override;
    HRESULT Remove() override;
    // 0x80040400 without mode bit 0x4000; else the OSD filter's interface.
    HRESULT GetCustomInterface(REFIID iid, void** object) override;
    // The size the renderer shows: the picture's, or 720 x 480 of 4 by 3 when it is resized.
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override;
    HRESULT PutZoomMode(DWORD mode) override;
    HRESULT GetZoomMode(DWORD* mode) override;

protected:
    NolmOverlayPath(REFCLSID renderer, const char16_t* name, bool hydrel)
        : m_class(renderer), m_name(name), m_hydrel(hydrel) {}
    NolmRef<IHydrelParameter> m_parameter;

private:
    HRESULT MakeRenderer(NolmCapsuleGraph* graph, HWND window);

    const CLSID m_class;
    const char16_t* const m_name;
    const bool m_hydrel;
    NolmCapsuleGraph* m_graph = nullptr;
    CLSID m_osdClass{};
    NolmRef<IBaseFilter> m_renderer;
    NolmRef<IOverlayZoom> m_zoom;
    NolmRef<IBaseFilter> m_osd;
    NolmResizeInsert m_resize;
    LONG m_native[4] = {0, 0, 0, 0};
};

class NolmPalvoPath final : public NolmOverlayPath {
public:
    NolmPalvoPath() : NolmOverlayPath(CLSID_PalvoRenderer, u"Palvo Video Filter", false) {}
};

class NolmHydrelPath final : public NolmOverlayPath {
public:
    NolmHydrelPath() : NolmOverlayPath(CLSID_HydrelRenderer, u"Hydrel Video Filter", true) {}
    // The renderer's parameter interface; E_FAIL without it.
    HRESULT PutRendererParameter(LONG value1, LONG value2) override {
        return m_parameter ? m_parameter->SetParameter(value1, value2) : E_FAIL;
    }
};

} // namespace Velmora::NolmVideoCapsule
