// The capsule graph's render paths: the default one and the menu-background one.
#include "NolmRenderPath.h"

#include "COM/ClassRegistry.h"
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "NolmShared/ModuleServices.h"
#include "COM/Variant.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"

#include <cstring>

namespace Velmora::NolmVideoCapsule {

namespace {

constexpr DWORD kOverlayBit = 0x20;
constexpr DWORD kMaxMonitors = 5;
constexpr DWORD kPageBackBit = 0x4000;
constexpr LONG kFilterClassProperty = 11145;
constexpr LONG kFilterLibraryProperty = 11177;

// The text of `id` in `media`; S_FALSE when it is not set; E_INVALIDARG for a value that is no text.
HRESULT TextProperty(INolmMedia* media, LONG id, std::u16string& text) {
    VARIANT value{};
    VariantInit(&value);
    if (FAILED(media->GetProperty(id, &value))) {
        return S_FALSE;
    }
    HRESULT hr = E_INVALIDARG;
    if (value.vt == VT_BSTR && value.bstrVal != nullptr) {
        text = value.bstrVal;
        hr = S_OK;
    }
    VariantClear(&value);
    return hr;
}

OAHWND AsOaWindow(HWND window) {
    return static_cast<OAHWND>(window.Value());
}

} // namespace

HRESULT NolmVmrPath::Create(NolmCapsuleGraph* graph, HWND window) {
    if (graph == nullptr || !window) {
        return E_FAIL;
    }
    if (m_renderer) {
        return S_FALSE;
    }
    HRESULT hr = CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC, IID_IBaseFilter,
                                  m_renderer.Out());
    NolmRef<IVMRFilterConfig> config;
    if (SUCCEEDED(hr)) {
        hr = m_renderer->QueryInterface(IID_IVMRFilterConfig, config.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = config->SetRenderingMode(VMRMode_Windowless);
    }
    if (SUCCEEDED(hr)) {
        hr = config->SetRenderingPrefs((m_mode & kOverlayBit) != 0 ? RenderPrefs_ForceOverlays
                                                                   : RenderPrefs_ForceOffscreen);
    }
    if (SUCCEEDED(hr)) {
        hr = m_renderer->QueryInterface(IID_IVMRWindowlessControl, m_control.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = m_control->SetVideoClippingWindow(AsOaWindow(window));
    }
    if (SUCCEEDED(hr)) {
        hr = m_control->SetAspectRatioMode(VMR_ARMODE_NONE);
    }
    if (SUCCEEDED(hr)) {
        m_graph = graph;
        hr = graph->AddFilter(m_renderer.Get(), u"VMR Filter");
    }
    if (SUCCEEDED(hr)) {
        hr = SelectMonitor(window);
    }
    if (FAILED(hr)) {
        Remove();
        return hr;
    }
    m_window = window;
    return S_OK;
}

HRESULT NolmVmrPath::SelectMonitor(HWND window) {
    NolmRef<IVMRMonitorConfig> monitors;
    HRESULT hr = m_renderer->QueryInterface(IID_IVMRMonitorConfig, monitors.Out());
    if (FAILED(hr)) {
        return hr;
    }
    const LONG_PTR own = static_cast<LONG_PTR>(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY).Value());
    VMRMONITORINFO info[kMaxMonitors]{};
    DWORD found = 0;
    if (FAILED(monitors->GetAvailableMonitors(info, kMaxMonitors, &found))) {
        return S_OK;
    }
    for (DWORD i = 0; i < found && i < kMaxMonitors; ++i) {
        if (info[i].hMon == own) {
            return monitors->SetMonitor(&info[i].guid);
        }
    }
    return S_OK;
}

HRESULT NolmVmrPath::ConnectPin(IPin* pin) {
    return m_graph != nullptr ? m_graph->ConnectPin(pin, m_renderer.Get()) : E_FAIL;
}

HRESULT NolmVmrPath::ConnectFilter(IBaseFilter* filter) {
    return m_graph != nullptr ? m_graph->ConnectFilters(filter, m_renderer.Get()) : E_FAIL;
}

HRESULT NolmVmrPath::Disconnect() {
    return m_graph != nullptr ? m_graph->DisconnectFilter(m_renderer.Get()) : E_FAIL;
}

HRESULT NolmVmrPath::Remove() {
    if (!m_renderer) {
        return S_FALSE;
    }
    m_control.Reset();
    if (m_graph != nullptr) {
        m_graph->RemoveFilter(m_renderer.Get());
    }
    m_renderer.Reset();
    m_graph = nullptr;
    m_window = nullptr;
    return S_OK;
}

HRESULT NolmVmrPath::Init(DWORD mode, REFIID, IUnknown*) {
    m_mode = mode;
    return S_OK;
}

HRESULT NolmVmrPath::GetPreviewMode(DWORD* mode) {
    if (mode == nullptr) {
        return E_POINTER;
    }
    *mode = m_mode;
    return S_OK;
}

HRESULT NolmVmrPath::SetVideoPosition(const RECT* source, const RECT* destination) {
    if (!m_control) {
        return E_FAIL;
    }
    const HRESULT hr = m_control->SetVideoPosition(source, destination);
    return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT NolmVmrPath::GetColorKey(DWORD* key) {
    if (key == nullptr) {
        return E_POINTER;
    }
    return m_control ? m_control->GetColorKey(key) : E_FAIL;
}

HRESULT NolmVmrPath::PutColorKey(DWORD key) {
    return m_control ? m_control->SetColorKey(key) : E_FAIL;
}

HRESULT NolmVmrPath::RePaint(HWND window, LONG_PTR dc) {
    if (!m_control || dc == 0) {
        return E_FAIL;
    }
    return m_control->RepaintVideo(AsOaWindow(window ? window : m_window), dc);
}

HRESULT NolmVmrPath::DisplayModeChanged(HWND window) {
    if (!m_control) {
        return E_FAIL;
    }
    HRESULT hr = m_control->DisplayModeChanged();
    if (FAILED(hr)) {
        return hr;
    }
    const HWND target = window ? window : m_window;
    HDC dc = target ? GetDC(target) : HDC{};
    if (!dc) {
        return E_FAIL;
    }
    hr = m_control->RepaintVideo(AsOaWindow(target), static_cast<LONG_PTR>(dc.Value()));
    ReleaseDC(target, dc);
    return hr;
}

HRESULT NolmVmrPath::GetCurrentImage(LONG* size, BYTE** image) {
    if (size == nullptr || image == nullptr) {
        return E_POINTER;
    }
    if (!m_control) {
        return E_FAIL;
    }
    const HRESULT hr = m_control->GetCurrentImage(image);
    if (SUCCEEDED(hr)) {
        VideoBitmapHeader header{};
        std::memcpy(&header, *image, sizeof header);
        *size = static_cast<LONG>(header.biSize + header.biClrUsed * 4 + header.biSizeImage);
    }
    return hr;
}

HRESULT NolmVmrPath::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) {
    if (width == nullptr || height == nullptr || aspectWidth == nullptr || aspectHeight == nullptr) {
        return E_POINTER;
    }
    return m_control ? m_control->GetNativeVideoSize(width, height, aspectWidth, aspectHeight) : E_FAIL;
}

HRESULT NolmPageBackPath::Init(DWORD mode, REFIID iid, IUnknown* media) {
    if (media == nullptr) {
        return E_POINTER;
    }
    if ((mode & kPageBackBit) == 0) {
        return E_INVALIDARG;
    }
    NolmRef<INolmMedia> bag;
    HRESULT hr = media->QueryInterface(IID_INolmMedia, bag.Out());
    std::u16string clsid;
    if (SUCCEEDED(hr)) {
        hr = TextProperty(bag.Get(), kFilterClassProperty, clsid);
        hr = hr == S_FALSE ? E_INVALIDARG : hr;
    }
    if (SUCCEEDED(hr)) {
        hr = CLSIDFromString(clsid.c_str(), &m_clsid);
    }
    std::u16string library;
    if (SUCCEEDED(hr) && TextProperty(bag.Get(), kFilterLibraryProperty, library) == S_OK) {
        // Only a file beside the plug-in: a name that reaches into another folder is refused.
        if (library.empty() || library.find_first_of(u"/\\:") != std::u16string::npos || library == u".." ||
            library == u".") {
            hr = E_INVALIDARG;
        } else {
            m_library = library;
        }
    }
    if (SUCCEEDED(hr)) {
        hr = m_vmr.Init(mode, iid, media);
    }
    return hr;
}

HRESULT NolmPageBackPath::Create(NolmCapsuleGraph* graph, HWND window) {
    if (m_filter) {
        return S_FALSE;
    }
    HRESULT hr = m_vmr.Create(graph, window);
    if (FAILED(hr)) {
        return hr;
    }
    m_graph = graph;
    hr = CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC, IID_IBaseFilter, m_filter.Out());
    if (FAILED(hr) && !m_library.empty()) {
        hr = graph->LibraryFilter(m_library.c_str(), m_clsid, m_filter);
    }
    if (FAILED(hr)) {
        hr = graph->LibraryFilter(u"PageBack.ax", m_clsid, m_filter);
    }
    if (SUCCEEDED(hr)) {
        hr = graph->AddFilter(m_filter.Get(), u"Custom Filter PageBack");
    }
    if (FAILED(hr)) {
        Remove();
    }
    return hr;
}

HRESULT NolmPageBackPath::ConnectPin(IPin* pin) {
    if (m_graph == nullptr || !m_vmr.Renderer() || !m_filter) {
        return E_FAIL;
    }
    if (pin == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = m_graph->ConnectPin(pin, m_filter.Get());
    return SUCCEEDED(hr) ? m_graph->ConnectFilters(m_filter.Get(), m_vmr.Renderer()) : hr;
}

HRESULT NolmPageBackPath::ConnectFilter(IBaseFilter* filter) {
    if (m_graph == nullptr) {
        return E_FAIL;
    }
    HRESULT hr = m_graph->ConnectFilters(filter, m_filter.Get());
    return SUCCEEDED(hr) ? m_graph->ConnectFilters(m_filter.Get(), m_vmr.Renderer()) : hr;
}

HRESULT NolmPageBackPath::Disconnect() {
    if (m_graph == nullptr) {
        return E_FAIL;
    }
    if (m_filter) {
        m_graph->DisconnectFilter(m_filter.Get());
    }
    return m_vmr.Disconnect();
}

HRESULT NolmPageBackPath::Remove() {
    if (m_filter) {
        if (m_graph != nullptr) {
            m_graph->RemoveFilter(m_filter.Get());
        }
        m_filter.Reset();
    }
    m_graph = nullptr;
    return m_vmr.Remove();
}

HRESULT NolmPageBackPath::GetCustomInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    return m_filter ? m_filter->QueryInterface(iid, object) : E_FAIL;
}

} // namespace Velmora::NolmVideoCapsule
