// The capsule graph's default render path.
#include "NolmRenderPath.h"

#include "COM/ClassRegistry.h"
#include "UiRuntime/Metrics.h"

namespace Velmora::NolmVideoCapsule {

namespace {

constexpr DWORD kOverlayBit = 0x20;
constexpr DWORD kMaxMonitors = 5;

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

HRESULT NolmVmrPath::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) {
    if (width == nullptr || height == nullptr || aspectWidth == nullptr || aspectHeight == nullptr) {
        return E_POINTER;
    }
    return m_control ? m_control->GetNativeVideoSize(width, height, aspectWidth, aspectHeight) : E_FAIL;
}

} // namespace Velmora::NolmVideoCapsule
