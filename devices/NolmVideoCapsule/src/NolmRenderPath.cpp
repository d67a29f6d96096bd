// The capsule graph's render paths: the default one and the menu-background one.
#include "NolmRenderPath.h"

#include "COM/ClassRegistry.h"
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "NolmShared/ModuleServices.h"
#include "COM/Variant.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace Velmora::NolmVideoCapsule {

namespace {

// Builds the renderer end of a capsule graph and joins the video pin to it. A path is used in the
// order Init, Create, ConnectPin or ConnectFilter, Disconnect, Remove: Init keeps the mode bits
// that Create reads, and a Create that fails after making filters undoes them through Remove.
// NolmVmrPath is the plain windowless path, and NolmPageBackPath puts a custom filter in front of
// one. NolmCitrelPath and NolmOverlayPath use overlay renderers and bring in NolmResizeInsert when
// the picture size does not suit them.
constexpr DWORD kOverlayBit = 0x20;
constexpr DWORD kMaxMonitors = 5;
constexpr DWORD kPageBackBit = 0x4000;
constexpr LONG kFilterClassProperty = 11145;
constexpr LONG kFilterLibraryProperty = 11177;
// An overlay renderer that is not there or refuses to be made.
constexpr HRESULT kNoOverlay = static_cast<HRESULT>(0x80043402);
constexpr LONG kOverlayWidth = 720;
constexpr LONG kOverlayHeight = 480;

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

// The filter class the preview media name (11145, text), with the media's bag; E_INVALIDARG when it
// is not set.
HRESULT MediaFilterClass(IUnknown* media, NolmRef<INolmMedia>& bag, CLSID& clsid) {
    HRESULT hr = media->QueryInterface(IID_INolmMedia, bag.Out());
    std::u16string text;
    if (SUCCEEDED(hr)) {
        hr = TextProperty(bag.Get(), kFilterClassProperty, text);
        // S_FALSE would pass the SUCCEEDED test below and hand an empty text to CLSIDFromString,
        // so a missing property is turned into a failure here.
        hr = hr == S_FALSE ? E_INVALIDARG : hr;
    }
    return SUCCEEDED(hr) ? CLSIDFromString(text.c_str(), &clsid) : hr;
}

OAHWND AsOaWindow(HWND window) {
    return static_cast<OAHWND>(window.Value());
}

// An overlay renderer of `clsid`; a class that is not registered or refuses is 0x80043402.
HRESULT MakeOverlayRenderer(REFCLSID clsid, NolmRef<IBaseFilter>& renderer) {
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC, IID_IBaseFilter, renderer.Out());
    return hr == REGDB_E_CLASSNOTREG || hr == E_FAIL ? kNoOverlay : hr;
}

// The picture size of `pin`'s connection and its display aspect (the size itself for VIDEOINFOHEADER,
// the picture aspect ratio of VIDEOINFOHEADER2); false for another format.
bool ConnectionPicture(IPin* pin, LONG size[4]) {
    AM_MEDIA_TYPE type{};
    if (FAILED(pin->ConnectionMediaType(&type))) {
        return false;
    }
    bool found = false;
    // The block's length is checked before the copy, so a short format block is not read past its
    // end and counts as no picture.
    if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        VIDEOINFOHEADER info{};
        std::memcpy(&info, type.pbFormat, sizeof info);
        size[0] = size[2] = info.bmiHeader.biWidth;
        // A negative height marks a top-down bitmap; the size itself is the absolute value.
        size[1] = size[3] = std::abs(info.bmiHeader.biHeight);
        found = true;
    } else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= Mpeg2FormatLayout::kBitmapHeight + 4) {
        // VIDEOINFOHEADER2: the picture aspect ratio at 56 and 60, the bitmap header at 72.
        DWORD aspect[2] = {0, 0};
        std::memcpy(aspect, type.pbFormat + 56, sizeof aspect);
        std::memcpy(&size[0], type.pbFormat + Mpeg2FormatLayout::kBitmapWidth, sizeof size[0]);
        std::memcpy(&size[1], type.pbFormat + Mpeg2FormatLayout::kBitmapHeight, sizeof size[1]);
        size[1] = std::abs(size[1]);
        size[2] = static_cast<LONG>(aspect[0]);
        size[3] = static_cast<LONG>(aspect[1]);
        found = true;
    }
    FreeMediaType(type);
    return found;
}

} // namespace

HRESULT NolmWindowlessPath::SetVideoPosition(const RECT* source, const RECT* destination) {
    if (!m_control) {
        return E_FAIL;
    }
    const HRESULT hr = m_control->SetVideoPosition(source, destination);
    return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT NolmWindowlessPath::GetColorKey(DWORD* key) {
    if (key == nullptr) {
        return E_POINTER;
    }
    return m_control ? m_control->GetColorKey(key) : E_FAIL;
}

HRESULT NolmWindowlessPath::PutColorKey(DWORD key) {
    return m_control ? m_control->SetColorKey(key) : E_FAIL;
}

HRESULT NolmWindowlessPath::RePaint(HWND window, LONG_PTR dc) {
    if (!m_control || dc == 0) {
        return E_FAIL;
    }
    return m_control->RepaintVideo(AsOaWindow(Target(window)), dc);
}

// Tells the renderer first, then repaints at once with a device context of the target window.
// Without a window or context the answer is E_FAIL, although the renderer already knows of the
// change.
HRESULT NolmWindowlessPath::DisplayModeChanged(HWND window) {
    if (!m_control) {
        return E_FAIL;
    }
    HRESULT hr = m_control->DisplayModeChanged();
    if (FAILED(hr)) {
        return hr;
    }
    const HWND target = Target(window);
    HDC dc = target ? GetDC(target) : HDC{};
    if (!dc) {
        return E_FAIL;
    }
    hr = m_control->RepaintVideo(AsOaWindow(target), static_cast<LONG_PTR>(dc.Value()));
    ReleaseDC(target, dc);
    return hr;
}

// Each step runs only if the one before succeeded, and a failure anywhere takes back what was
// made. The windowless mode has to be set before IVMRWindowlessControl is asked for, because the
// renderer offers that interface in this mode. A second call answers S_FALSE and changes nothing.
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
        // Init must have run before this for the bit to count: mode 0x4020 has it set and asks for
        // overlays, mode 0x4000 for offscreen surfaces.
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
        // Kept before AddFilter, so that Remove can also take the renderer out of the graph when a
        // later step fails.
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

// Ties the renderer to the monitor that shows the window, found by comparing monitor handles. A
// list that cannot be read, or one without that monitor among its first five, is no failure: the
// renderer then keeps its own choice.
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

// The control interface is released and the filter taken out of the graph before the renderer
// itself is let go. Without a renderer it answers S_FALSE, so a repeated call does no harm.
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

// The renderer allocates the image, which the caller frees with CoTaskMemFree. Its size is the sum
// of header, colour table at 4 bytes an entry, and bits: a 720 x 480 picture of 24 bits gives 40 +
// 0 + 1036800 = 1036840.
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
    HRESULT hr = MediaFilterClass(media, bag, m_clsid);
    std::u16string library;
    // Only S_OK brings a library name. A property that is missing or no text leaves m_library as
    // it is, and Create then skips that attempt.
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

// Makes the VMR path first, then looks for the custom filter in three places: the registered
// class, the library the media named, and PageBack.ax. The class id is the same in all three. If
// none gives a filter, or the graph refuses it, Remove takes the VMR path down as well.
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

// Joins pin to custom filter first and custom filter to renderer second, so the filter knows its
// input format when its output is connected.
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

// Copes with a half-made path: the custom filter is taken out if there is one, and the VMR path is
// removed in either case. The answer is the VMR path's, S_FALSE if it had no renderer.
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

// Puts the resize filter between pin and renderer. The settings come after the input is joined but
// before the output, since the output connection is where the renderer learns the picture size.
// The filter is kept in m_filter, so a later Insert joins the same one again.
HRESULT NolmResizeInsert::Insert(NolmCapsuleGraph* graph, IPin* pin, DWORD mode, IBaseFilter* renderer) {
    HRESULT hr = S_OK;
    if (!m_filter) {
        hr = graph->LibraryFilter(u"YUY2_Scale.ax", CLSID_ResizeFilter, m_filter);
        if (SUCCEEDED(hr)) {
            hr = graph->AddFilter(m_filter.Get(), u"Resize Filter");
        }
    }
    if (SUCCEEDED(hr)) {
        hr = graph->ConnectPin(pin, m_filter.Get());
    }
    NolmRef<IResizeSettings> settings;
    if (SUCCEEDED(hr)) {
        hr = m_filter->QueryInterface(IID_IResizeSettings, settings.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = settings->SetOutputSize(kOverlayWidth, kOverlayHeight);
    }
    if (SUCCEEDED(hr)) {
        hr = settings->SetMode(mode);
    }
    if (SUCCEEDED(hr)) {
        hr = settings->SetAspect(4, 3);
    }
    if (SUCCEEDED(hr)) {
        hr = settings->SetBorderColour(0);
    }
    return SUCCEEDED(hr) ? graph->ConnectFilters(m_filter.Get(), renderer) : hr;
}

// Breaks the connections but keeps the filter in the graph for another Insert; Remove is what lets
// it go.
void NolmResizeInsert::Disconnect(NolmCapsuleGraph* graph) {
    if (m_filter && graph != nullptr) {
        graph->DisconnectFilter(m_filter.Get());
    }
}

void NolmResizeInsert::Remove(NolmCapsuleGraph* graph) {
    if (m_filter && graph != nullptr) {
        graph->RemoveFilter(m_filter.Get());
    }
    m_filter.Reset();
}

HRESULT NolmCitrelPath::Init(DWORD mode, REFIID, IUnknown*) {
    m_mode = mode;
    return S_OK;
}

// The window is not used on this path. m_graph is stored before AddFilter so that the Remove on
// failure can reach the graph.
HRESULT NolmCitrelPath::Create(NolmCapsuleGraph* graph, HWND) {
    if (graph == nullptr) {
        return E_FAIL;
    }
    if (m_renderer) {
        return S_FALSE;
    }
    HRESULT hr = MakeOverlayRenderer(CLSID_CitrelRenderer, m_renderer);
    if (SUCCEEDED(hr)) {
        m_graph = graph;
        hr = graph->AddFilter(m_renderer.Get(), u"Citrel Video Filter");
    }
    NolmRef<IOverlayOutput> output;
    if (SUCCEEDED(hr)) {
        hr = m_renderer->QueryInterface(IID_IOverlayOutput, output.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = output->SetOutput(1);
    }
    if (FAILED(hr)) {
        Remove();
    }
    return hr;
}

// Tries the pin directly and keeps that connection for a picture of exactly 720 x 480. A refused
// connection, an unreadable format or another size, such as 352 x 480, goes through the resize
// filter instead. The renderer is disconnected first because a connected pin cannot be joined a
// second time.
HRESULT NolmCitrelPath::ConnectPin(IPin* pin) {
    if (m_graph == nullptr || !m_renderer || pin == nullptr) {
        return E_FAIL;
    }
    LONG size[4] = {0, 0, 0, 0};
    if (SUCCEEDED(m_graph->ConnectPin(pin, m_renderer.Get())) && ConnectionPicture(pin, size) &&
        size[0] == kOverlayWidth && size[1] == kOverlayHeight) {
        return S_OK;
    }
    m_graph->DisconnectFilter(m_renderer.Get());
    return m_resize.Insert(m_graph, pin, RESIZE_KEEP_ASPECT, m_renderer.Get());
}

HRESULT NolmCitrelPath::Disconnect() {
    if (m_graph == nullptr) {
        return E_FAIL;
    }
    m_resize.Disconnect(m_graph);
    return m_graph->DisconnectFilter(m_renderer.Get());
}

// The resize filter goes first, while m_graph is still there to take it out.
HRESULT NolmCitrelPath::Remove() {
    if (!m_renderer) {
        return S_FALSE;
    }
    m_resize.Remove(m_graph);
    if (m_graph != nullptr) {
        m_graph->RemoveFilter(m_renderer.Get());
    }
    m_renderer.Reset();
    m_graph = nullptr;
    return S_OK;
}

// The media are needed only with the page-back bit, where they name the class of the filter Create
// puts into m_osd. m_mode is stored last, so a failing call leaves the earlier mode in force.
HRESULT NolmOverlayPath::Init(DWORD mode, REFIID, IUnknown* media) {
    if ((mode & kPageBackBit) != 0) {
        if (media == nullptr) {
            return E_POINTER;
        }
        NolmRef<INolmMedia> bag;
        const HRESULT hr = MediaFilterClass(media, bag, m_osdClass);
        if (FAILED(hr)) {
            return hr;
        }
    }
    m_mode = mode;
    return S_OK;
}

HRESULT NolmOverlayPath::Create(NolmCapsuleGraph* graph, HWND window) {
    if (graph == nullptr || !window) {
        return E_FAIL;
    }
    if (m_renderer) {
        return S_FALSE;
    }
    const HRESULT hr = MakeRenderer(graph, window);
    if (FAILED(hr)) {
        Remove();
        return hr;
    }
    m_window = window;
    return S_OK;
}

// Leaves partly made filters and interfaces in the members when it fails; Create clears them with
// Remove. m_graph is set just before the first AddFilter, and a failure before that point
// therefore has nothing to take out of a graph.
HRESULT NolmOverlayPath::MakeRenderer(NolmCapsuleGraph* graph, HWND window) {
    HRESULT hr = MakeOverlayRenderer(m_class, m_renderer);
    NolmRef<IVMRFilterConfig> config;
    if (SUCCEEDED(hr)) {
        hr = m_renderer->QueryInterface(IID_IVMRFilterConfig, config.Out());
    }
    if (SUCCEEDED(hr)) {
        hr = config->SetRenderingMode(VMRMode_Windowless);
    }
    if (SUCCEEDED(hr)) {
        hr = m_renderer->QueryInterface(IID_IVMRWindowlessControl, m_control.Out());
    }
    if (FAILED(hr)) {
        return hr;
    }
    // Zoom and parameter interfaces are optional, so their results are not tested; a null m_zoom
    // makes the zoom calls answer E_FAIL.
    m_renderer->QueryInterface(IID_IOverlayZoom, m_zoom.Out());
    if (m_hydrel) {
        m_renderer->QueryInterface(IID_IHydrelParameter, m_parameter.Out());
    }
    m_graph = graph;
    hr = graph->AddFilter(m_renderer.Get(), m_name);
    if (SUCCEEDED(hr) && (m_mode & kPageBackBit) != 0) {
        // The class is still GUID_NULL when no Init with the page-back bit has filled it.
        hr = m_osdClass == GUID_NULL ? E_FAIL
                                     : CoCreateInstance(m_osdClass, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                                        m_osd.Out());
        if (SUCCEEDED(hr)) {
            hr = graph->AddFilter(m_osd.Get(), u"Custom Filter OSD InPlace");
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    // This kind of renderer gets its clipping window here already; for the other kind ConnectPin
    // sets it after the connection.
    if (m_hydrel) {
        NolmRef<IHydrelOutput> output;
        hr = m_renderer->QueryInterface(IID_IHydrelOutput, output.Out());
        if (SUCCEEDED(hr)) {
            hr = output->SetOutput(1);
        }
        return SUCCEEDED(hr) ? m_control->SetVideoClippingWindow(AsOaWindow(window)) : hr;
    }
    NolmRef<IOverlayOutput> output;
    hr = m_renderer->QueryInterface(IID_IOverlayOutput, output.Out());
    return SUCCEEDED(hr) ? output->SetOutput(1) : hr;
}

// Connects directly first, because the connection is what tells the picture size. A 640 x 480
// picture stays direct, while 720 x 576 is too high, goes through the resize filter and is
// reported as 720 x 480 with aspect 4:3. With the page-back bit the last part of the chain is then
// taken apart and rebuilt with m_osd in front of the renderer.
HRESULT NolmOverlayPath::ConnectPin(IPin* pin) {
    if (m_graph == nullptr || !m_renderer || pin == nullptr) {
        return E_FAIL;
    }
    HRESULT hr = m_graph->ConnectPin(pin, m_renderer.Get());
    if (FAILED(hr)) {
        return hr;
    }
    LONG size[4] = {0, 0, 0, 0};
    // A format that cannot be read leaves the zeros in size, which fall below the limits and so
    // lead to resizing.
    ConnectionPicture(pin, size);
    std::copy(std::begin(size), std::end(size), std::begin(m_native));
    // What the renderer shows well: 320 to 720 wide and 240 to 480 high; others are resized.
    if (size[0] < 320 || size[1] < 240 || size[0] > kOverlayWidth || size[1] > kOverlayHeight) {
        m_graph->DisconnectFilter(m_renderer.Get());
        hr = m_resize.Insert(m_graph, pin, RESIZE_FILL, m_renderer.Get());
        const LONG native[4] = {kOverlayWidth, kOverlayHeight, 4, 3};
        std::copy(std::begin(native), std::end(native), std::begin(m_native));
    }
    if (SUCCEEDED(hr) && (m_mode & kPageBackBit) != 0) {
        // Frees the renderer's input, and with it the output that fed it, so that m_osd can take
        // the place between them. The resize filter feeds m_osd if there is one, otherwise the pin
        // does.
        m_graph->DisconnectFilter(m_renderer.Get());
        if (m_resize.Filter() != nullptr) {
            hr = m_graph->ConnectFilters(m_resize.Filter(), m_osd.Get());
        } else {
            hr = m_graph->ConnectPin(pin, m_osd.Get());
        }
        if (SUCCEEDED(hr)) {
            hr = m_graph->ConnectFilters(m_osd.Get(), m_renderer.Get());
        }
    }
    if (SUCCEEDED(hr) && !m_hydrel) {
        hr = m_control->SetVideoClippingWindow(AsOaWindow(m_window));
    }
    return FAILED(hr) ? hr : S_OK;
}

// The renderer's result is the answer; what the other two filters report is not passed on.
HRESULT NolmOverlayPath::Disconnect() {
    if (m_graph == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = m_graph->DisconnectFilter(m_renderer.Get());
    if (m_osd) {
        m_graph->DisconnectFilter(m_osd.Get());
    }
    m_resize.Disconnect(m_graph);
    return hr;
}

// Interfaces of the renderer are released before the renderer, and the filters leave the graph
// while m_graph is still set. The renderer is the mark of a made path: without it nothing is done
// and S_FALSE is returned.
HRESULT NolmOverlayPath::Remove() {
    if (!m_renderer) {
        return S_FALSE;
    }
    m_control.Reset();
    m_zoom.Reset();
    m_parameter.Reset();
    if (m_graph != nullptr) {
        if (m_osd) {
            m_graph->RemoveFilter(m_osd.Get());
        }
        m_graph->RemoveFilter(m_renderer.Get());
    }
    m_resize.Remove(m_graph);
    m_osd.Reset();
    m_renderer.Reset();
    m_graph = nullptr;
    m_window = nullptr;
    return S_OK;
}

// Without the page-back bit the path has no custom filter, and kNotOffered is returned even for a
// null object.
HRESULT NolmOverlayPath::GetCustomInterface(REFIID iid, void** object) {
    if ((m_mode & kPageBackBit) == 0) {
        return kNotOffered;
    }
    if (object == nullptr) {
        return E_POINTER;
    }
    return m_osd ? m_osd->QueryInterface(iid, object) : E_FAIL;
}

// Answers from what the last ConnectPin stored, not from the renderer. After resizing these are
// the resized figures, not those of the source picture.
HRESULT NolmOverlayPath::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) {
    if (width == nullptr || height == nullptr || aspectWidth == nullptr || aspectHeight == nullptr) {
        return E_POINTER;
    }
    *width = m_native[0];
    *height = m_native[1];
    *aspectWidth = m_native[2];
    *aspectHeight = m_native[3];
    return S_OK;
}

// E_FAIL covers both a path without a renderer and a renderer without the zoom interface.
HRESULT NolmOverlayPath::PutZoomMode(DWORD mode) {
    return m_zoom ? m_zoom->PutZoomMode(mode) : E_FAIL;
}

HRESULT NolmOverlayPath::GetZoomMode(DWORD* mode) {
    return m_zoom ? m_zoom->GetZoomMode(mode) : E_FAIL;
}

} // namespace Velmora::NolmVideoCapsule
