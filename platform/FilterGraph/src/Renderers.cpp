// The system's video renderer (32-bit pictures onto a surface of its own and, once it has an owner
// under a running UI runtime, into a child window of the owner: `IVideoWindow`) and sound
// renderer (16-bit PCM to SDL2's audio device when the machine has a sound card or a sound server,
// else silent; `IBasicAudio`). With
// VELMORA_RENDER_LOG naming a file, each renderer appends a line there per change: "frame 1440x1080"
// for each new picture size, "put_Volume -602" for each volume.
#include "BuiltinClasses.h"
#include "RendererPin.h"
#include "VideoWindow.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Sync.h"
#include "FilterGraph/Uuids.h"
#include "os/SoundOutput.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace Velmora::FilterGraphInternal {

namespace {

// Implements the two end points of a playback graph, one for pictures and one for sound.
// CRendererPin calls CheckType, TypeSet, Render, Stopped and Flushing on its renderer by name, so
// both classes must keep these methods although no interface declares them. An accepted type is
// stored by TypeSet, and Render depends on it to read the bytes that follow. Samples and control
// calls can come from different threads, so the state Render uses for picture or sound sits behind
// a mutex of its own, apart from the filter's m_lock. The functions at the end create the
// renderers for callers outside the unnamed namespace and write the shared log.
class CVideoRenderer final : public CBaseFilter, public IVideoWindow {
public:
    CVideoRenderer(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"Video Renderer", outer, &m_lock, CLSID_VideoRenderer, hr),
          m_pin(this, &m_lock, hr, u"Input") {}

    DECLARE_IUNKNOWN
    DECLARE_NO_DISPATCH
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IVideoWindow) {
            return GetInterface(static_cast<IVideoWindow*>(this), object);
        }
        // The seeking interfaces are answered by a helper that belongs to this filter's identity
        // and works through the input pin.
        if (CSinkPosition::IsPositionInterface(iid)) {
            return m_position.QueryInterface(GetOwner(), &m_pin, iid, object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    // S_FALSE refuses the type. TypeSet relies on this check, because PictureSize copies a whole
    // VIDEOINFOHEADER out of the format block.
    HRESULT CheckType(const CMediaType& type) const { return IsRgb32Picture(type) ? S_OK : S_FALSE; }
    void TypeSet(const CMediaType& type) {
        // Render reads width and height together, so they change under the lock; a sample is then
        // not measured with one old and one new value.
        std::lock_guard<std::mutex> guard(m_pictureLock);
        PictureSize(type, &m_width, &m_height);
    }
    // The newest picture goes onto the surface; a new size is told once.
    void Render(IMediaSample*, const BYTE* data, LONG length) {
        std::lock_guard<std::mutex> guard(m_pictureLock);
        // Four bytes per pixel without row padding: 1440 x 1080 needs 6220800 bytes.
        const size_t size = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4;
        // A sample shorter than the picture is dropped, since the copy below would read past its
        // end. A size of 0 covers samples that come before a type was set. A longer sample is
        // accepted and its tail ignored.
        if (length < 0 || static_cast<size_t>(length) < size || size == 0) {
            return;
        }
        m_surface.assign(data, data + size);
        m_window.Show(data, m_width, m_height);
        // Compared with the last size logged, not with the last type set, so setting the same size
        // again adds no line.
        if (m_width != m_shownWidth || m_height != m_shownHeight) {
            m_shownWidth = m_width;
            m_shownHeight = m_height;
            RenderLog("frame " + std::to_string(m_width) + "x" + std::to_string(m_height));
        }
    }
    // Nothing to let go when streaming stops: the last picture stays. The method must exist
    // because CRendererPin::Inactive calls it.
    void Stopped() {}
    void Flushing(bool) {}

    // IVideoWindow
    HRESULT put_Caption(BSTR) override { return S_OK; }
    // Properties whose setter accepts a value without keeping it have no value to give back, so
    // their getters answer E_NOTIMPL.
    HRESULT get_Caption(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_WindowStyle(LONG style) override {
        m_style = style;
        return S_OK;
    }
    HRESULT get_WindowStyle(LONG* style) override { return Answer(style, m_style); }
    HRESULT put_WindowStyleEx(LONG style) override {
        m_styleEx = style;
        return S_OK;
    }
    HRESULT get_WindowStyleEx(LONG* style) override { return Answer(style, m_styleEx); }
    HRESULT put_AutoShow(LONG autoShow) override {
        m_autoShow = autoShow;
        return S_OK;
    }
    HRESULT get_AutoShow(LONG* autoShow) override { return Answer(autoShow, m_autoShow); }
    HRESULT put_WindowState(LONG) override { return S_OK; }
    HRESULT get_WindowState(LONG*) override { return E_NOTIMPL; }
    HRESULT put_BackgroundPalette(LONG) override { return S_OK; }
    HRESULT get_BackgroundPalette(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Visible(LONG visible) override {
        // Any nonzero value is stored as -1, the automation form of true, so put_Visible(1) reads
        // back as -1.
        m_visible = visible != 0 ? -1 : 0;
        return Place();
    }
    HRESULT get_Visible(LONG* visible) override { return Answer(visible, m_visible); }
    HRESULT put_Left(LONG left) override {
        m_left = left;
        return Place();
    }
    HRESULT get_Left(LONG* left) override { return Answer(left, m_left); }
    HRESULT put_Width(LONG width) override {
        m_windowWidth = width;
        return Place();
    }
    HRESULT get_Width(LONG* width) override { return Answer(width, m_windowWidth); }
    HRESULT put_Top(LONG top) override {
        m_top = top;
        return Place();
    }
    HRESULT get_Top(LONG* top) override { return Answer(top, m_top); }
    HRESULT put_Height(LONG height) override {
        m_windowHeight = height;
        return Place();
    }
    HRESULT get_Height(LONG* height) override { return Answer(height, m_windowHeight); }
    HRESULT put_Owner(OAHWND owner) override {
        m_owner = owner;
        return Place();
    }
    HRESULT get_Owner(OAHWND* owner) override {
        if (owner == nullptr) {
            return E_POINTER;
        }
        *owner = m_owner;
        return S_OK;
    }
    HRESULT put_MessageDrain(OAHWND drain) override {
        m_drain = drain;
        return S_OK;
    }
    HRESULT get_MessageDrain(OAHWND* drain) override {
        if (drain == nullptr) {
            return E_POINTER;
        }
        *drain = m_drain;
        return S_OK;
    }
    HRESULT get_BorderColor(LONG*) override { return E_NOTIMPL; }
    HRESULT put_BorderColor(LONG) override { return S_OK; }
    HRESULT get_FullScreenMode(LONG* fullScreen) override { return Answer(fullScreen, 0); }
    HRESULT put_FullScreenMode(LONG) override { return E_NOTIMPL; }
    HRESULT SetWindowForeground(LONG) override { return S_OK; }
    HRESULT NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
    // Stores all four values before one Place call, where the single setters would move the window
    // once for each value.
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override {
        m_left = left;
        m_top = top;
        m_windowWidth = width;
        m_windowHeight = height;
        return Place();
    }
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override {
        // All four pointers are checked before the first write, so a failing call leaves the
        // caller's values untouched.
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        *left = m_left;
        *top = m_top;
        *width = m_windowWidth;
        *height = m_windowHeight;
        return S_OK;
    }
    HRESULT GetMinIdealImageSize(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetMaxIdealImageSize(LONG*, LONG*) override { return E_NOTIMPL; }
    // No separate restored place is kept, so the current one is the answer.
    HRESULT GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height) override {
        return GetWindowPosition(left, top, width, height);
    }
    HRESULT HideCursor(LONG) override { return S_OK; }
    HRESULT IsCursorHidden(LONG* hidden) override { return Answer(hidden, 0); }

private:
    // The window follows the owner, the place and the visibility.
    HRESULT Place() {
        // Turns place and size into edges: left 10 and width 640 give a right edge of 650. Every
        // setter that changes owner, place or visibility ends here, so the window gets the full
        // state each time and the setters may come in any order.
        m_window.Place(static_cast<uintptr_t>(m_owner),
                       RECT{m_left, m_top, m_left + m_windowWidth, m_top + m_windowHeight}, m_visible != 0);
        return S_OK;
    }

    // Declared before m_pin, which keeps to the order of construction: the lock exists before the
    // pin is given its address and is destroyed after the pin.
    CCritSec m_lock;
    CRendererPin<CVideoRenderer> m_pin;
    CSinkPosition m_position;
    // Guards the picture size, the size last logged and the surface.
    std::mutex m_pictureLock;
    LONG m_width = 0;
    LONG m_height = 0;
    LONG m_shownWidth = 0;
    LONG m_shownHeight = 0;
    std::vector<BYTE> m_surface;
    LONG m_style = 0;
    LONG m_styleEx = 0;
    LONG m_autoShow = -1;
    // Hidden until put_Visible asks for the window.
    LONG m_visible = 0;
    LONG m_left = 0;
    LONG m_top = 0;
    LONG m_windowWidth = 0;
    LONG m_windowHeight = 0;
    OAHWND m_owner = 0;
    OAHWND m_drain = 0;
    VideoWindow m_window; // goes first: its window lets the renderer's state go
};

// Scales 16-bit samples by the volume and queues them on an SDL device. The device lives from the
// first non-empty sample of a run to Stopped; m_soundLock covers it together with the format and
// the volume, because Render, put_Volume and Stopped may meet on different threads.
class CSoundRenderer final : public CBaseFilter, public IBasicAudio {
public:
    CSoundRenderer(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"DirectSound Renderer", outer, &m_lock, CLSID_DSoundRender, hr),
          m_pin(this, &m_lock, hr, u"Audio Input pin (rendered)") {}
    // Closes the device even when the pin was not made inactive first. A second Stopped finds
    // nothing open and does no harm.
    ~CSoundRenderer() override { Stopped(); }

    DECLARE_IUNKNOWN
    DECLARE_NO_DISPATCH
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IBasicAudio) {
            return GetInterface(static_cast<IBasicAudio*>(this), object);
        }
        if (CSinkPosition::IsPositionInterface(iid)) {
            return m_position.QueryInterface(GetOwner(), &m_pin, iid, object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    HRESULT CheckType(const CMediaType& type) const {
        // The size test comes before the copy below, which reads a full WAVEFORMATEX from the
        // block.
        if (type.majortype != MEDIATYPE_Audio || type.formattype != FORMAT_WaveFormatEx ||
            type.cbFormat < sizeof(WAVEFORMATEX)) {
            return S_FALSE;
        }
        WAVEFORMATEX format{};
        std::memcpy(&format, type.pbFormat, sizeof format);
        // Format tag 1 is plain PCM. Render treats the bytes as int16_t and Open asks for 16-bit
        // output, so letting other widths through here would need changes in both.
        return format.wFormatTag == 1 && format.wBitsPerSample == 16 && format.nChannels >= 1 &&
                       format.nChannels <= 2
                   ? S_OK
                   : S_FALSE;
    }
    void TypeSet(const CMediaType& type) {
        std::lock_guard<std::mutex> guard(m_soundLock);
        std::memcpy(&m_format, type.pbFormat, sizeof m_format);
    }
    // Plays the samples at the volume when a sound device took them; without one they are dropped.
    void Render(IMediaSample*, const BYTE* data, LONG length) {
        std::lock_guard<std::mutex> guard(m_soundLock);
        // The length is tested first, so an empty sample does not open the device. Open takes no
        // lock itself and must be called with m_soundLock held.
        if (length <= 0 || !Open()) {
            return;
        }
        // The volume is in hundredths of a decibel: 0 gives a gain of 1, -602 gives 10^-0.301,
        // about 0.5, and -10000 gives 0.00001, which rounds every 16-bit sample to 0.
        const double gain = std::pow(10.0, m_volume / 2000.0);
        // Scaling is done on a copy, so the upstream buffer stays as it was. An odd last byte is
        // left out: 5 bytes give 2 samples.
        std::vector<int16_t> samples(static_cast<size_t>(length) / 2);
        std::memcpy(samples.data(), data, samples.size() * 2);
        for (int16_t& sample : samples) {
            // put_Volume allows no value above 0, so the gain is at most 1 and the result fits in
            // 16 bits. Allowing amplification would need clamping here.
            sample = static_cast<int16_t>(std::lround(sample * gain));
        }
        // SDL copies the bytes into its queue, so the local vector may go when Render returns.
        SDL_QueueAudio(m_device, samples.data(), static_cast<Uint32>(samples.size() * 2));
    }
    void Flushing(bool) {}
    void Stopped() {
        std::lock_guard<std::mutex> guard(m_soundLock);
        // The device is closed before the audio subsystem is shut down; sound still queued on it
        // is discarded.
        if (m_device != 0) {
            SDL_CloseAudioDevice(m_device);
            m_device = 0;
        }
        // Kept apart from m_device because the subsystem may have started although no device
        // opened. Each successful SDL_InitSubSystem needs exactly one matching quit.
        if (m_audioStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_audioStarted = false;
        }
        // Lets the next run look for a device again, with the format then set.
        m_tried = false;
    }

    // IBasicAudio
    HRESULT put_Volume(LONG volume) override {
        if (volume < -10000 || volume > 0) {
            return E_INVALIDARG;
        }
        {
            // The lock ends with this block, so Render does not wait while the log line is written
            // to disk.
            std::lock_guard<std::mutex> guard(m_soundLock);
            m_volume = volume;
        }
        RenderLog("put_Volume " + std::to_string(volume));
        return S_OK;
    }
    HRESULT get_Volume(LONG* volume) override {
        if (volume == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_soundLock);
        *volume = m_volume;
        return S_OK;
    }
    HRESULT put_Balance(LONG balance) override {
        if (balance < -10000 || balance > 10000) {
            return E_INVALIDARG;
        }
        m_balance = balance;
        return S_OK;
    }
    HRESULT get_Balance(LONG* balance) override {
        if (balance == nullptr) {
            return E_POINTER;
        }
        *balance = m_balance;
        return S_OK;
    }

private:
    // The sound device, opened at the first samples (once per run); false when there is none.
    bool Open() {
        if (!m_tried) {
            // Set before the attempt, so a failure counts too: without a device, later samples
            // return at once instead of trying again until Stopped resets the flag.
            m_tried = true;
            if (Os::SoundOutputExists() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                m_audioStarted = true;
                SDL_AudioSpec wanted{};
                wanted.freq = static_cast<int>(m_format.nSamplesPerSec);
                wanted.format = AUDIO_S16LSB;
                wanted.channels = static_cast<Uint8>(m_format.nChannels);
                wanted.samples = 1024;
                // The null name picks the default device. Since no obtained format is asked for,
                // SDL converts from the wanted one if the hardware differs. The callback left null
                // in the zeroed structure is what allows SDL_QueueAudio.
                m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
                if (m_device != 0) {
                    // SDL opens a device paused; without this call the queue would fill and
                    // nothing would be heard.
                    SDL_PauseAudioDevice(m_device, 0);
                }
            }
        }
        return m_device != 0;
    }

    CCritSec m_lock;
    CRendererPin<CSoundRenderer> m_pin;
    CSinkPosition m_position;
    std::mutex m_soundLock;
    WAVEFORMATEX m_format{};
    LONG m_volume = 0;
    LONG m_balance = 0;
    bool m_tried = false;
    bool m_audioStarted = false;
    SDL_AudioDeviceID m_device = 0;
};

// Works for any class built from an outer object and a result pointer. Allocation failure gives a
// null return and, when the caller passed hr, E_OUTOFMEMORY.
template <class Renderer> CUnknown* CreateRenderer(IUnknown* outer, HRESULT* hr) {
    auto* renderer = new (std::nothrow) Renderer(outer, hr);
    if (renderer == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return renderer;
}

} // namespace

void RenderLog(const std::string& line) {
    const char* path = std::getenv("VELMORA_RENDER_LOG");
    if (path == nullptr || *path == 0) {
        return;
    }
    // One lock for both renderers, so lines written at the same time do not mix.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    // Opened for appending and closed again on each call, so a line has left the stream's buffer
    // when the function returns.
    std::ofstream log(path, std::ios::app);
    log << line << '\n';
}

bool IsRgb32Picture(const CMediaType& type) {
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB32 &&
           type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER);
}

// The type must have passed IsRgb32Picture, whose size test covers this copy. A negative biHeight
// marks rows stored top to bottom, so -1080 gives 1080; the row order itself is not passed on.
void PictureSize(const CMediaType& type, LONG* width, LONG* height) {
    VIDEOINFOHEADER info{};
    std::memcpy(&info, type.pbFormat, sizeof info);
    *width = info.bmiHeader.biWidth;
    *height = std::abs(info.bmiHeader.biHeight);
}

CUnknown* CreateVideoRenderer(IUnknown* outer, HRESULT* hr) {
    return CreateRenderer<CVideoRenderer>(outer, hr);
}

CUnknown* CreateSoundRenderer(IUnknown* outer, HRESULT* hr) {
    return CreateRenderer<CSoundRenderer>(outer, hr);
}

} // namespace Velmora::FilterGraphInternal
