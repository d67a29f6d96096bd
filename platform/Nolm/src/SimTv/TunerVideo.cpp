/*
 * Simulates a tuner device's video interface together with the renderers, audio, auxiliary stream
 * and picture format it hands out; the caption object is made apart from it. TunerVideo keeps its
 * own copy of the tuner, and Run and Stop succeed only between Open and Close. Run starts a thread
 * that sets the scenario's device events at their times, and a renderer with an owner window has a
 * thread that repeats its picture. Both threads are joined before the objects they use go away,
 * and never with the lock they wait on held. The scenario is read again at each Run and for each
 * logging object made, which then keeps the log path it was given.
 */
#include "SimTv/TunerVideo.h"

#include "NolmBags.h"

#include "SimTv/TunerPicture.h"

#include "os/Win32Handles.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>
#include <thread>
#include <condition_variable>
#include <chrono>
#include <new>
#include <string>

using namespace Velmora;
using namespace Velmora::NolmStandIn;

namespace Velmora::SimTv {
namespace {

// Valid event numbers are 0 to 10. The constant sizes the handle array and bounds both the lookup
// and the scenario's codes, so these stay in step.
constexpr LONG kDeviceEvents = 11;
// How often a renderer with an owner draws its picture again, as live video keeps coming.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// The filter graph's "not running" status.
constexpr HRESULT kNotRunning = static_cast<HRESULT>(0x80040226u);

// The answer for an interface that is not offered. The output is cleared first, so that a caller
// that ignores the result does not use an old pointer.
HRESULT Refuse(void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Answers property 0 with the width and 1 with the height. Both are fixed when the object is made,
// so it needs no lock.
class VideoFormat final : public NolmUnknown<INolmTunerVideoFormat> {
public:
    VideoFormat(LONG width, LONG height) : NolmMulti(IID_IUnknown), m_width(width), m_height(height) {}
    HRESULT GetProperty(LONG id, LONG* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        if (id != 0 && id != 1) {
            return E_INVALIDARG;
        }
        *value = id == 0 ? m_width : m_height;
        return S_OK;
    }

private:
    LONG m_width;
    LONG m_height;
};

// A renderer of the device, of whichever of the four kinds was asked for: `fail = Renderer` fails its
// initialise; the drawing calls want it initialised. Once it has an owner window it draws the tuner's
// picture there at each owner, position and repaint, and again every 200 ms while it has the owner (so
// the picture stands again after the owner paints itself, as live video does).
class TunerRenderer final : public NolmMulti<INolmTunerRenderer, INolmTunerCustomRenderer, INolmTunerPalvoRenderer,
                                             INolmTunerCustomPalvoRenderer> {
public:
    // Whether Initialize fails is settled here, from the scenario passed in; a later edit of the
    // file changes only renderers made after it.
    TunerRenderer(const Scenario& scenario, std::string stream)
        : NolmMulti(IID_INolmTunerRenderer, IID_INolmTunerCustomRenderer, IID_INolmTunerPalvoRenderer,
                    IID_INolmTunerCustomPalvoRenderer),
          m_log(scenario.log), m_failing(scenario.failing.count("Renderer") != 0), m_picture(std::move(stream)) {}

    // The call is logged before the failure is decided, so a refused attempt shows in the log too.
    // Until this succeeds, PutOwner, PutVideoPosition, GetColorKey, RePaint and DisplayModeChanged
    // answer E_UNEXPECTED.
    HRESULT Initialize(LONG flags) override {
        AppendLogLine(m_log, "Renderer " + std::to_string(flags));
        if (m_failing) {
            return E_FAIL;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_initialized = true;
        return S_OK;
    }
    // The form with a GUID and a string ignores both, and logs and fails just as the short one
    // does.
    HRESULT Initialize(LONG flags, GUID, BSTR) override { return Initialize(flags); }
    HRESULT GetCustomInterface(REFIID, void** object) override { return Refuse(object); }
    // The redraw thread uses this object's lock and picture, so it has to be joined before the
    // members are destroyed; destroying a joinable std::thread would also end the process.
    ~TunerRenderer() override { EndRedraws(); }

    HRESULT PutOwner(NolmWindow window) override {
        {
            // Held across the drawing as well, because TunerPicture leaves it to its caller to
            // serialise the calls.
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_initialized) {
                return E_UNEXPECTED;
            }
            m_owner = window;
            m_picture.SetOwner(window);
            m_picture.Draw();
            // One thread serves all owners. Setting owner 0 leaves a running thread in place,
            // where it finds no owner and draws nothing, and a later owner is picked up by that
            // same thread.
            if (window == 0 || m_redraws.joinable()) {
                return S_OK;
            }
            // Close leaves the flag set; without this reset a thread started after a new
            // Initialize would end at its first wait.
            m_ending = false;
            m_redraws = std::thread([this] { Redraw(); });
        }
        return S_OK;
    }
    HRESULT PutVideoPosition(const NolmRect*, const NolmRect* destination) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_initialized) {
            return E_UNEXPECTED;
        }
        // Without a destination the last one stays in force and the picture is still drawn again.
        // The source rectangle is not used.
        if (destination != nullptr) {
            m_picture.SetDestination(*destination);
        }
        m_picture.Draw();
        return S_OK;
    }
    HRESULT GetColorKey(LONG* first, LONG* second, LONG* third, LONG* key) override {
        if (first == nullptr || second == nullptr || third == nullptr || key == nullptr) {
            return E_POINTER;
        }
        *first = *second = *third = *key = 0;
        // The four values are already zeroed at this point, even when the answer is that the
        // renderer is not initialised.
        return Ready();
    }
    HRESULT RePaint(NolmWindow, NolmDc) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_initialized) {
            return E_UNEXPECTED;
        }
        m_picture.Draw();
        return S_OK;
    }
    HRESULT DisplayModeChanged(NolmWindow) override { return Ready(); }
    HRESULT GetCurrentImage(LONG*, BYTE**) override { return E_NOTIMPL; }
    // The mode is only kept for GetZoomMode; it does not change the picture.
    HRESULT PutZoomMode(LONG mode) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_zoom = mode;
        return S_OK;
    }
    HRESULT GetZoomMode(LONG* mode) override {
        if (mode == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *mode = m_zoom;
        return S_OK;
    }
    HRESULT Close(LONG) override {
        // Must come before the lock is taken: the redraw thread needs m_lock to leave its wait, so
        // joining it with the lock held would never finish.
        EndRedraws();
        std::lock_guard<std::mutex> guard(m_lock);
        m_initialized = false;
        m_owner = 0;
        // Clearing the owner in the picture as well as in m_owner keeps both from holding a window
        // that the caller may now destroy.
        m_picture.SetOwner(0);
        return S_OK;
    }

private:
    void Redraw() {
        std::unique_lock<std::mutex> guard(m_lock);
        // wait_for gives up the lock while it sleeps and holds it again on return, so the drawing
        // below runs under it. It returns false after 200 ms without an end request, which means
        // draw again, and true once m_ending is set, which ends the thread at once instead of at
        // the next interval.
        while (!m_wake.wait_for(guard, kRedrawInterval, [this] { return m_ending; })) {
            if (m_initialized && m_owner != 0) {
                m_picture.Draw();
            }
        }
    }
    void EndRedraws() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Set under the lock so that the change cannot fall between the thread's test of the
            // flag and its sleep, where the notification would be missed.
            m_ending = true;
        }
        m_wake.notify_all();
        // False when no owner was ever set or the thread has already been joined, so Close
        // followed by the destructor is fine.
        if (m_redraws.joinable()) {
            m_redraws.join();
        }
    }
    HRESULT Ready() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_initialized ? S_OK : E_UNEXPECTED;
    }

    const std::string m_log;
    const bool m_failing;
    // Guards the state below and serialises the picture's calls between the callers and the redraw
    // thread.
    std::mutex m_lock;
    bool m_initialized = false;
    NolmWindow m_owner = 0;
    LONG m_zoom = 0;
    TunerPicture m_picture;
    std::condition_variable m_wake;
    bool m_ending = false;
    std::thread m_redraws;
};

// The device's audio: both switches on at first; each setting of them logged "AudioSwitches A B".
class TunerAudio final : public NolmUnknown<INolmTunerAudio> {
public:
    explicit TunerAudio(std::string log) : NolmMulti(IID_INolmTunerAudio), m_log(std::move(log)) {}

    HRESULT Open(LONG) override { return S_OK; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT GetSwitches(LONG* first, LONG* second) override {
        if (first == nullptr || second == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *first = m_switches[0];
        *second = m_switches[1];
        return S_OK;
    }
    HRESULT PutSwitches(LONG first, LONG second) override {
        // Written before the values are stored and without holding m_lock, so file output does not
        // hold up the other calls. Any values are accepted: (1, 0) gives "AudioSwitches 1 0".
        AppendLogLine(m_log, "AudioSwitches " + std::to_string(first) + " " + std::to_string(second));
        std::lock_guard<std::mutex> guard(m_lock);
        m_switches = {first, second};
        return S_OK;
    }
    HRESULT GetBalance(LONG* balance) override { return Read(m_balance, balance); }
    HRESULT PutBalance(LONG balance) override { return Write(m_balance, balance); }
    HRESULT GetVolume(LONG* volume) override { return Read(m_volume, volume); }
    HRESULT PutVolume(LONG volume) override { return Write(m_volume, volume); }
    HRESULT Close(LONG) override { return S_OK; }

private:
    // Takes the field by reference, so that its value is read only after the lock is held; passing
    // it by value would read it outside the lock.
    HRESULT Read(const LONG& field, LONG* value) {
        if (value == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        *value = field;
        return S_OK;
    }
    HRESULT Write(LONG& field, LONG value) {
        std::lock_guard<std::mutex> guard(m_lock);
        field = value;
        return S_OK;
    }

    const std::string m_log;
    std::mutex m_lock;
    std::array<LONG, 2> m_switches{1, 1};
    LONG m_balance = 0;
    LONG m_volume = 0;
};

// The device's auxiliary stream: started only while open; each start and stop logged "Aux Start",
// "Aux Stop".
class TunerAuxStream final : public NolmUnknown<INolmTunerAuxStream> {
public:
    explicit TunerAuxStream(std::string log) : NolmMulti(IID_INolmTunerAuxStream), m_log(std::move(log)) {}

    HRESULT Open(LONG) override {
        m_open = true;
        return S_OK;
    }
    // Whether the stream is running is not tracked: a Stop without a Start is logged as well, as
    // long as the stream is open.
    HRESULT Start(LONG) override { return Log("Aux Start"); }
    HRESULT Stop(LONG) override { return Log("Aux Stop"); }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Close(LONG) override {
        m_open = false;
        return S_OK;
    }

private:
    // A call on a closed stream is refused before the log is written, so the log shows only starts
    // and stops that succeeded.
    HRESULT Log(const char* line) {
        if (!m_open) {
            return E_UNEXPECTED;
        }
        AppendLogLine(m_log, line);
        return S_OK;
    }

    const std::string m_log;
    // The only state that changes, so an atomic is enough and no lock is used.
    std::atomic<bool> m_open{false};
};

// The device's closed captions: service 0 and hidden at first.
class TunerCaption final : public NolmUnknown<INolmTunerCaption> {
public:
    TunerCaption() : NolmMulti(IID_INolmTunerCaption) {}

    HRESULT Open(LONG) override { return S_OK; }
    HRESULT Close(LONG) override { return S_OK; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT GetCurrentService(LONG* service) override { return Read(m_service, service); }
    // Any service number is accepted, unlike the visibility, which must be 0 or 1.
    HRESULT PutCurrentService(LONG service) override {
        m_service = service;
        return S_OK;
    }
    HRESULT GetVisible(LONG* visible) override { return Read(m_visible, visible); }
    HRESULT PutVisible(LONG visible) override {
        if (visible != 0 && visible != 1) {
            return E_INVALIDARG;
        }
        m_visible = visible;
        return S_OK;
    }

private:
    // The fields are atomics, independent of each other, so reading one needs no lock.
    static HRESULT Read(const std::atomic<LONG>& field, LONG* value) {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = field;
        return S_OK;
    }

    std::atomic<LONG> m_service{0};
    std::atomic<LONG> m_visible{0};
};

// The device's events stay with it for its life; the caller only waits on them.
class TunerVideo final : public NolmUnknown<INolmTunerVideo> {
public:
    explicit TunerVideo(const Tuner& tuner) : NolmMulti(IID_INolmTunerVideo), m_tuner(tuner) {
        for (HANDLE& event : m_events) {
            // Manual-reset and not signalled at first: once set, an event stays set and releases
            // every waiter until someone resets it. A handle that could not be created stays null
            // and is reported later by GetEventHandle.
            event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        }
    }
    ~TunerVideo() override {
        // The signalling thread calls SetEvent on these handles, so it has to be gone before they
        // are closed.
        EndDeviceEvents();
        for (HANDLE event : m_events) {
            if (event != nullptr) {
                CloseHandle(event);
            }
        }
    }

    HRESULT Open(LONG) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        return S_OK;
    }
    HRESULT GetEventHandle(LONG id, HANDLE* event) override {
        if (event == nullptr) {
            return E_POINTER;
        }
        *event = nullptr;
        // The range is checked before the number is used as an index; the output is already null
        // by then, so a refusal leaves no handle behind.
        if (id < 0 || id >= kDeviceEvents) {
            return E_INVALIDARG;
        }
        *event = m_events[static_cast<size_t>(id)];
        return *event != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetLastError(HRESULT* error, LONG* detail) override {
        if (error == nullptr || detail == nullptr) {
            return E_POINTER;
        }
        *error = S_OK;
        *detail = 0;
        return S_OK;
    }
    HRESULT GetInputAudioInfo(LONG* first, LONG* second, LONG* third) override {
        if (first == nullptr || second == nullptr || third == nullptr) {
            return E_POINTER;
        }
        // Answered in any state, whereas the output record below is given only while the interface
        // is running.
        const std::vector<int32_t> record = Record(m_tuner.audioIn, 3);
        *first = record[0];
        *second = record[1];
        *third = record[2];
        return S_OK;
    }
    HRESULT GetOutputAudioInfo(LONG* first, LONG* second) override {
        if (first == nullptr || second == nullptr) {
            return E_POINTER;
        }
        *first = 0;
        *second = 0;
        // State 2 is the one Run enters. The outputs were zeroed above, so they are defined even
        // with this status.
        if (State() != 2) {
            return kNotRunning;
        }
        const std::vector<int32_t> record = Record(m_tuner.audioOut, 2);
        *first = record[0];
        *second = record[1];
        return S_OK;
    }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT GetStreamInterface(REFIID iid, void** object) override {
        if (iid == IID_INolmTunerAuxStream) {
            // A new object for each request, so two auxiliary streams opened by a caller do not
            // share their open state. The renderers below are made anew in the same way.
            Ref<TunerAuxStream> aux(new (std::nothrow) TunerAuxStream(CurrentScenario().log));
            return Hand(aux.Get(), iid, object);
        }
        if (iid != IID_INolmTunerRenderer && iid != IID_INolmTunerCustomRenderer &&
            iid != IID_INolmTunerPalvoRenderer && iid != IID_INolmTunerCustomPalvoRenderer) {
            return Refuse(object);
        }
        Ref<TunerRenderer> made(new (std::nothrow) TunerRenderer(CurrentScenario(), m_tuner.stream));
        // TunerRenderer has four interface bases, so the cast names the one whose pointer is
        // passed on; iid still says which of them the caller wants.
        return Hand(static_cast<INolmTunerRenderer*>(made.Get()), iid, object);
    }
    HRESULT GetFormat(INolmTunerVideoFormat** format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        *format = new (std::nothrow) VideoFormat(m_tuner.width, m_tuner.height);
        return *format != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT GetAudioInterface(REFIID iid, void** object) override {
        if (iid != IID_INolmTunerAudio) {
            return Refuse(object);
        }
        std::lock_guard<std::mutex> guard(m_lock);
        // Made at the first request and then kept, past Close too, so switches, volume and balance
        // set through one request are seen through the next. It also keeps the log path of that
        // first request. If the allocation failed, the next request tries again.
        if (!m_audio) {
            m_audio = Ref<TunerAudio>(new (std::nothrow) TunerAudio(CurrentScenario().log));
        }
        return Hand(m_audio.Get(), iid, object);
    }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT Run(LONG) override {
        const HRESULT hr = Enter(2);
        // No event is scheduled when the interface is not open. A Run during a run starts the
        // event times over from now.
        if (SUCCEEDED(hr)) {
            StartDeviceEvents();
        }
        return hr;
    }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Stop(LONG) override {
        // Done before Enter and outside m_lock, so no further event is set once Stop returns, even
        // if Enter then refuses because the interface is closed. Events already set remain set.
        EndDeviceEvents();
        return Enter(0);
    }
    HRESULT GetState(LONG* state) override {
        if (state == nullptr) {
            return E_POINTER;
        }
        *state = State();
        return S_OK;
    }
    HRESULT Close(LONG) override {
        EndDeviceEvents();
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = false;
        m_state = 0;
        return S_OK;
    }

private:
    // The scenario's device events set, each at its time after now, on a thread of their own.
    void StartDeviceEvents() {
        // Ends the thread of an earlier run first; assigning a new thread over a joinable one
        // would end the process.
        EndDeviceEvents();
        std::vector<Event> events;
        for (const Event& event : CurrentScenario().events) {
            // The parser takes any number as a code, so those without a handle are left out here,
            // before they could index past the array.
            if (event.code >= 0 && event.code < kDeviceEvents) {
                events.push_back(event);
            }
        }
        if (events.empty()) {
            return;
        }
        std::lock_guard<std::mutex> guard(m_signalLock);
        // Ending the previous thread left this set, and the new one would stop before its first
        // event.
        m_signalStop = false;
        // The events are copied into the thread, and the start time is taken here rather than
        // inside it, so a slow thread start does not delay the events.
        m_signaller = std::thread([this, events, start = std::chrono::steady_clock::now()] {
            for (const Event& event : events) {
                std::unique_lock<std::mutex> hold(m_signalLock);
                // The wait is until a point counted from the start, not from the previous event:
                // events at 1 s and 3 s are set 1 s and 3 s after Run. It returns true only when a
                // stop was asked for, and the remaining events are then dropped.
                if (m_signalWake.wait_until(hold, start + std::chrono::milliseconds(event.atMs),
                                            [this] { return m_signalStop; })) {
                    return;
                }
                SetEvent(m_events[static_cast<size_t>(event.code)]);
            }
        });
    }
    void EndDeviceEvents() {
        std::thread signaller;
        {
            std::lock_guard<std::mutex> guard(m_signalLock);
            m_signalStop = true;
            // Moved out under the lock and joined after it is released, because the thread needs
            // the same lock to wake. The move also leaves m_signaller empty, so a second call
            // finds nothing to join.
            signaller = std::move(m_signaller);
        }
        m_signalWake.notify_all();
        if (signaller.joinable()) {
            signaller.join();
        }
    }
    // The first record of `records`, zeros past its end or without one.
    static std::vector<int32_t> Record(const std::vector<std::vector<int32_t>>& records, size_t size) {
        std::vector<int32_t> record = records.empty() ? std::vector<int32_t>{} : records.front();
        record.resize(size, 0);
        return record;
    }
    // Changes the state only while the interface is open: 2 from Run, 0 from Stop. Close sets 0
    // itself, as it must work on a closed interface too.
    HRESULT Enter(LONG state) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_open) {
            return E_FAIL;
        }
        m_state = state;
        return S_OK;
    }
    LONG State() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_state;
    }

    // A copy, so the interface does not depend on how long the caller's tuner lives; being const,
    // it is read without a lock.
    const Tuner m_tuner;
    std::array<HANDLE, kDeviceEvents> m_events{};
    std::mutex m_lock;
    bool m_open = false;
    LONG m_state = 0;
    Ref<TunerAudio> m_audio;
    // Separate from m_lock, so waiting for the next event does not block the state calls.
    std::mutex m_signalLock;
    std::condition_variable m_signalWake;
    bool m_signalStop = false;
    std::thread m_signaller;
};

} // namespace

HRESULT HandTunerCaption(NolmRef<INolmTunerCaption>& caption, REFIID iid, void** object) {
    // The caller's reference serves as the store: the object is made at the first request and
    // reused afterwards, so the service and visibility last as long as the caller keeps it.
    if (!caption) {
        caption = NolmRef<INolmTunerCaption>(new (std::nothrow) TunerCaption());
    }
    return Hand(caption.Get(), iid, object);
}

// Each call makes a new, closed interface with its own events; the caller has to Open it before
// Run.
HRESULT MakeTunerVideo(const Tuner& tuner, REFIID iid, void** object) {
    Ref<TunerVideo> made(new (std::nothrow) TunerVideo(tuner));
    return Hand(made.Get(), iid, object);
}

} // namespace Velmora::SimTv
