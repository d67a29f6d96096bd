// The preview hardware object.
#include "NolmHalPreview.h"

#include "NolmChannelInfo.h"
#include "NolmHalInput.h"

#include "NolmShared/ModuleServices.h"
#include "NolmShared/NolmOverlayProbe.h"

#include "FilterGraph/DShowTypes.h"
#include "UiRuntime/Window.h"

#include <array>
#include <new>

namespace Velmora::NolmDevices {
namespace {

// The device events in the order of the wait table.
constexpr std::array<LONG, 11> kDeviceEvents = {4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10};
// The device's last error when it is broken.
constexpr HRESULT kDeviceBroken = static_cast<HRESULT>(0x8007F001u);
// How long after Play the output audio mode is reported.
constexpr DWORD kAudioModeDelayMs = 800;
// The preview's resource of the resource manager; the hardware property with the parental bit.
constexpr LONG kPropertyCapabilities = 11171;
// Play tests this bit in property 11171: 0x10020 has it, 0x00020 does not. Without it Play sends
// no rating or permission event.
constexpr LONG kParentalCapability = 0x10000;

// Keeps the low 32 bits, which is enough because Windows uses only 32 significant bits in a window
// handle, in 64-bit processes too.
HWND WindowOf(NolmWindow window) { return HWND(static_cast<uint32_t>(window)); }

} // namespace

// Manual reset and initially unset: Play sets it, and the preview thread resets it when it reports
// the audio mode. If it could not be made, ThreadMain ends at once with E_FAIL.
NolmHalPreview::NolmHalPreview() { m_audioModeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }

NolmHalPreview::~NolmHalPreview() {
    // The break window never closes a half-gone object.
    StopBreaker();
    // Ends the preview thread, which waits on m_audioModeEvent, so the handle can be closed only
    // after this.
    NolmHalPreview::Close();
    if (m_audioModeEvent != nullptr) {
        CloseHandle(m_audioModeEvent);
    }
    m_parameters.Reset();
}

HRESULT NolmHalPreview::Open(INolmMedia* source, INolmMedia* destination, LONG option) {
    MyAutoLock guard(&m_hardwareLock);
    // A second Open changes nothing and ignores its arguments; the caller has to Close first.
    if (IsOpen()) {
        return S_FALSE;
    }
    const HRESULT hr = OpenSteps(source, destination, option);
    // OpenSteps returns wherever it fails and leaves its partial results in the members. The
    // thread is its last step, so no handler is waiting for this lock when Close stops the thread
    // here.
    if (FAILED(hr)) {
        Close();
    }
    return hr;
}

HRESULT NolmHalPreview::OpenSteps(INolmMedia* source, INolmMedia* destination, LONG option) {
    HRESULT hr = NolmHalHardware::Open(source, destination, option, NL_RESOURCE_PREVIEW);
    if (FAILED(hr)) {
        return hr;
    }
    // A success code with a null pointer is possible by this check and is turned into
    // E_NOINTERFACE, so later code may use the member without testing it again. The same pattern
    // follows for the other interfaces.
    hr = m_device->GetInterface(IID_INolmTunerVideo, reinterpret_cast<void**>(m_video.Out()));
    if (SUCCEEDED(hr) && !m_video) {
        hr = E_NOINTERFACE;
    }
    if (FAILED(hr) || FAILED(hr = m_video->Open(0))) {
        return hr;
    }
    // Bit 0x1000 of the mode makes the auxiliary stream mandatory: a device without it fails the
    // whole open. The mode must therefore be set before Open to have this effect.
    if ((m_mode & 0x1000) != 0) {
        hr = m_video->GetStreamInterface(IID_INolmTunerAuxStream, reinterpret_cast<void**>(m_aux.Out()));
        if (SUCCEEDED(hr) && !m_aux) {
            hr = E_NOINTERFACE;
        }
        if (FAILED(hr) || FAILED(hr = m_aux->Open(0))) {
            return hr;
        }
    }
    hr = m_video->GetAudioInterface(IID_INolmTunerAudio, reinterpret_cast<void**>(m_audio.Out()));
    if (SUCCEEDED(hr) && !m_audio) {
        hr = E_NOINTERFACE;
    }
    if (FAILED(hr) || FAILED(hr = m_audio->Open(0))) {
        return hr;
    }
    // Captions are optional: a device without the second interface or the caption interface opens
    // normally, and the caption calls answer NOLM_E_NOT_OFFERED.
    NolmRef<INolmTunerDevice2> second;
    if (SUCCEEDED(m_device->GetInterface(IID_INolmTunerDevice2, reinterpret_cast<void**>(second.Out()))) && second) {
        NolmRef<INolmTunerCaption> caption;
        if (SUCCEEDED(second->GetCaptionInterface(IID_INolmTunerCaption, reinterpret_cast<void**>(caption.Out()))) &&
            caption) {
            // Stored before it is opened, so that Close releases it if the open fails. Unlike a
            // missing caption interface, one that cannot be opened fails the whole open.
            m_caption = caption;
            if (FAILED(hr = m_caption->Open(0))) {
                return hr;
            }
        }
    }
    // Comes last because ThreadMain takes its copy of m_video when it begins; it waits there until
    // Open gives up the lock.
    return NolmThread::Start();
}

HRESULT NolmHalPreview::Close() {
    // The thread takes the lock in its handlers: it is ended first.
    NolmThread::Stop();
    MyAutoLock guard(&m_hardwareLock);
    // Playback is stopped while all parts still exist; its result is ignored, since closing goes
    // on regardless.
    if (IsOpen()) {
        Stop();
    }
    if (m_caption) {
        m_caption->Close(0);
        m_caption.Reset();
    }
    if (m_audio) {
        m_audio->Close(0);
        m_audio.Reset();
    }
    if (m_aux) {
        m_aux->Close(0);
        m_aux.Reset();
    }
    // The window goes before the video it was attached to in PowerOnSteps.
    if (m_window) {
        m_window->Close(0);
        m_window.reset();
    }
    if (m_video) {
        m_video->Close(0);
        m_video.Reset();
    }
    // The owner and the rectangles are forgotten, but m_mode and m_parameters are kept for the
    // next Open.
    m_owner = 0;
    m_sourceRect.reset();
    m_destinationRect.reset();
    return NolmHalHardware::Close();
}

// Preview mode and window.

HRESULT NolmHalPreview::PutPreviewMode(LONG mode, REFIID, IUnknown* parameters) {
    MyAutoLock guard(&m_hardwareLock);
    // Stored before the device is asked, so a closed object keeps the mode for OpenSteps even
    // though the call answers NOLM_E_NOT_OPEN. The parameters are not kept in that case.
    m_mode = mode;
    m_parameters.Reset();
    LONG allowed = 0;
    HRESULT hr = GetAvailablePreviewMode(&allowed);
    if (FAILED(hr)) {
        return hr;
    }
    // Every requested bit must be allowed. With 0x6000 allowed, 0x2000 passes and 0x121 is
    // refused. Mode 0 passes as well and makes PowerOn pick the default.
    if ((mode & ~allowed) != 0) {
        return E_INVALIDARG;
    }
    if (parameters != nullptr) {
        NolmRef<INolmMedia> media;
        hr = parameters->QueryInterface(IID_INolmMedia, reinterpret_cast<void**>(media.Out()));
        if (FAILED(hr)) {
            return hr;
        }
        hr = media->Clone(IID_INolmMedia, m_parameters.Out());
    }
    return hr;
}

HRESULT NolmHalPreview::GetAvailablePreviewMode(LONG* modes) {
    if (modes == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    if (!m_device) {
        return NOLM_E_NOT_OPEN;
    }
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = ReadDeviceProperty(4, &value);
    if (FAILED(hr)) {
        return hr;
    }
    // A property of another type counts as having no capability bits, which leads to the plain
    // mask 0x4121 unless property 10 says more.
    const LONG capabilities = value.vt == VT_I4 ? value.lVal : 0;
    VariantClear(&value);
    // Property 10 may be missing; its failure is no error. The flag is needed separately because
    // the variant is cleared before the choice below.
    const bool extra = SUCCEEDED(ReadDeviceProperty(10, &value)) && value.vt != VT_EMPTY;
    const LONG extraBits = extra && value.vt == VT_I4 ? value.lVal : 0;
    VariantClear(&value);
    LONG allowed = 0;
    // With both low bits set the modes add up instead of excluding each other: capabilities 0x230
    // give 0x4121, 0x2000, 0x8000 and 0x10000, so 0x1E121, and bit 0x20 then adds 0x1000 for
    // 0x1F121.
    if (extra && (extraBits & 0x3) == 0x3) {
        allowed = 0x4121 | ((capabilities & 0x10) != 0 ? 0x2000 : 0) | ((capabilities & 0x200) != 0 ? 0x8000 : 0) |
                  0x10000;
    } else if ((capabilities & 0x10) != 0) {
        allowed = 0x6000;
    } else {
        // Bit 0x10 was tested first, so capabilities 0x210 give 0x6000; 0x200 alone gives 0xC000.
        allowed = (capabilities & 0x200) != 0 ? 0xC000 : 0x4121;
    }
    *modes = allowed | ((capabilities & 0x20) != 0 ? 0x1000 : 0);
    return S_OK;
}

HRESULT NolmHalPreview::DefaultMode(LONG allowed, LONG* mode) {
    // The order of the tests is the preference: 0x1E121 gives 0x10121, 0xC000 gives 0x8000 and
    // 0x6000 gives 0x2000. Each mask from GetAvailablePreviewMode holds one of the three tested
    // bits.
    if ((allowed & 0x1) != 0) {
        *mode = (allowed & 0x10000) != 0 ? 0x10121 : 0x121;
    } else if ((allowed & 0x8000) != 0) {
        *mode = 0x8000;
    } else if ((allowed & 0x2000) != 0) {
        *mode = 0x2000;
    } else {
        return E_FAIL;
    }
    return S_OK;
}

template <class Call> HRESULT NolmHalPreview::WithAdapter(Call call) {
    // The lock is held during the whole call, so PowerOff on another thread cannot destroy the
    // window meanwhile. The reference must not be kept beyond the call.
    MyAutoLock guard(&m_hardwareLock);
    return m_window ? call(*m_window) : E_FAIL;
}

HRESULT NolmHalPreview::GetCustomInterface(REFIID iid, void** object) {
    return WithAdapter([&](NolmBasePreviewWindow& window) { return window.GetCustomInterface(iid, object); });
}

HRESULT NolmHalPreview::PutOwner(NolmWindow window) {
    MyAutoLock guard(&m_hardwareLock);
    // An invalid window does not just fail: it also clears the owner set before.
    if (window == 0 || !IsWindow(WindowOf(window))) {
        m_owner = 0;
        return E_FAIL;
    }
    // Only remembered here. The preview window receives it in PowerOnSteps, so it has to be put
    // before PowerOn.
    m_owner = window;
    return S_OK;
}

HRESULT NolmHalPreview::PutVideoPosition(const NolmRect* source, const NolmRect* destination) {
    MyAutoLock guard(&m_hardwareLock);
    // Copies first: the arguments may be the stored rectangles themselves.
    const std::optional<NolmRect> newSource = source != nullptr ? std::optional<NolmRect>(*source) : std::nullopt;
    const std::optional<NolmRect> newDestination =
        destination != nullptr ? std::optional<NolmRect>(*destination) : std::nullopt;
    m_sourceRect = newSource;
    m_destinationRect = newDestination;
    // While closed the rectangles are only stored; PowerOnSteps applies them later. A null
    // argument has already erased the earlier rectangle.
    if (!IsOpen() || (!m_sourceRect && !m_destinationRect)) {
        return S_OK;
    }
    LONG state = 2;
    const HRESULT hr = GetState(&state);
    if (FAILED(hr)) {
        return hr;
    }
    // While stopped, a destination alone is stored but not passed on; with a source rectangle both
    // go to the window at once.
    if ((state == 1 || m_sourceRect) && m_window) {
        return m_window->PutVideoPosition(m_sourceRect ? &*m_sourceRect : nullptr,
                                          m_destinationRect ? &*m_destinationRect : nullptr);
    }
    return S_OK;
}

HRESULT NolmHalPreview::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) {
    MyAutoLock guard(&m_hardwareLock);
    if (!IsOpen()) {
        return E_FAIL;
    }
    if (width == nullptr || height == nullptr || aspectWidth == nullptr || aspectHeight == nullptr) {
        return E_POINTER;
    }
    NolmRef<INolmTunerVideoFormat> format;
    HRESULT hr = m_video->GetFormat(reinterpret_cast<INolmTunerVideoFormat**>(format.Out()));
    if (SUCCEEDED(hr) && !format) {
        hr = E_UNEXPECTED;
    }
    // Property 0 is the width and 1 the height. The aspect ratio is not read from the device: 4 by
    // 3 is reported for each size.
    if (FAILED(hr) || FAILED(hr = format->GetProperty(0, width)) || FAILED(hr = format->GetProperty(1, height))) {
        return hr;
    }
    *aspectWidth = 4;
    *aspectHeight = 3;
    return S_OK;
}

// Callers hold the lock and have made sure that m_window exists.
HRESULT NolmHalPreview::RePaintOwn(NolmWindow window) {
    const HWND handle = WindowOf(window);
    // A window's drawing context belongs to the window's own thread; from another thread (the client's
    // capture thread powers the preview on) the renderer paints without one, through its own way to
    // the window.
    if (handle && GetWindowThreadProcessId(handle, nullptr) != GetCurrentThreadId()) {
        return m_window->RePaint(window, 0);
    }
    const HDC dc = GetDC(handle);
    // The context is borrowed for this one paint and released below; if none was given, the
    // renderer is called with a null context and there is nothing to release.
    const HRESULT hr = m_window->RePaint(window, dc.Value());
    if (dc) {
        ReleaseDC(handle, dc);
    }
    return hr;
}

HRESULT NolmHalPreview::RePaint(NolmWindow window, NolmDc dc) {
    MyAutoLock guard(&m_hardwareLock);
    // Without a preview window there is nothing to paint, which is not an error.
    if (!m_window) {
        return S_OK;
    }
    // Zero stands for the owner; a context given by the caller is used as it is and stays the
    // caller's to release.
    if (window == 0) {
        window = m_owner;
    }
    return dc != 0 ? m_window->RePaint(window, dc) : RePaintOwn(window);
}

HRESULT NolmHalPreview::PowerOn() {
    MyAutoLock guard(&m_hardwareLock);
    // A second PowerOn fails rather than replacing the running window; PowerOff has to come first.
    if (!IsOpen() || m_window) {
        return E_FAIL;
    }
    const HRESULT hr = PowerOnSteps();
    if (FAILED(hr)) {
        // This also clears the owner, so the caller must put it again before another try. The mode
        // survives, which the overlay test below relies on.
        PowerOff();
        // For modes with bit 0x20 a failed probe explains the failure better than the step's own
        // code, so it replaces that code.
        if ((m_mode & 0x20) != 0 && !NolmOverlayProbe()) {
            return NOLM_E_NO_OVERLAY;
        }
    }
    return hr;
}

HRESULT NolmHalPreview::PowerOnSteps() {
    HRESULT hr = S_OK;
    // The default is written into m_mode and so remains the mode for later power-ons. Stored
    // parameters did not belong to it and are dropped.
    if (m_mode == 0) {
        LONG allowed = 0;
        if (FAILED(hr = GetAvailablePreviewMode(&allowed)) || FAILED(hr = DefaultMode(allowed, &m_mode))) {
            return hr;
        }
        m_parameters.Reset();
    }
    m_window = MakePreviewWindow(m_mode);
    if (!m_window) {
        return E_OUTOFMEMORY;
    }
    // The order matters: the window is opened, attached to the video and given its owner before
    // Play starts the stream, so the picture has a place to go from the beginning.
    if (FAILED(hr = m_window->Open(m_mode, IID_INolmMedia, m_parameters.Get())) ||
        FAILED(hr = m_window->Attach(m_video.Get())) || FAILED(hr = m_window->PutOwner(m_owner)) ||
        FAILED(hr = Play(0))) {
        return hr;
    }
    // A mode of exactly 0x1000 gets no position. The stored rectangles are passed through
    // PutVideoPosition again, because those set before PowerOn have not reached the new window.
    if (m_mode != 0x1000) {
        const std::optional<NolmRect> source = m_sourceRect;
        const std::optional<NolmRect> destination = m_destinationRect;
        if (FAILED(hr = PutVideoPosition(source ? &*source : nullptr, destination ? &*destination : nullptr))) {
            return hr;
        }
    }
    return RePaintOwn(m_owner);
}

HRESULT NolmHalPreview::PowerOff() {
    MyAutoLock guard(&m_hardwareLock);
    // Stops the stream while its window still exists. The result is ignored, so PowerOff also
    // works on a closed or stopped object.
    Stop();
    m_owner = 0;
    if (m_window) {
        m_window->Close(0);
        m_window.reset();
    }
    return S_OK;
}

HRESULT NolmHalPreview::GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) {
    return WithAdapter([&](NolmBasePreviewWindow& window) { return window.GetColorKey(first, second, third, key); });
}

HRESULT NolmHalPreview::DisplayModeChanged(NolmWindow window) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_window) {
        return E_FAIL;
    }
    if (window == 0) {
        window = m_owner;
    }
    // The repaint follows only if the window took the change. Either way the caller gets S_OK.
    if (SUCCEEDED(m_window->DisplayModeChanged(window))) {
        RePaintOwn(window);
    }
    return S_OK;
}

HRESULT NolmHalPreview::GetCurrentImage(LONG* size, BYTE** image) {
    return WithAdapter([&](NolmBasePreviewWindow& window) { return window.GetCurrentImage(size, image); });
}

HRESULT NolmHalPreview::GetZoomMode(LONG* mode) {
    return WithAdapter([&](NolmBasePreviewWindow& window) { return window.GetZoomMode(mode); });
}

HRESULT NolmHalPreview::PutZoomMode(LONG mode) {
    return WithAdapter([&](NolmBasePreviewWindow& window) { return window.PutZoomMode(mode); });
}

// Player.

HRESULT NolmHalPreview::GetState(LONG* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    if (!IsOpen()) {
        return E_FAIL;
    }
    LONG filterState = 2;
    // The device counts 2 as running, the converters 1 as playing: 2 becomes 1, while 0 and 1
    // become 2. Callers here test the result before they use the state.
    const HRESULT hr = m_video->GetState(&filterState);
    *state = filterState == 2 ? 1 : 2;
    return hr;
}

HRESULT NolmHalPreview::Play(LONG option) {
    MyAutoLock guard(&m_hardwareLock);
    if (!IsOpen()) {
        return E_FAIL;
    }
    LONG state = 2;
    HRESULT hr = GetState(&state);
    // Already playing returns success without starting anything or sending the events again.
    if (FAILED(hr) || state == 1) {
        return hr;
    }
    if (FAILED(hr = m_video->Run(option))) {
        return hr;
    }
    // The auxiliary stream is taken at Open, so a mode that gained bit 0x1000 only afterwards
    // finds no stream and ends in E_FAIL.
    if ((m_mode & 0x1000) != 0 && (!m_aux || FAILED(hr = m_aux->Start(0)))) {
        return m_aux ? hr : E_FAIL;
    }
    LONG output = 0;
    if (FAILED(hr = GetOutputState(2, &output))) {
        return hr;
    }
    // Notify releases only its own hold on the lock; Play still has it, so the callback runs here
    // with the object locked by this thread.
    Notify(kEventOutputState, output);
    VARIANT capabilities;
    VariantInit(&capabilities);
    if (FAILED(hr = GetProperty(kPropertyCapabilities, &capabilities))) {
        return hr;
    }
    const bool parental = capabilities.vt == VT_I4 && (capabilities.lVal & kParentalCapability) != 0;
    VariantClear(&capabilities);
    if (parental && m_callback != nullptr) {
        Notify(kEventRating, 0);
        // Starts as allowed, so the picture counts as permitted unless the lock says otherwise.
        int32_t permission = 1;
        m_lock.CanShow(&permission);
        Notify(kEventPermission, permission);
    }
    // Only wakes the preview thread, which reports the output audio mode after its delay; Play
    // itself does not wait for the sound.
    SetEvent(m_audioModeEvent);
    return S_OK;
}

HRESULT NolmHalPreview::Stop() {
    MyAutoLock guard(&m_hardwareLock);
    if (!IsOpen()) {
        return E_FAIL;
    }
    // Cleared even if the stream turns out to be stopped already, so the audio mode calls have no
    // stored mode to fall back on after Stop.
    m_inputAudioMode = 0;
    m_outputAudioMode = 0;
    LONG state = 2;
    HRESULT hr = GetState(&state);
    if (FAILED(hr) || state == 2) {
        return hr;
    }
    // The auxiliary stream stops before the main one, the reverse of Play. If it fails, the main
    // stream keeps running.
    if (m_aux && FAILED(hr = m_aux->Stop(0))) {
        return hr;
    }
    return m_video->Stop(0);
}

// Audio.

HRESULT NolmHalPreview::PutVolume(LONG volume) {
    MyAutoLock guard(&m_hardwareLock);
    // Volume and balance need only the audio interface, which exists from Open to Close, so they
    // can be set while stopped.
    return m_audio ? m_audio->PutVolume(volume) : E_FAIL;
}

HRESULT NolmHalPreview::GetVolume(LONG* volume) {
    MyAutoLock guard(&m_hardwareLock);
    return m_audio ? m_audio->GetVolume(volume) : E_FAIL;
}

HRESULT NolmHalPreview::PutBalance(LONG balance) {
    MyAutoLock guard(&m_hardwareLock);
    return m_audio ? m_audio->PutBalance(balance) : E_FAIL;
}

HRESULT NolmHalPreview::GetBalance(LONG* balance) {
    MyAutoLock guard(&m_hardwareLock);
    return m_audio ? m_audio->GetBalance(balance) : E_FAIL;
}

template <size_t Size, class Read, class Map>
HRESULT NolmHalPreview::CurrentAudioMode(LONG* mode, LONG& cached, Read read, Map map) {
    MyAutoLock guard(&m_hardwareLock);
    if (!IsOpen()) {
        return E_FAIL;
    }
    if (mode == nullptr) {
        return E_POINTER;
    }
    *mode = 0;
    std::array<LONG, Size> record{};
    // If the read succeeds with code 2, 2 is returned and cached. If a later read reports
    // VFW_E_NOT_RUNNING, the cached 2 is returned with S_OK; with a cache of 0 the error itself is
    // passed on.
    HRESULT hr = read(record.data());
    if (SUCCEEDED(hr)) {
        LONG code = 0;
        hr = map(record.data(), &code);
        *mode = code;
        cached = code;
        return hr;
    }
    // Stopped: the last mode read while it ran.
    if (hr == VFW_E_NOT_RUNNING && cached != 0) {
        *mode = cached;
        return S_OK;
    }
    return hr;
}

HRESULT NolmHalPreview::GetCurrentInputAudioMode(LONG* mode) {
    return CurrentAudioMode<3>(
        mode, m_inputAudioMode, [&](LONG* r) { return m_video->GetInputAudioInfo(&r[0], &r[1], &r[2]); },
        MapInputAudioMode);
}

HRESULT NolmHalPreview::GetCurrentOutputAudioMode(LONG* mode) {
    return CurrentAudioMode<2>(
        mode, m_outputAudioMode, [&](LONG* r) { return m_video->GetOutputAudioInfo(&r[0], &r[1]); },
        MapOutputAudioMode);
}

HRESULT NolmHalPreview::GetAudioMix(LONG* flags) {
    if (flags == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    if (!m_audio) {
        return E_FAIL;
    }
    int32_t permission = 1;
    m_lock.CanShow(&permission);
    // While blocked, the hardware switches have been turned off by the lock, so they would read as
    // 0; the remembered mix is reported instead.
    if (permission == 0) {
        *flags = m_audioMix;
        return S_OK;
    }
    *flags = 0;
    LONG first = 0;
    LONG second = 0;
    // The first switch becomes bit 0x1 and the second 0x2: on and on give 3, off and on give 2.
    const HRESULT hr = m_audio->GetSwitches(&first, &second);
    if (SUCCEEDED(hr)) {
        *flags = (first != 0 ? 0x1 : 0) | (second != 0 ? 0x2 : 0);
    }
    return hr;
}

HRESULT NolmHalPreview::SetSwitches(LONG flags) {
    // The inverse of GetAudioMix: 3 turns both on, 2 only the second. Other bits are ignored.
    // Callers hold the lock and have tested m_audio.
    return m_audio->PutSwitches((flags & 0x1) != 0 ? 1 : 0, (flags & 0x2) != 0 ? 1 : 0);
}

HRESULT NolmHalPreview::PutAudioMix(LONG flags) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_audio) {
        return E_FAIL;
    }
    // The tuner input object of the same device keeps this event while it scans.
    std::u16string name;
    if (SUCCEEDED(BuildDeviceObjectName(kScanMarkerEvent, &name))) {
        // Only the existence of the event counts. The handle is closed at once, since keeping it
        // would make the scan seem to run on after its end. The new mix is not remembered in this
        // case.
        if (const HANDLE scanning = OpenEventW(SYNCHRONIZE, FALSE, name.c_str())) {
            CloseHandle(scanning);
            return S_FALSE;
        }
    }
    // Remembered before the permission is asked, so a mix chosen while blocked takes effect when
    // ApplyLock lifts the block.
    m_audioMix = flags;
    int32_t permission = 1;
    m_lock.CanShow(&permission);
    return permission != 0 ? SetSwitches(flags) : S_OK;
}

// Parental lock.

HRESULT NolmHalPreview::RefreshRating() {
    if (!m_device) {
        return NOLM_E_NOT_OPEN;
    }
    NolmRef<INolmTunerDevice2> second;
    HRESULT hr = m_device->GetInterface(IID_INolmTunerDevice2, reinterpret_cast<void**>(second.Out()));
    if (SUCCEEDED(hr) && !second) {
        hr = E_NOINTERFACE;
    }
    LONG code = 0;
    if (FAILED(hr) || FAILED(hr = second->GetRating(&code))) {
        return hr;
    }
    return m_lock.SetRatingCode(static_cast<uint32_t>(code));
}

HRESULT NolmHalPreview::GetCurrentRating(LONG* system, LONG* level, LONG* attribute) {
    if (system == nullptr || level == nullptr || attribute == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_hardwareLock);
    // Read anew from the device, so the answer does not depend on a rating event having been
    // handled.
    const HRESULT hr = RefreshRating();
    return FAILED(hr) ? hr : m_lock.GetCurrentRating(system, level, attribute);
}

// Compares the permission before and after the update and acts only on a change. A null setting
// keeps the lock and takes in just a new rating, as for device event 6. The caller holds
// m_hardwareLock.
HRESULT NolmHalPreview::ApplyLock(const LONG* setting) {
    if (!m_audio) {
        return E_FAIL;
    }
    int32_t before = 1;
    m_lock.CanShow(&before);
    HRESULT hr = RefreshRating();
    if (FAILED(hr) || (setting != nullptr && FAILED(hr = m_lock.PutLockSetting(setting[0], setting[1], setting[2])))) {
        return hr;
    }
    int32_t after = 1;
    m_lock.CanShow(&after);
    // Most rating changes that do not cross the limit end here, with the switches untouched and no
    // event sent.
    if (after == before) {
        return S_OK;
    }
    // With a mix of 3, a block turns both switches off but leaves m_audioMix at 3, so lifting the
    // block turns both on again. The permission event follows even if the switching failed.
    hr = after != 0 ? SetSwitches(m_audioMix) : m_audio->PutSwitches(0, 0);
    Notify(kEventPermission, after);
    return hr;
}

HRESULT NolmHalPreview::PutLockSetting(LONG system, LONG level, LONG attribute) {
    MyAutoLock guard(&m_hardwareLock);
    const LONG setting[] = {system, level, attribute};
    return ApplyLock(setting);
}

HRESULT NolmHalPreview::GetLockSetting(LONG system, LONG level, LONG* attribute) {
    return m_lock.GetLockSetting(system, level, attribute);
}

HRESULT NolmHalPreview::CanShow(LONG* permission) { return m_lock.CanShow(permission); }

// Closed captions.

HRESULT NolmHalPreview::GetCurrentService(LONG* service) {
    MyAutoLock guard(&m_hardwareLock);
    // The same answer covers a closed object and a device without captions.
    return m_caption ? m_caption->GetCurrentService(service) : NOLM_E_NOT_OFFERED;
}

HRESULT NolmHalPreview::PutCurrentService(LONG service) {
    MyAutoLock guard(&m_hardwareLock);
    return m_caption ? m_caption->PutCurrentService(service) : NOLM_E_NOT_OFFERED;
}

HRESULT NolmHalPreview::GetVisible(LONG* visible) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_caption) {
        return NOLM_E_NOT_OFFERED;
    }
    if (visible == nullptr) {
        return E_POINTER;
    }
    // Only the value 1 counts as visible, so 2 would be reported as 0. After a failed read that
    // wrote nothing the caller gets 0 beside the error.
    LONG shown = 0;
    const HRESULT hr = m_caption->GetVisible(&shown);
    *visible = shown == 1 ? 1 : 0;
    return hr;
}

HRESULT NolmHalPreview::PutVisible(LONG visible) {
    MyAutoLock guard(&m_hardwareLock);
    return m_caption ? m_caption->PutVisible(visible == 1 ? 1 : 0) : NOLM_E_NOT_OFFERED;
}

HRESULT NolmHalPreview::GetOutputState(LONG type, LONG* state) {
    MyAutoLock guard(&m_hardwareLock);
    if (!IsOpen() || !m_device) {
        return E_FAIL;
    }
    if (state == nullptr) {
        return E_POINTER;
    }
    // Type 2 is the only one served; it is also the number handed to the device below.
    if (type != 2) {
        return E_INVALIDARG;
    }
    NolmRef<INolmTunerOutput> output;
    HRESULT hr = m_device->GetInterface(IID_INolmTunerOutput, reinterpret_cast<void**>(output.Out()));
    if (SUCCEEDED(hr) && !output) {
        hr = E_NOINTERFACE;
    }
    return FAILED(hr) ? hr : output->GetOutputState(2, state);
}

// The preview thread.

void NolmHalPreview::Notify(LONG event, LONG value) {
    INolmConverterCallback* callback = nullptr;
    {
        // Held only to copy the pointer, so callers without the lock make the callback unlocked.
        // The object has no reference to the callback, which must therefore stay alive until it is
        // withdrawn.
        MyAutoLock guard(&m_hardwareLock);
        callback = m_callback;
    }
    if (callback != nullptr) {
        callback->OnConverterEvent(nullptr, event, 0, IntegerValue(value));
    }
}

HRESULT NolmHalPreview::ReadDeviceError() {
    HRESULT error = S_OK;
    LONG detail = 0;
    HRESULT hr = E_FAIL;
    {
        // Held only for the read; the break request and the report below are made without it.
        MyAutoLock guard(&m_hardwareLock);
        if (m_video) {
            hr = m_video->GetLastError(&error, &detail);
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    // A broken device leads to a closing of the hardware, any other error only to an error event.
    // In both cases the error becomes the result with which the thread ends.
    if (error == kDeviceBroken) {
        RequestBreak();
    } else {
        Notify(NOLM_EVENT_ERROR, E_UNEXPECTED);
    }
    return error;
}

bool NolmHalPreview::HandleDeviceEvent(size_t position, HRESULT* result) {
    LONG value = 0;
    // The position in the wait table is translated to the device's event number: position 0 is
    // event 4, position 1 is event 0. Returning false ends the preview thread with the given
    // result.
    switch (kDeviceEvents[position]) {
    case 4:
        // Asks the break window to close the object. Calling Close here would wait for this same
        // thread to end.
        RequestBreak();
        *result = E_FAIL;
        return false;
    case 0:
        *result = ReadDeviceError();
        return false;
    case 1:
        if (SUCCEEDED(GetCurrentInputAudioMode(&value))) {
            Notify(kEventAudioMode, value);
        }
        return true;
    case 2:
        if (SUCCEEDED(GetCurrentOutputAudioMode(&value))) {
            Notify(kEventAudioMode, value);
        }
        return true;
    case 6: {
        {
            // ApplyLock expects the lock to be held. The scope ends before the rating event, so
            // that callback is made without it.
            MyAutoLock guard(&m_hardwareLock);
            ApplyLock(nullptr);
        }
        Notify(kEventRating, 0);
        return true;
    }
    case 7:
        Notify(NOLM_EVENT_LAYOUT, 0);
        return true;
    case 8:
        if (SUCCEEDED(GetOutputState(2, &value))) {
            Notify(kEventOutputState, value);
        }
        return true;
    case 9:
        Notify(768, 0);
        return true;
    case 10:
        Notify(769, 0);
        return true;
    default: // 3 and 5: reset only
        return true;
    }
}

HRESULT NolmHalPreview::ThreadMain() {
    NolmRef<INolmTunerVideo> video;
    {
        MyAutoLock guard(&m_hardwareLock);
        // The thread works with a reference of its own, so the video object lives as long as the
        // thread uses its events.
        video = m_video;
    }
    if (!video || m_audioModeEvent == nullptr) {
        return E_FAIL;
    }
    // Eleven device events and three more make 14 handles, well below the 64 that one wait can
    // take.
    std::array<HANDLE, kDeviceEvents.size() + 3> handles{};
    std::array<bool, kDeviceEvents.size()> made{};
    HANDLE channelSet = nullptr;
    const auto closeMade = [&] {
        for (size_t i = 0; i < made.size(); ++i) {
            if (made[i]) {
                CloseHandle(handles[i]);
            }
        }
        if (channelSet != nullptr) {
            CloseHandle(channelSet);
        }
    };
    for (size_t i = 0; i < kDeviceEvents.size(); ++i) {
        HANDLE event = nullptr;
        if (FAILED(video->GetEventHandle(kDeviceEvents[i], &event)) || event == nullptr) {
            // An event that never fires stands in for one the device cannot give.
            event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            made[i] = event != nullptr;
        }
        handles[i] = event;
    }
    std::u16string name;
    HRESULT hr = BuildDeviceObjectName(kChannelChangedEvent, &name);
    if (SUCCEEDED(hr)) {
        // The name is the one NolmHalInput::SignalChannelChange uses. Holding the event open here
        // is what keeps a signal alive after the sender has closed its handle.
        channelSet = CreateGlobalEvent(name.c_str(), TRUE);
        if (channelSet == nullptr) {
            const DWORD error = GetLastError();
            hr = error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
        }
    }
    if (FAILED(hr)) {
        closeMade();
        return hr;
    }
    // Positions 0 to 10 are the device events, 11 the stop, 12 the audio mode and 13 the channel
    // change. The lowest signaled position is served first, so a device loss at 0 comes before
    // everything else.
    const size_t stopAt = kDeviceEvents.size();
    handles[stopAt] = StopEvent();
    handles[stopAt + 1] = m_audioModeEvent;
    handles[stopAt + 2] = channelSet;
    for (;;) {
        const DWORD woke =
            WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        if (woke < WAIT_OBJECT_0 || woke >= WAIT_OBJECT_0 + handles.size()) {
            closeMade();
            return E_FAIL;
        }
        const size_t index = woke - WAIT_OBJECT_0;
        if (index == stopAt) {
            break;
        }
        if (index == stopAt + 1) {
            // The sound settles before its mode is told; a stop meanwhile ends the wait.
            if (WaitForSingleObject(StopEvent(), kAudioModeDelayMs) == WAIT_OBJECT_0) {
                break;
            }
            // Reset after the delay, so several Play calls within it lead to one report. If the
            // mode cannot be read, 0 is reported.
            ResetEvent(m_audioModeEvent);
            LONG mode = 0;
            GetCurrentOutputAudioMode(&mode);
            Notify(kEventAudioMode, mode);
        } else if (index == stopAt + 2) {
            ResetEvent(channelSet);
            MyAutoLock guard(&m_hardwareLock);
            LONG visible = 0;
            // Captions that are shown are switched off and on again after a channel change; hidden
            // ones stay hidden.
            if (m_caption && SUCCEEDED(m_caption->GetVisible(&visible)) && visible == 1) {
                m_caption->PutVisible(0);
                m_caption->PutVisible(1);
            }
        } else {
            // Reset before handling, so an event raised meanwhile stays set and is served in the
            // next turn.
            ResetEvent(handles[index]);
            HRESULT result = S_OK;
            if (!HandleDeviceEvent(index, &result)) {
                closeMade();
                return result;
            }
        }
    }
    closeMade();
    return S_OK;
}

} // namespace Velmora::NolmDevices
