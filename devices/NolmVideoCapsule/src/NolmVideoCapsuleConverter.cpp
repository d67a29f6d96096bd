// The capsule converter.
#include "NolmVideoCapsuleConverter.h"

#include "NolmExtendedStreamConverter.h"
#include "NolmRenderPath.h"
#include "NolmVideoCapsuleModule.h"
#include "NolmVideoCapsuleObject.h"

#include "CapsuleGraphFilters/OverlayRenderers.h"
#include "COM/ClassRegistry.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Path.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace Velmora::NolmVideoCapsule {
namespace {

constexpr LONG kMainFileId = 500;
constexpr LONG kBookmarkFileId = 516;
constexpr LONG kIndexFileId = 518;
constexpr LONG kFormatId = 107;
constexpr LONG kWidthId = 123;
constexpr LONG kHeightId = 124;
constexpr LONG kStateId = 11181;
constexpr LONG kDataSizeId = 400;
constexpr LONG kDurationId = 401;
constexpr LONG kMillisecondFormat = 32;
// A recorded capsule plays once it is this long and this large.
constexpr int64_t kPlayableMs = 1500;
constexpr int64_t kPlayableBytes = 65536;
constexpr int kGrowWaits = 151;
constexpr auto kGrowWait = std::chrono::milliseconds(200);
// The index file holds more than its head once the recorder has written its first entry.
constexpr int64_t kIndexHeadBytes = 112;
constexpr int kIndexWaits = 100;
constexpr auto kIndexWait = std::chrono::milliseconds(100);
// The notices' lParam.
constexpr LPARAM kNoticeGraphEvents = 1;
constexpr LPARAM kNoticePastEnd = 2;
constexpr LPARAM kNoticePastStart = 3;
constexpr LPARAM kNoticeRecordingEdge = 4;
constexpr LPARAM kNoticeRating = 5;
constexpr LPARAM kNoticePermission = 6;
// The preview modes that end a capsule on its last picture.
constexpr LONG kSeekToEndModes = 0x1000 | 0x2000;

char g_windowAnchor;

LRESULT NoticeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == kCapsuleGraphMessage) {
        if (auto* converter = reinterpret_cast<CNolmVideoCapsuleConverter*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            converter->OnNotice(wParam, lParam);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of a class named after this module's copy, on the calling thread.
HWND MakeNoticeWindow(void* converter) {
    static std::mutex lock;
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(&g_windowAnchor);
    char name[48];
    std::snprintf(name, sizeof name, "NolmCapsuleNotice%p", static_cast<const void*>(&g_windowAnchor));
    const std::u16string className(name, name + std::char_traits<char>::length(name));
    {
        std::lock_guard guard(lock);
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof existing;
        if (!GetClassInfoExW(instance, className.c_str(), &existing)) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = NoticeProcedure;
            windowClass.hInstance = instance;
            windowClass.lpszClassName = className.c_str();
            if (RegisterClassExW(&windowClass) == 0) {
                return HWND{};
            }
        }
    }
    return CreateWindowExW(0, className.c_str(), nullptr, WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, HMENU{}, instance,
                           converter);
}

VARIANT LongValue(VARTYPE type, LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.lVal = value;
    return v;
}

HRESULT Number(INolmItem* item, LONG id, int64_t& number) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = item->GetProperty(id, &value);
    if (SUCCEEDED(hr)) {
        number = value.vt == VT_I8 || value.vt == VT_UI8 ? value.llVal : value.lVal;
    }
    VariantClear(&value);
    return hr;
}

// Property `id` of `bag` as text.
HRESULT Text(INolmMedia* bag, LONG id, std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = bag != nullptr ? bag->GetProperty(id, &value) : E_FAIL;
    if (SUCCEEDED(hr)) {
        if (value.vt == VT_BSTR && value.bstrVal != nullptr) {
            text = value.bstrVal;
        } else {
            hr = E_FAIL;
        }
    }
    VariantClear(&value);
    return hr;
}

// The overlay hardware's probe of `clsid` can be made.
bool CanCreate(REFCLSID clsid) {
    NolmRef<IUnknown> probe;
    return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOverlayProbe, probe.Out()));
}

RECT ToRect(const NolmRect& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

CNolmVideoCapsuleConverter::CNolmVideoCapsuleConverter(IUnknown* outer)
    : CUnknown(u"NolmVideoCapsuleConverter", outer), m_window(MakeNoticeWindow(this)) {
    LockModule(true);
}

CNolmVideoCapsuleConverter::~CNolmVideoCapsuleConverter() {
    CloseConverter();
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    LockModule(false);
}

CUnknown* CNolmVideoCapsuleConverter::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* made = new (std::nothrow) CNolmVideoCapsuleConverter(outer);
    if (made == nullptr || !made->m_window) {
        if (made != nullptr) {
            made->NonDelegatingAddRef();
            made->NonDelegatingRelease();
        }
        if (hr != nullptr) {
            *hr = made == nullptr ? E_OUTOFMEMORY : E_FAIL;
        }
        return nullptr;
    }
    return made;
}

HRESULT CNolmVideoCapsuleConverter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_INolmConverter) {
        return GetInterface(static_cast<INolmConverter*>(this), object);
    }
    if (iid == IID_INolmPlayer) {
        return GetInterface(static_cast<INolmPlayer*>(this), object);
    }
    if (iid == IID_INolmVideoOutput || iid == IID_INolmVideoOutput2) {
        return GetInterface(static_cast<INolmVideoOutput2*>(this), object);
    }
    if (iid == IID_INolmAudioOutput) {
        return GetInterface(static_cast<INolmAudioOutput*>(this), object);
    }
    if (iid == IID_INolmClosedCaption) {
        return GetInterface(static_cast<INolmClosedCaption*>(this), object);
    }
    if (iid == IID_INolmParentalLock) {
        return GetInterface(static_cast<INolmParentalLock*>(this), object);
    }
    if (iid == IID_INolmOutput) {
        return GetInterface(static_cast<INolmOutput*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// INolmConverter

HRESULT CNolmVideoCapsuleConverter::SetConverterCsManager(REFIID, IUnknown* manager) {
    m_manager = nullptr;
    if (manager == nullptr) {
        return E_FAIL;
    }
    INolmCsManager* kept = nullptr;
    const HRESULT hr = manager->QueryInterface(IID_INolmCsManager, reinterpret_cast<void**>(&kept));
    if (SUCCEEDED(hr)) {
        m_manager = kept;
        kept->Release(); // kept without a reference
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::SetConverterSource(REFIID, INolmMedia* source) {
    if (source == nullptr) {
        return E_FAIL;
    }
    std::u16string path;
    if (SUCCEEDED(Text(source, kMainFileId, path))) {
        m_sourcePath = path;
    }
    m_source.Reset();
    return source->Clone(IID_INolmMedia, reinterpret_cast<void**>(m_source.Out()));
}

HRESULT CNolmVideoCapsuleConverter::SetConverterDestination(REFIID, INolmMedia* destination) {
    if (destination == nullptr) {
        return E_FAIL;
    }
    m_destination.Reset();
    return destination->Clone(IID_INolmMedia, reinterpret_cast<void**>(m_destination.Out()));
}

HRESULT CNolmVideoCapsuleConverter::SetConverterCallback(INolmConverterCallback* callback) {
    m_callback = callback;
    return callback != nullptr ? S_OK : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::OpenConverter(LONG) {
    if (m_graph || m_sourcePath.empty()) {
        return E_FAIL;
    }
    HRESULT hr = OpenCapsule();
    int64_t width = 0;
    int64_t height = 0;
    if (SUCCEEDED(hr)) {
        int64_t format = 0;
        hr = Number(m_item.Get(), kFormatId, format);
    }
    if (SUCCEEDED(hr)) {
        if (FAILED(Number(m_item.Get(), kWidthId, width))) {
            width = 0;
        }
        if (FAILED(Number(m_item.Get(), kHeightId, height))) {
            height = 0;
        }
        hr = OpenSideIndex();
    }
    // A capsule being recorded plays once it is long and large enough.
    for (int waits = 0; SUCCEEDED(hr) && m_recording; ++waits) {
        if (m_duration >= kPlayableMs && m_dataSize >= kPlayableBytes) {
            break;
        }
        if (waits == kGrowWaits) {
            hr = kCapsuleTooSmall;
            break;
        }
        std::this_thread::sleep_for(kGrowWait);
        hr = ReadCapsuleState();
    }
    m_growing = m_recording;
    if (SUCCEEDED(hr) && !m_growing && m_dataSize < kPlayableBytes) {
        hr = kCapsuleTooSmall;
    }
    std::u16string indexPath;
    std::u16string bookmarkPath;
    if (SUCCEEDED(hr)) {
        hr = Text(m_source.Get(), kIndexFileId, indexPath);
    }
    if (SUCCEEDED(hr) && m_growing) {
        hr = WaitForIndexFile(indexPath);
    }
    if (SUCCEEDED(hr)) {
        hr = Text(m_source.Get(), kBookmarkFileId, bookmarkPath);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // The graph is held from here until CloseConverter, also when it does not open.
    m_graph = std::make_unique<NolmCapsuleGraph>();
    hr = m_graph->Open(m_sourcePath.c_str(), bookmarkPath.c_str(), indexPath.c_str(), static_cast<LONG>(width),
                       static_cast<LONG>(height));
    m_graph->SetManager(m_manager);
    if (SUCCEEDED(hr)) {
        hr = m_graph->SetNotifyWindow(static_cast<OAHWND>(m_window.Value()));
    }
    if (SUCCEEDED(hr)) {
        m_state = kStopped;
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::OpenCapsule() {
    HRESULT hr = S_OK;
    CUnknown* made = CNolmVideoCapsuleObject::CreateInstance(nullptr, &hr);
    if (made == nullptr) {
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    }
    auto* capsule = static_cast<CNolmVideoCapsuleObject*>(made);
    capsule->NonDelegatingAddRef();
    hr = capsule->SetObjectSource(IID_INolmMedia, m_source.Get());
    if (SUCCEEDED(hr)) {
        hr = capsule->NonDelegatingQueryInterface(IID_INolmObject, reinterpret_cast<void**>(m_capsule.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = m_capsule->SetObjectCsManager(IID_INolmCsManager, m_manager);
    }
    if (SUCCEEDED(hr)) {
        hr = capsule->NonDelegatingQueryInterface(IID_INolmItem, reinterpret_cast<void**>(m_item.Out()));
    }
    capsule->NonDelegatingRelease();
    if (SUCCEEDED(hr)) {
        hr = m_capsule->OpenObject(1);
    }
    return SUCCEEDED(hr) ? ReadCapsuleState() : hr;
}

HRESULT CNolmVideoCapsuleConverter::ReadCapsuleState() {
    if (!m_item) {
        return E_FAIL;
    }
    int64_t state = 0;
    int64_t size = 0;
    int64_t duration = 0;
    HRESULT hr = Number(m_item.Get(), kStateId, state);
    if (SUCCEEDED(hr)) {
        m_recording = state == 0 || state == 7;
        hr = Number(m_item.Get(), kDataSizeId, size);
    }
    if (SUCCEEDED(hr)) {
        m_dataSize = size;
        hr = Number(m_item.Get(), kDurationId, duration);
    }
    if (SUCCEEDED(hr)) {
        m_duration = duration;
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::OpenSideIndex() {
    m_audioIndex.Reset();
    std::u16string bookmarks;
    NolmRef<INolmMedia> bag;
    HRESULT hr = Text(m_source.Get(), kBookmarkFileId, bookmarks);
    if (SUCCEEDED(hr)) {
        hr = m_manager != nullptr ? m_manager->CreateMedia(1, IID_INolmMedia, reinterpret_cast<void**>(bag.Out()))
                                  : E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        hr = bag->PutProperty(NOLM_PROPERTY_OPEN_MODE, LongValue(VT_I4, NOLM_OPEN_SIDE_DATA));
    }
    if (SUCCEEDED(hr)) {
        VARIANT path;
        VariantInit(&path);
        path.vt = VT_BSTR;
        path.bstrVal = SysAllocString(bookmarks.c_str());
        hr = bag->PutProperty(kBookmarkFileId, path);
        VariantClear(&path);
    }
    if (m_sideConverter) {
        m_sideConverter->CloseConverter();
        m_sideConverter.Reset();
    }
    m_sideReader.Reset();
    CUnknown* made = SUCCEEDED(hr) ? CNolmExtendedStreamConverter::CreateInstance(nullptr, &hr) : nullptr;
    if (made == nullptr) {
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    }
    auto* stream = static_cast<CNolmExtendedStreamConverter*>(made);
    stream->NonDelegatingAddRef();
    hr = stream->SetConverterSource(IID_INolmMedia, bag.Get());
    if (SUCCEEDED(hr)) {
        hr = stream->NonDelegatingQueryInterface(IID_INolmConverter, reinterpret_cast<void**>(m_sideConverter.Out()));
    }
    stream->NonDelegatingRelease();
    if (SUCCEEDED(hr)) {
        hr = m_sideConverter->SetConverterCsManager(IID_INolmCsManager, m_manager);
    }
    if (SUCCEEDED(hr)) {
        hr = m_sideConverter->OpenConverter(0);
    }
    if (SUCCEEDED(hr)) {
        hr = m_sideConverter->QueryInterface(IID_INolmExtendedStream, reinterpret_cast<void**>(m_sideReader.Out()));
    }
    NolmRef<INolmMediaList> types;
    if (SUCCEEDED(hr)) {
        hr = m_sideReader->GetIndexList(IID_INolmMediaList, reinterpret_cast<void**>(types.Out()));
    }
    LONG count = 0;
    if (SUCCEEDED(hr)) {
        hr = types->GetCount(&count);
    }
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        VARIANT mask;
        VariantInit(&mask);
        NolmRef<INolmMedia> entry;
        hr = types->GetItemProperty(i, kEntryIndexType, &mask);
        if (SUCCEEDED(hr)) {
            hr = types->GetItem(i, IID_INolmMedia, reinterpret_cast<void**>(entry.Out()));
        }
        if (SUCCEEDED(hr) && mask.lVal == NOLM_EXTENDED_AUDIO_MODES) {
            hr = m_sideReader->GetItemIndexList(IID_INolmMedia, entry.Get(), IID_INolmMediaList,
                                                reinterpret_cast<void**>(m_audioIndex.Out()));
            LONG entries = 0;
            if (SUCCEEDED(hr)) {
                hr = m_audioIndex->GetCount(&entries);
            }
        }
        VariantClear(&mask);
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::WaitForIndexFile(const std::u16string& path) {
    const std::filesystem::path file(Os::ToNativePath(path));
    for (int tries = 0; tries < kIndexWaits; ++tries) {
        if (tries > 0) {
            std::this_thread::sleep_for(kIndexWait);
        }
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (!error && static_cast<int64_t>(size) > kIndexHeadBytes) {
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::CloseConverter() {
    StopMonitor();
    if (m_graph) {
        m_graph->SetNotifyWindow(0);
        m_graph->Close();
        m_graph.reset();
    }
    m_audioIndex.Reset();
    m_sideReader.Reset();
    if (m_sideConverter) {
        m_sideConverter->CloseConverter();
        m_sideConverter.Reset();
    }
    if (m_capsule) {
        m_capsule->CloseObject();
    }
    m_capsule.Reset();
    m_item.Reset();
    m_state = kStopped;
    return S_OK;
}

// INolmPlayer

HRESULT CNolmVideoCapsuleConverter::GetPlayCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = 0; // no capability bits
    return S_OK;
}

HRESULT CNolmVideoCapsuleConverter::Play() {
    if (!m_graph) {
        return E_FAIL;
    }
    if (const HRESULT hr = m_graph->Play(); FAILED(hr)) {
        return hr;
    }
    StopMonitor();
    if (const HRESULT hr = StartMonitor(); FAILED(hr)) {
        Stop();
        m_state = kStopped;
        return hr;
    }
    m_state = kPlaying;
    return S_OK;
}

HRESULT CNolmVideoCapsuleConverter::Stop() {
    if (!m_graph) {
        return E_FAIL;
    }
    StopMonitor();
    const HRESULT hr = m_graph->Stop();
    if (SUCCEEDED(hr)) {
        m_state = kStopped;
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::Pause(LONG pause) {
    if (!m_graph) {
        return E_FAIL;
    }
    const HRESULT hr = pause != 0 ? m_graph->Pause() : m_graph->Play();
    if (SUCCEEDED(hr)) {
        m_state = pause != 0 ? kPaused : kPlaying;
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::SetRate(double rate) {
    return m_graph ? m_graph->SetRate(rate) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetRate(double* rate) {
    if (rate == nullptr) {
        return E_POINTER;
    }
    return m_graph ? m_graph->GetRate(rate) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetDuration(int64_t* duration) {
    if (duration == nullptr) {
        return E_POINTER;
    }
    if (!m_graph) {
        return E_FAIL;
    }
    LONGLONG ms = 0;
    *duration = SUCCEEDED(m_graph->GetDuration(&ms)) ? ms : m_duration.load();
    return S_OK;
}

HRESULT CNolmVideoCapsuleConverter::GetPosition(int64_t* position) {
    if (position == nullptr) {
        return E_POINTER;
    }
    if (!m_graph) {
        return E_FAIL;
    }
    LONGLONG ms = 0;
    const HRESULT hr = m_graph->GetPosition(&ms);
    if (SUCCEEDED(hr)) {
        *position = ms;
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::Seek(int64_t position) {
    if (!m_graph) {
        return E_FAIL;
    }
    if (position == 0 && m_state != kStopped) {
        LONGLONG now = -1;
        if (SUCCEEDED(m_graph->GetPosition(&now)) && now == 0) {
            return S_OK;
        }
    }
    return m_graph->Seek(position);
}

HRESULT CNolmVideoCapsuleConverter::GetTimeFormatCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = kMillisecondFormat;
    return S_OK;
}

HRESULT CNolmVideoCapsuleConverter::GetTimeFormat(LONG* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    *format = kMillisecondFormat;
    return S_OK;
}

HRESULT CNolmVideoCapsuleConverter::SetTimeFormat(LONG format) {
    return format == kMillisecondFormat ? S_OK : E_INVALIDARG;
}

HRESULT CNolmVideoCapsuleConverter::GetState(LONG* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    *state = m_state;
    return S_OK;
}

// INolmVideoOutput2

HRESULT CNolmVideoCapsuleConverter::GetAvailablePreviewMode(LONG* modes) {
    if (modes == nullptr) {
        return E_POINTER;
    }
    *modes = 0x4121 | (CanCreate(CLSID_PalvoProbe) ? 0x2000 : 0) | (CanCreate(CLSID_HydrelProbe) ? 0x8000 : 0);
    return S_OK;
}

HRESULT CNolmVideoCapsuleConverter::PutPreviewMode(LONG mode, REFIID iid, IUnknown* parameters) {
    if (!m_graph) {
        return E_FAIL;
    }
    const HRESULT hr = m_graph->PutPreviewMode(static_cast<DWORD>(mode), iid, parameters);
    if (SUCCEEDED(hr)) {
        m_previewMode = mode;
    }
    return hr;
}

HRESULT CNolmVideoCapsuleConverter::PutOwner(NolmWindow window) {
    return m_graph ? m_graph->PutOwner(HWND(static_cast<uint32_t>(window))) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutVideoPosition(const NolmRect* source, const NolmRect* destination) {
    if (!m_graph) {
        return E_FAIL;
    }
    const RECT sourceRect = source != nullptr ? ToRect(*source) : RECT{};
    const RECT destinationRect = destination != nullptr ? ToRect(*destination) : RECT{};
    return m_graph->PutVideoPosition(source != nullptr ? &sourceRect : nullptr,
                                     destination != nullptr ? &destinationRect : nullptr);
}

// The render path's operations, through the graph: E_FAIL without a graph or a path.
#define CAPSULE_RENDER_PATH(call) return m_graph ? m_graph->call : E_FAIL

HRESULT CNolmVideoCapsuleConverter::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth,
                                                       LONG* aspectHeight) {
    CAPSULE_RENDER_PATH(GetNativeVideoSize(width, height, aspectWidth, aspectHeight));
}

HRESULT CNolmVideoCapsuleConverter::RePaint(NolmWindow window, NolmDc dc) {
    CAPSULE_RENDER_PATH(RePaint(HWND(static_cast<uint32_t>(window)), static_cast<LONG_PTR>(dc)));
}

HRESULT CNolmVideoCapsuleConverter::GetCustomInterface(REFIID iid, void** object) {
    CAPSULE_RENDER_PATH(GetCustomInterface(iid, object));
}

HRESULT CNolmVideoCapsuleConverter::GetPreviewMode(LONG* mode) {
    CAPSULE_RENDER_PATH(GetPreviewMode(reinterpret_cast<DWORD*>(mode)));
}

HRESULT CNolmVideoCapsuleConverter::GetColorKey(ULONG* key) {
    CAPSULE_RENDER_PATH(GetColorKey(reinterpret_cast<DWORD*>(key)));
}

HRESULT CNolmVideoCapsuleConverter::PutColorKey(ULONG key) {
    CAPSULE_RENDER_PATH(PutColorKey(key));
}

HRESULT CNolmVideoCapsuleConverter::GetZoomMode(ULONG* mode) {
    CAPSULE_RENDER_PATH(GetZoomMode(reinterpret_cast<DWORD*>(mode)));
}

HRESULT CNolmVideoCapsuleConverter::PutZoomMode(ULONG mode) {
    CAPSULE_RENDER_PATH(PutZoomMode(mode));
}

HRESULT CNolmVideoCapsuleConverter::DisplayModeChanged(NolmWindow window) {
    CAPSULE_RENDER_PATH(DisplayModeChanged(HWND(static_cast<uint32_t>(window))));
}

HRESULT CNolmVideoCapsuleConverter::GetCurrentImage(LONG* size, BYTE** image) {
    CAPSULE_RENDER_PATH(GetCurrentImage(size, image));
}

// The Hydrel path's parameter (0x80040400 in the other modes).
HRESULT CNolmVideoCapsuleConverter::PutRendererParameter(LONG value1, LONG value2) {
    CAPSULE_RENDER_PATH(PutRendererParameter(value1, value2));
}

#undef CAPSULE_RENDER_PATH

HRESULT CNolmVideoCapsuleConverter::PowerOn() {
    return m_graph ? m_graph->Build() : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PowerOff() {
    if (!m_graph) {
        return E_FAIL;
    }
    StopMonitor();
    m_state = kStopped;
    return m_graph->Teardown();
}

// INolmAudioOutput

HRESULT CNolmVideoCapsuleConverter::PutAudioMix(LONG mix) {
    return m_graph ? m_graph->PutAudioMix(mix) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutVolume(LONG volume) {
    return m_graph ? m_graph->PutVolume(volume) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetVolume(LONG* volume) {
    return m_graph ? m_graph->GetVolume(volume) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutBalance(LONG balance) {
    return m_graph ? m_graph->PutBalance(balance) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetBalance(LONG* balance) {
    return m_graph ? m_graph->GetBalance(balance) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetAudioMix(LONG* mix) {
    return m_graph ? m_graph->GetAudioMix(mix) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutDestinationAudioDevice(REFIID iid, INolmMedia* device) {
    return m_graph ? m_graph->PutDestinationAudioDevice(iid, device) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetSourceAudioMode(LONG* mode) {
    if (!m_graph) {
        return E_FAIL;
    }
    if (mode == nullptr) {
        return E_POINTER;
    }
    if (!m_monitor) {
        if (const HRESULT hr = StartMonitor(); FAILED(hr)) {
            return hr;
        }
    }
    *mode = m_audioMode;
    return S_OK;
}

// INolmClosedCaption

HRESULT CNolmVideoCapsuleConverter::GetCurrentService(LONG* service) {
    return m_graph ? m_graph->GetCaptionService(reinterpret_cast<DWORD*>(service)) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutCurrentService(LONG service) {
    return m_graph ? m_graph->PutCaptionService(static_cast<DWORD>(service)) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetCaptionVisible(LONG* visible) {
    NolmDevices::MyAutoLock guard(&m_lock);
    return m_graph ? m_graph->GetCaptionVisible(reinterpret_cast<DWORD*>(visible)) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutCaptionVisible(LONG visible) {
    NolmDevices::MyAutoLock guard(&m_lock);
    return m_graph ? m_graph->PutCaptionVisible(static_cast<DWORD>(visible)) : E_FAIL;
}

// INolmParentalLock

HRESULT CNolmVideoCapsuleConverter::GetCurrentRating(LONG* system, LONG* level, LONG* attribute) {
    return m_graph ? m_graph->GetCurrentRating(system, level, attribute) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::PutLockSetting(LONG system, LONG level, LONG attribute) {
    return m_graph ? m_graph->PutLockSetting(system, level, attribute) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::GetLockSetting(LONG system, LONG level, LONG* attribute) {
    return m_graph ? m_graph->GetLockSetting(system, level, attribute) : E_FAIL;
}

HRESULT CNolmVideoCapsuleConverter::CanShow(LONG* permission) {
    return m_graph ? m_graph->CanShow(permission) : E_FAIL;
}

// The index monitor

HRESULT CNolmVideoCapsuleConverter::StartMonitor() {
    StopMonitor();
    auto monitor = std::make_unique<NolmIndexMonitor>(static_cast<NolmIndexMonitorOwner*>(this));
    const HRESULT hr = monitor->Start();
    if (SUCCEEDED(hr)) {
        m_monitor = std::move(monitor);
    }
    return hr;
}

void CNolmVideoCapsuleConverter::StopMonitor() {
    m_monitor.reset();
}

HRESULT CNolmVideoCapsuleConverter::MonitorRefresh() {
    return m_sideReader ? m_sideReader->RefreshIndexAndData() : E_FAIL;
}

void CNolmVideoCapsuleConverter::MonitorAudioMode(LONG mode, bool first) {
    m_audioMode = mode;
    VARIANT value = LongValue(VT_I4, mode);
    if (auto* callback = m_callback.load()) {
        callback->OnConverterEvent(nullptr, kEventAudioMode, first ? kPlaying : m_state.load(), value);
    }
}

void CNolmVideoCapsuleConverter::MonitorRefreshFailed() {
    RaiseLong(NOLM_EVENT_ERROR, kIndexRefreshFailed);
}

// The notices

void CNolmVideoCapsuleConverter::Raise(LONG event, VARIANT value) {
    if (auto* callback = m_callback.load()) {
        callback->OnConverterEvent(nullptr, event, m_state, value);
    }
}

void CNolmVideoCapsuleConverter::RaiseLong(LONG event, LONG value) {
    Raise(event, LongValue(VT_I4, value));
}

void CNolmVideoCapsuleConverter::OnNotice(WPARAM wParam, LPARAM lParam) {
    if (!m_graph) {
        return;
    }
    const LONG before = m_state;
    switch (lParam) {
    case kNoticeGraphEvents:
        OnGraphEvents();
        break;
    case kNoticePastEnd:
    case kNoticePastStart:
        Pause(1);
        if (before == kPlaying) {
            RaiseLong(lParam == kNoticePastEnd ? kEventEnd : kEventStart, 0);
        }
        break;
    case kNoticeRecordingEdge:
        Pause(1);
        SetRate(1.0);
        Play();
        RaiseLong(kEventRecordingEdge, 0);
        break;
    case kNoticeRating:
        RaiseLong(kEventRating, 0);
        break;
    case kNoticePermission:
        Raise(kEventPermission, LongValue(VT_UI4, static_cast<LONG>(wParam)));
        break;
    default:
        break;
    }
}

void CNolmVideoCapsuleConverter::OnGraphEvents() {
    bool completed = false;
    LONG code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (m_graph && m_graph->GetEvent(&code, &first, &second, 0) == S_OK) {
        m_graph->FreeEventParams(code, first, second);
        if (code == EC_COMPLETE) {
            completed = true;
            if (m_state == kPlaying) {
                Pause(1);
                if ((m_previewMode & kSeekToEndModes) != 0) {
                    int64_t duration = 0;
                    if (SUCCEEDED(GetDuration(&duration))) {
                        Seek(duration);
                    }
                }
                RaiseLong(kEventEnd, 0);
            }
        } else if (code == EC_ERRORABORT && !completed) {
            Pause(1);
            // The monitor would go on reading the index of a capsule that no longer plays.
            StopMonitor();
            m_graph->Halt();
            m_state = kStopped;
            std::error_code error;
            const bool exists = std::filesystem::exists(Os::ToNativePath(m_sourcePath), error);
            RaiseLong(NOLM_EVENT_ERROR, exists ? E_FAIL : kSourceFileGone);
        }
    }
}

} // namespace Velmora::NolmVideoCapsule
