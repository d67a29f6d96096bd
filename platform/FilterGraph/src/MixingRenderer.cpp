// The Video Mixing Renderer, windowless: 32-bit pictures of FORMAT_VideoInfo drawn at their stream
// time into the destination rectangle of the clipping window the application gives it. Only the
// window's thread may draw it, so each picture is handed to that thread: a message hook of the thread
// (WH_GETMESSAGE), woken by a WM_NULL posted to the window, draws the newest picture and unhooks
// itself. RepaintVideo draws the newest picture into the application's own device context. New
// picture sizes are logged as the video renderer logs them ("frame 720x480").
#include "BuiltinClasses.h"
#include "RendererPin.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Sync.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"
#include "COM/TaskMemory.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace Velmora::FilterGraphInternal {

namespace {

// The newest picture and where it goes, shared with the clipping window's thread.
struct ClipPicture {
    // Guards the picture and also the renderer's m_width, m_height and m_source. Where
    // g_drawingLock is needed as well, this one is taken first.
    std::mutex lock;
    uint32_t window = 0;
    RECT destination{};
    std::vector<BYTE> bits; // bottom-up 32-bit rows
    LONG width = 0;
    LONG height = 0;
    HHOOK hook{}; // while a picture waits for the window's thread
    // Written before the picture enters g_drawing and left alone while it is there, so the hook
    // can read it under g_drawingLock alone.
    DWORD thread = 0;
    // Set when the renderer is destroyed. The hook may still hold the picture then; it removes
    // itself and draws nothing.
    bool gone = false;
};

// Guards the list. HandToWindow takes it while holding a picture's lock, so a picture's lock must
// not be taken while this one is held, or two threads could wait for each other.
std::mutex g_drawingLock;
// Pictures waiting for their window's thread, each at most once. Shared ownership keeps a picture
// valid when the renderer goes before the hook has run.
std::vector<std::shared_ptr<ClipPicture>> g_drawing;

// Draws the picture over `destination` (the whole client area when it is empty); under its lock.
void DrawPicture(HDC dc, uint32_t window, const ClipPicture& picture) {
    RECT place = picture.destination;
    // An empty or inverted rectangle, as before the first SetVideoPosition, stands for the client
    // area.
    if (place.right <= place.left || place.bottom <= place.top) {
        GetClientRect(HWND(window), &place);
    }
    if (picture.bits.empty()) {
        FillRect(dc, &place, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // A positive height tells GDI that the rows run bottom-up.
    info.bmiHeader.biHeight = picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0,
                  picture.width, picture.height, picture.bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// The hook of a clipping window's thread: draws the pictures waiting for it.
LRESULT DrawWaitingPictures(int code, WPARAM wParam, LPARAM lParam) {
    // Waiting pictures are moved out under the list's lock and drawn after it is released, which
    // keeps the lock order and does not hold up other threads.
    std::vector<std::shared_ptr<ClipPicture>> mine;
    {
        std::lock_guard<std::mutex> guard(g_drawingLock);
        const DWORD thread = GetCurrentThreadId();
        for (auto at = g_drawing.begin(); at != g_drawing.end();) {
            // Entries of other threads stay for the hooks of those threads, since a window is
            // drawn by its own thread only.
            if ((*at)->thread == thread) {
                mine.push_back(*at);
                at = g_drawing.erase(at);
            } else {
                ++at;
            }
        }
    }
    for (const auto& picture : mine) {
        std::lock_guard<std::mutex> guard(picture->lock);
        // Unhooked before the checks below, so that the hook goes even when there is nothing to
        // draw. The null hook also tells HandToWindow to list the picture again next time.
        if (picture->hook) {
            UnhookWindowsHookEx(picture->hook);
            picture->hook = HHOOK{};
        }
        const HWND window(picture->window);
        if (picture->gone || !IsWindow(window)) {
            continue;
        }
        HDC dc = GetDC(window);
        if (dc) {
            DrawPicture(dc, picture->window, *picture);
            ReleaseDC(window, dc);
        }
    }
    return CallNextHookEx(HHOOK{}, code, wParam, lParam);
}

// Three kinds of thread meet here: the streaming thread waits in Render and stores the picture,
// application threads set the window and the place, and the clipping window's thread draws. They
// meet in m_picture, whose lock is not held while a picture waits for its time.
class CMixingRenderer final : public CBaseFilter,
                              public IVMRFilterConfig,
                              public IVMRWindowlessControl,
                              public IVMRMonitorConfig {
public:
    // The event is manual-reset and starts unset: once a stop or a flush sets it, waits end at
    // once until Pause or the end of the flush resets it.
    CMixingRenderer(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"Video Mixing Renderer", outer, &m_lock, CLSID_VideoMixingRenderer, hr),
          m_pin(this, &m_lock, hr, u"VMR Input0"), m_wake(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_picture(std::make_shared<ClipPicture>()) {}
    ~CMixingRenderer() override {
        {
            // Taking the lock lets a drawing in progress finish; after that the hook finds gone
            // set and leaves the window alone.
            std::lock_guard<std::mutex> guard(m_picture->lock);
            m_picture->gone = true;
        }
        if (m_wake != nullptr) {
            CloseHandle(m_wake);
        }
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IVMRFilterConfig) {
            return GetInterface(static_cast<IVMRFilterConfig*>(this), object);
        }
        if (iid == IID_IVMRWindowlessControl) {
            return GetInterface(static_cast<IVMRWindowlessControl*>(this), object);
        }
        if (iid == IID_IVMRMonitorConfig) {
            return GetInterface(static_cast<IVMRMonitorConfig*>(this), object);
        }
        if (CSinkPosition::IsPositionInterface(iid)) {
            return m_position.QueryInterface(GetOwner(), &m_pin, iid, object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    HRESULT Pause() override {
        CAutoLock lock(&m_lock);
        // The event is still set from the stop and would let the coming pictures go undrawn.
        // Pausing from running leaves it alone, so a flush under way keeps its effect.
        if (IsStopped() && m_wake != nullptr) {
            ResetEvent(m_wake);
        }
        return CBaseFilter::Pause();
    }

    HRESULT CheckType(const CMediaType& type) const { return IsRgb32Picture(type) ? S_OK : S_FALSE; }
    void TypeSet(const CMediaType& type) {
        std::lock_guard<std::mutex> guard(m_picture->lock);
        PictureSize(type, &m_width, &m_height);
    }
    // Waits for the picture's time while the graph runs (a stop lets it go undrawn), then draws it.
    void Render(IMediaSample* sample, const BYTE* data, LONG length) {
        // The wait comes before the lock, which the window's thread and the application's calls
        // need meanwhile.
        if (!WaitForTime(sample)) {
            return;
        }
        std::shared_ptr<ClipPicture> picture = m_picture;
        std::lock_guard<std::mutex> guard(picture->lock);
        const size_t size = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4;
        // A sample shorter than the connection's picture is dropped, since assign would read past
        // its end: 720 x 480 needs 1382400 bytes. Bytes beyond that are ignored, and a zero size
        // draws nothing.
        if (length < 0 || static_cast<size_t>(length) < size || size == 0) {
            return;
        }
        // Copied because the window's thread draws later, when the sample may be in use again. A
        // picture not drawn yet is simply overwritten.
        picture->bits.assign(data, data + size);
        picture->width = m_width;
        picture->height = m_height;
        if (m_width != m_shownWidth || m_height != m_shownHeight) {
            m_shownWidth = m_width;
            m_shownHeight = m_height;
            RenderLog("frame " + std::to_string(m_width) + "x" + std::to_string(m_height));
        }
        HandToWindow(picture);
    }
    // Ends the wait in WaitForTime, so that a stop need not last until the picture's time comes.
    void Stopped() {
        if (m_wake != nullptr) {
            SetEvent(m_wake);
        }
    }
    // A flush lets a waiting picture go undrawn too; its end lets the next ones wait again.
    void Flushing(bool flushing) {
        if (m_wake != nullptr) {
            flushing ? SetEvent(m_wake) : ResetEvent(m_wake);
        }
    }

    // IVMRFilterConfig: one stream, no compositor of the application's.
    HRESULT SetImageCompositor(IUnknown*) override { return E_NOTIMPL; }
    HRESULT SetNumberOfStreams(DWORD streams) override { return streams <= 1 ? S_OK : E_NOTIMPL; }
    HRESULT GetNumberOfStreams(DWORD* streams) override { return Answer(streams, 1); }
    HRESULT SetRenderingPrefs(DWORD prefs) override {
        if ((prefs & ~static_cast<DWORD>(RenderPrefs_Mask)) != 0) {
            return E_INVALIDARG;
        }
        m_prefs = prefs;
        return S_OK;
    }
    HRESULT GetRenderingPrefs(DWORD* prefs) override { return Answer(prefs, m_prefs); }
    HRESULT SetRenderingMode(DWORD mode) override {
        if (mode != VMRMode_Windowed && mode != VMRMode_Windowless && mode != VMRMode_Renderless) {
            return E_INVALIDARG;
        }
        // Known modes other than windowless are told apart from invalid ones by E_NOTIMPL.
        if (mode != VMRMode_Windowless) {
            return E_NOTIMPL;
        }
        m_mode = mode;
        return S_OK;
    }
    HRESULT GetRenderingMode(DWORD* mode) override { return Answer(mode, m_mode); }

    // IVMRWindowlessControl
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override {
        std::lock_guard<std::mutex> guard(m_picture->lock);
        if (width == nullptr && height == nullptr && aspectWidth == nullptr && aspectHeight == nullptr) {
            return E_POINTER;
        }
        // The aspect ratio is the size itself, so a 720 x 480 picture answers 720 and 480 for it.
        // Each pointer may be null as long as one is not.
        const LONG values[] = {m_width, m_height, m_width, m_height};
        LONG* outputs[] = {width, height, aspectWidth, aspectHeight};
        for (int i = 0; i < 4; ++i) {
            if (outputs[i] != nullptr) {
                *outputs[i] = values[i];
            }
        }
        return S_OK;
    }
    HRESULT GetMinIdealVideoSize(LONG* width, LONG* height) override { return GetIdeal(width, height); }
    HRESULT GetMaxIdealVideoSize(LONG* width, LONG* height) override { return GetIdeal(width, height); }
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override {
        if (source == nullptr && destination == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_picture->lock);
        if (source != nullptr) {
            m_source = *source;
        }
        if (destination != nullptr) {
            m_picture->destination = *destination;
        }
        // Shows the current picture at its new place without waiting for the next sample; with no
        // picture yet the place turns black.
        HandToWindow(m_picture);
        return S_OK;
    }
    HRESULT GetVideoPosition(RECT* source, RECT* destination) override {
        if (source == nullptr && destination == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_picture->lock);
        if (source != nullptr) {
            *source = m_source;
        }
        if (destination != nullptr) {
            *destination = m_picture->destination;
        }
        return S_OK;
    }
    HRESULT GetAspectRatioMode(DWORD* mode) override { return Answer(mode, m_aspectMode); }
    HRESULT SetAspectRatioMode(DWORD mode) override {
        if (mode != VMR_ARMODE_NONE && mode != VMR_ARMODE_LETTER_BOX) {
            return E_INVALIDARG;
        }
        m_aspectMode = mode;
        return S_OK;
    }
    HRESULT SetVideoClippingWindow(OAHWND window) override {
        if (window == 0 || !IsWindow(HWND(static_cast<uint32_t>(window)))) {
            return E_INVALIDARG;
        }
        std::lock_guard<std::mutex> guard(m_picture->lock);
        // Nothing is drawn by this alone; the next picture or SetVideoPosition draws into the new
        // window.
        m_picture->window = static_cast<uint32_t>(window);
        return S_OK;
    }
    HRESULT RepaintVideo(OAHWND window, LONG_PTR dc) override {
        if (dc == 0) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_picture->lock);
        // Runs on the caller's thread and needs no hook, since the device context is the caller's.
        // The window matters only when the destination is empty.
        DrawPicture(HDC(static_cast<uint32_t>(dc)), static_cast<uint32_t>(window), *m_picture);
        return S_OK;
    }
    HRESULT DisplayModeChanged() override { return S_OK; }
    HRESULT GetCurrentImage(BYTE** image) override {
        if (image == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_picture->lock);
        if (m_picture->bits.empty()) {
            return E_FAIL;
        }
        VideoBitmapHeader header{};
        header.biSize = sizeof header;
        header.biWidth = m_picture->width;
        header.biHeight = m_picture->height;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biSizeImage = static_cast<DWORD>(m_picture->bits.size());
        // One block holds the header and, right after it, the bottom-up rows. It becomes the
        // caller's, to be freed with CoTaskMemFree.
        auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof header + m_picture->bits.size()));
        if (block == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(block, &header, sizeof header);
        std::memcpy(block + sizeof header, m_picture->bits.data(), m_picture->bits.size());
        *image = block;
        return S_OK;
    }
    HRESULT SetBorderColor(DWORD colour) override {
        m_border = colour;
        return S_OK;
    }
    HRESULT GetBorderColor(DWORD* colour) override { return Answer(colour, m_border); }
    HRESULT SetColorKey(DWORD colour) override {
        m_colourKey = colour;
        return S_OK;
    }
    HRESULT GetColorKey(DWORD* colour) override { return Answer(colour, m_colourKey); }

    // IVMRMonitorConfig: the runtime's monitors; a null GUID pointer names the default one.
    HRESULT SetMonitor(const VMRGUID* monitor) override { return Choose(monitor, &m_monitor); }
    HRESULT GetMonitor(VMRGUID* monitor) override { return Tell(monitor, m_monitor); }
    HRESULT SetDefaultMonitor(const VMRGUID* monitor) override { return Choose(monitor, &m_defaultMonitor); }
    HRESULT GetDefaultMonitor(VMRGUID* monitor) override { return Tell(monitor, m_defaultMonitor); }
    HRESULT GetAvailableMonitors(VMRMONITORINFO* info, DWORD maxInfo, DWORD* found) override {
        if (found == nullptr) {
            return E_POINTER;
        }
        const std::vector<VMRMONITORINFO> monitors = Monitors();
        if (info == nullptr) {
            *found = static_cast<DWORD>(monitors.size());
            return S_OK;
        }
        if (maxInfo == 0) {
            return E_INVALIDARG;
        }
        const size_t count = std::min<size_t>(maxInfo, monitors.size());
        std::copy_n(monitors.begin(), count, info);
        for (size_t i = 0; i < count; ++i) {
            // The copied pointer still aims outside the caller's array, so it is turned to the
            // GUID in its own element. Null, which marks the default monitor, stays null.
            info[i].guid.pGUID = info[i].guid.pGUID != nullptr ? &info[i].guid.GUID : nullptr;
        }
        *found = static_cast<DWORD>(count);
        return S_OK;
    }

private:
    // Waits for the sample's start on the graph's clock while running; false when stopped meanwhile.
    bool WaitForTime(IMediaSample* sample) {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        IReferenceClock* clock = nullptr;
        REFERENCE_TIME base = 0;
        {
            CAutoLock lock(&m_lock);
            // While paused, without a clock or with no times on the sample, the picture is drawn
            // at once unless the filter has stopped.
            if (State() != State_Running || m_pClock == nullptr || sample->GetTime(&start, &stop) != S_OK) {
                return !IsStopped();
            }
            clock = m_pClock;
            // Keeps the clock alive for the loop, which runs without the filter's lock while the
            // graph may set another clock.
            clock->AddRef();
            base = m_tStart;
        }
        bool drawn = true;
        for (;;) {
            REFERENCE_TIME now = 0;
            // Going from running to paused ends the wait too, and the picture is then drawn early.
            if (State() != State_Running || FAILED(clock->GetTime(&now)) || now >= base + start) {
                break;
            }
            // Times are in units of 100 ns, so 10000 make a millisecond, and the added 1 keeps the
            // wait from being 0: 50000 left gives 6 ms. The cap of 20 ms makes the loop look at
            // state and clock again, so 1000000 left (100 ms) is waited for in short turns.
            const auto wait = static_cast<DWORD>(std::min<REFERENCE_TIME>((base + start - now) / 10000 + 1, 20));
            if (WaitForSingleObject(m_wake, wait) == WAIT_OBJECT_0) {
                drawn = false;
                break;
            }
        }
        clock->Release();
        // A stop may also come after the loop has ended by time or state, so it is looked for once
        // more.
        return drawn && !IsStopped();
    }
    // Under the picture's lock: the window's thread draws the newest picture when it next looks at
    // its messages.
    static void HandToWindow(const std::shared_ptr<ClipPicture>& picture) {
        const HWND window(picture->window);
        if (picture->window == 0 || !IsUiRuntimeStarted() || !IsWindow(window)) {
            return;
        }
        // A hook already set means that the picture is on its way to that thread, which will draw
        // the newest bits, so it is not hooked or listed twice.
        if (!picture->hook) {
            picture->thread = GetWindowThreadProcessId(window, nullptr);
            picture->hook =
                SetWindowsHookExW(WH_GETMESSAGE, DrawWaitingPictures, HINSTANCE{}, picture->thread);
            if (!picture->hook) {
                return;
            }
            std::lock_guard<std::mutex> guard(g_drawingLock);
            g_drawing.push_back(picture);
        }
        // Posted after the picture is listed: the hook can run as soon as it is set and would then
        // find nothing, but this message makes it run again. Posting returns at once, where
        // waiting for the window's thread under the picture's lock could deadlock.
        PostMessageW(window, WM_NULL, 0, 0);
    }

    HRESULT GetIdeal(LONG* width, LONG* height) {
        if (width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_picture->lock);
        *width = m_width;
        *height = m_height;
        return S_OK;
    }
    static std::vector<VMRMONITORINFO> Monitors() {
        std::vector<VMRMONITORINFO> monitors;
        EnumDisplayMonitors(
            HDC{}, nullptr,
            [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
                auto* list = reinterpret_cast<std::vector<VMRMONITORINFO>*>(data);
                MONITORINFOEXW about{};
                about.cbSize = sizeof about;
                if (!GetMonitorInfoW(monitor, &about)) {
                    return TRUE;
                }
                VMRMONITORINFO info{};
                const bool primary = (about.dwFlags & MONITORINFOF_PRIMARY) != 0;
                // The pointer aims into this local and is stale once the entry is copied, so
                // readers of the list only test it for null or, as GetAvailableMonitors does, aim
                // it anew. Null marks the primary monitor.
                info.guid.pGUID = primary ? nullptr : &info.guid.GUID;
                info.guid.GUID.Data1 = monitor.Value(); // a monitor's GUID names its handle
                info.rcMonitor = about.rcMonitor;
                info.hMon = static_cast<LONG_PTR>(monitor.Value());
                info.dwFlags = about.dwFlags;
                // At most 31 characters go into the zeroed field, which leaves room for the
                // terminator.
                std::copy_n(about.szDevice, std::min<size_t>(CCHDEVICENAME, 31), info.szDevice);
                list->push_back(info);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&monitors));
        return monitors;
    }
    static HRESULT Choose(const VMRGUID* monitor, GUID* chosen) {
        if (monitor == nullptr) {
            return E_POINTER;
        }
        // A null GUID pointer chooses the default monitor, kept as an all-zero GUID. Anything else
        // must match a monitor present now other than the primary one, or the earlier choice
        // stays.
        if (monitor->pGUID == nullptr) {
            *chosen = GUID{};
            return S_OK;
        }
        for (const VMRMONITORINFO& info : Monitors()) {
            if (info.guid.pGUID != nullptr && info.guid.GUID == *monitor->pGUID) {
                *chosen = *monitor->pGUID;
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }
    static HRESULT Tell(VMRGUID* monitor, const GUID& chosen) {
        if (monitor == nullptr) {
            return E_POINTER;
        }
        monitor->GUID = chosen;
        // Aimed at the caller's own GUID, or null for the default, so that the answer can be
        // handed back to SetMonitor as it is.
        monitor->pGUID = chosen == GUID{} ? nullptr : &monitor->GUID;
        return S_OK;
    }

    CCritSec m_lock;
    CRendererPin<CMixingRenderer> m_pin;
    CSinkPosition m_position;
    HANDLE m_wake; // set by a stop or a flush: a picture waiting for its time goes
    std::shared_ptr<ClipPicture> m_picture;
    LONG m_width = 0; // the connection's, under the picture's lock
    LONG m_height = 0;
    LONG m_shownWidth = 0;
    LONG m_shownHeight = 0;
    RECT m_source{};
    DWORD m_mode = VMRMode_Windowed;
    DWORD m_prefs = 0;
    DWORD m_aspectMode = VMR_ARMODE_NONE;
    DWORD m_border = 0;
    DWORD m_colourKey = 0x00100010;
    GUID m_monitor{};
    GUID m_defaultMonitor{};
};

} // namespace

// As with the other filters' creation, a non-null object can come with a failure in hr, so both
// have to be looked at.
CUnknown* CreateMixingRenderer(IUnknown* outer, HRESULT* hr) {
    auto* renderer = new (std::nothrow) CMixingRenderer(outer, hr);
    if (renderer == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return renderer;
}

} // namespace Velmora::FilterGraphInternal
