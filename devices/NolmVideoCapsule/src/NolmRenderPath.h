// The capsule graph's render paths: how the decoded picture reaches the client's window. The default
// path is the Video Mixing Renderer, windowless, clipped to the owner window; the menu-background path
// puts a filter the preview media name in front of it. Operations a path does not offer answer
// 0x80040400.
#pragma once

#include "NolmCapsuleGraph.h"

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
    virtual HRESULT GetPreviewMode(DWORD* mode) = 0;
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
};

// The Video Mixing Renderer {B87BEB7B-...} as "VMR Filter".
class NolmVmrPath final : public NolmRenderPath {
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
    HRESULT GetPreviewMode(DWORD* mode) override;
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override;
    HRESULT GetColorKey(DWORD* key) override;
    HRESULT PutColorKey(DWORD key) override;
    // E_FAIL without the renderer or for a null device context.
    HRESULT RePaint(HWND window, LONG_PTR dc) override;
    // The renderer learns of the new display mode and repaints into `window` (the owner for null);
    // E_FAIL without a device context of it.
    HRESULT DisplayModeChanged(HWND window) override;
    // The picture shown, header and rows; the size counts the header, its colour table and the rows.
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override;
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override;

    IBaseFilter* Renderer() const { return m_renderer.Get(); }

private:
    HRESULT SelectMonitor(HWND window);

    NolmCapsuleGraph* m_graph = nullptr;
    HWND m_window = nullptr;
    DWORD m_mode = 0;
    NolmRef<IBaseFilter> m_renderer;
    NolmRef<IVMRWindowlessControl> m_control;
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

} // namespace Velmora::NolmVideoCapsule
