// The preview window adapters: the preview hardware object shows the tuner's picture through one of
// them, chosen by the preview mode. Four wrap a renderer of the tuner device (plain, custom, Palvo and
// custom Palvo), which draws into the owner window; the null adapter stands in when the mode shows no
// video. None of them makes a window or handles a message.
#pragma once

#include "Nolm/NolmObjects.h"
#include "Nolm/NolmTunerPreview.h"

#include <memory>

namespace Velmora::NolmDevices {

class NolmBasePreviewWindow {
public:
    NolmBasePreviewWindow() = default;
    NolmBasePreviewWindow(const NolmBasePreviewWindow&) = delete;
    NolmBasePreviewWindow& operator=(const NolmBasePreviewWindow&) = delete;
    virtual ~NolmBasePreviewWindow() = default;

    // Takes the preview mode and the preview parameters (an object answering `iid`; may be null).
    virtual HRESULT Open(LONG mode, REFIID iid, IUnknown* parameters) = 0;
    // Binds the adapter to the device video interface of `video`.
    virtual HRESULT Attach(IUnknown* video) = 0;
    virtual HRESULT GetCustomInterface(REFIID iid, void** object) = 0;
    virtual HRESULT PutOwner(NolmWindow window) = 0;
    virtual HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) = 0;
    virtual HRESULT GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) = 0;
    virtual HRESULT RePaint(NolmWindow window, NolmDc dc) = 0;
    virtual HRESULT DisplayModeChanged(NolmWindow window) = 0;
    virtual HRESULT GetCurrentImage(LONG* size, BYTE** image) = 0;
    virtual HRESULT GetZoomMode(LONG* mode) = 0;
    virtual HRESULT PutZoomMode(LONG mode) = 0;
    // Detaches from the renderer.
    virtual HRESULT Close(LONG reserved) = 0;
};

// The flags the plain and custom renderers are initialised with for `mode`: 2 without 0x20, and
// 0x1000 with 0x10000.
LONG PreviewRendererFlags(LONG mode);

// The adapter for `mode`: 0x2000 or 0x8000 a Palvo one (custom with 0x4000); without 0x1 the null
// one; 0x4000 the custom one; else the plain one.
std::unique_ptr<NolmBasePreviewWindow> MakePreviewWindow(LONG mode);

// What the wrapping adapters share; `Renderer` is the device's renderer interface.
template <class Renderer> class NolmRendererWindow : public NolmBasePreviewWindow {
public:
    // Stores the mode.
    HRESULT Open(LONG mode, REFIID iid, IUnknown* parameters) override;
    HRESULT Attach(IUnknown* video) override;
    HRESULT PutOwner(NolmWindow window) override;
    HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) override;
    HRESULT GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) override;
    HRESULT RePaint(NolmWindow window, NolmDc dc) override;
    HRESULT DisplayModeChanged(NolmWindow window) override;
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override;
    HRESULT GetZoomMode(LONG* mode) override;
    HRESULT PutZoomMode(LONG mode) override;
    HRESULT Close(LONG reserved) override;

protected:
    // `detached`: what the renderer's operations give before Attach (and Attach when attached).
    explicit NolmRendererWindow(HRESULT detached) : m_detached(detached) {}
    virtual HRESULT Initialize(Renderer* renderer) = 0;

    NolmRef<Renderer> m_renderer;
    LONG m_mode = 0;
    const HRESULT m_detached;
};

// The custom renderers' adapters: the renderer's name and component id come from the preview
// parameters, which Open needs (E_POINTER without them); the renderer's own interfaces are passed on.
template <class Renderer> class NolmCustomRendererWindow : public NolmRendererWindow<Renderer> {
public:
    NolmCustomRendererWindow(const NolmCustomRendererWindow&) = delete;
    NolmCustomRendererWindow& operator=(const NolmCustomRendererWindow&) = delete;
    ~NolmCustomRendererWindow() override;
    // Clears the name and id, then reads property 11177 (the name) and 11145 (the id as text).
    HRESULT Open(LONG mode, REFIID iid, IUnknown* parameters) override;
    HRESULT GetCustomInterface(REFIID iid, void** object) override;

protected:
    NolmCustomRendererWindow();
    HRESULT ReadIdentity(IUnknown* parameters);

    BSTR m_name = nullptr;
    GUID m_component{};
};

class NolmPreviewWindow final : public NolmRendererWindow<INolmTunerRenderer> {
public:
    NolmPreviewWindow();
    HRESULT GetCustomInterface(REFIID iid, void** object) override;

private:
    HRESULT Initialize(INolmTunerRenderer* renderer) override;
};

class NolmCustomPreviewWindow final : public NolmCustomRendererWindow<INolmTunerCustomRenderer> {
private:
    HRESULT Initialize(INolmTunerCustomRenderer* renderer) override;
};

class NolmPalvoPreviewWindow final : public NolmRendererWindow<INolmTunerPalvoRenderer> {
public:
    NolmPalvoPreviewWindow();
    HRESULT GetCustomInterface(REFIID iid, void** object) override;

private:
    HRESULT Initialize(INolmTunerPalvoRenderer* renderer) override;
};

class NolmCustomPalvoPreviewWindow final : public NolmCustomRendererWindow<INolmTunerCustomPalvoRenderer> {
private:
    HRESULT Initialize(INolmTunerCustomPalvoRenderer* renderer) override;
};

class NolmNullPreviewWindow final : public NolmBasePreviewWindow {
public:
    HRESULT Open(LONG mode, REFIID iid, IUnknown* parameters) override;
    HRESULT Attach(IUnknown* video) override;
    HRESULT GetCustomInterface(REFIID iid, void** object) override;
    HRESULT PutOwner(NolmWindow window) override;
    HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) override;
    HRESULT GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) override;
    HRESULT RePaint(NolmWindow window, NolmDc dc) override;
    HRESULT DisplayModeChanged(NolmWindow window) override;
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override;
    HRESULT GetZoomMode(LONG* mode) override;
    HRESULT PutZoomMode(LONG mode) override;
    HRESULT Close(LONG reserved) override;

private:
    bool m_attached = false;
};

} // namespace Velmora::NolmDevices
