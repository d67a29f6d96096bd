// The manual, automatic and batch capturing controllers, their events and the progress timer.
#include "CaptureControllers.h"

#include "ClockedWait.h"
#include "RecordingList.h"
#include "CamcorderIntake/LCamcorderIntakeResult.h"
#include "VideoDevice.h"

#include "COM/ComBase.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "os/Clock.h"
#include "os/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace Velmora {

namespace {

// Any exception from opening or reading the key counts as "no value", so the registry settings are
// optional. Callers use `value` only after a true answer.
bool LoadNumber(const char16_t* key, const char16_t* name, unsigned long& value) {
    try {
        LRegistry registry{LString(key)};
        return registry.Load(LString(name), value);
    } catch (...) {
        return false;
    }
}

constexpr char16_t kIntakeKey[] = u"Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake";
constexpr char16_t kGeneralKey[] = u"Kovo Corporation\\Reelcraft 2\\2.4\\General";

uint32_t NumberOr(const char16_t* name, uint32_t fallback) {
    unsigned long value = 0;
    return LoadNumber(kIntakeKey, name, value) ? static_cast<uint32_t>(value) : fallback;
}

// Widens byte by byte. The step through unsigned char keeps bytes from 0x80 up from being
// sign-extended where char is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
void Trace(const char* text) {
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    }
    Os::WriteDebugOutput(wide);
}

// COM for the multi-threaded apartment on the calling thread while it lives.
class ComApartment {
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    // Only a successful CoInitializeEx is paired with CoUninitialize. S_FALSE (already initialised
    // on this thread) is a success too and needs its pair; a failure such as RPC_E_CHANGED_MODE
    // must not be balanced.
    ~ComApartment() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    bool ok() const { return SUCCEEDED(m_result); }

private:
    HRESULT m_result;
};

// The void pointer has lost its type, so `record` must really point to an LCommandResult (or be
// null) before the run-time test can work. The progress timer sends a bare uint32_t instead, which
// is why both observers sort out the timer's notifications before calling this.
const LCamcorderIntakeResult* AsResult(void* record) {
    return dynamic_cast<const LCamcorderIntakeResult*>(static_cast<LCommandResult*>(record));
}

} // namespace

namespace CamcorderIntakeRegistry {
// Milliseconds the automatic capture waits, once the tape plays, for its first file to open; 90
// seconds unless the registry says otherwise.
uint32_t TimeoutUntilStreamStart() {
    return NumberOr(u"TimeoutUntilStreamStart", 90000);
}
// Milliseconds without a new file or an item end after which the automatic capture loop gives up;
// 10 seconds unless set.
uint32_t NoRecordDuration() {
    return NumberOr(u"NoRecordDuration", 10000);
}
// In minutes. Without the registry value the answer is false and `minutes` stays untouched, which
// the automatic capture takes as no limit.
bool MaxRecordingTime(uint32_t& minutes) {
    unsigned long value = 0;
    if (!LoadNumber(kGeneralKey, u"MaxRecordingTime", value)) {
        return false;
    }
    minutes = static_cast<uint32_t>(value);
    return true;
}
} // namespace CamcorderIntakeRegistry

// ---- events

void CamcorderIntakeAutoEvent::Set() {
    std::lock_guard hold(m_hub.lock);
    m_signalled = true;
    // Wakes every waiter, because threads waiting for different events share the hub's one
    // condition; each then tests its own events again.
    m_hub.changed.notify_all();
}

void CamcorderIntakeAutoEvent::Reset() {
    std::lock_guard hold(m_hub.lock);
    m_signalled = false;
}

// Returns the index of the first signalled event in list order, or kTimedOut. The order is
// therefore a priority: callers put the stop event first so that it wins over anything signalled
// with it. Only the event found is consumed, and only if it is not manual-reset; later ones stay
// signalled for the next wait. All the events must belong to `hub`, whose lock guards their flags,
// and `milliseconds` must not be negative unless it is kInfinite.
int WaitAny(EventHub& hub, std::initializer_list<CamcorderIntakeAutoEvent*> events, int64_t milliseconds) {
    std::unique_lock hold(hub.lock);
    int found = kTimedOut;
    auto any = [&] {
        int index = 0;
        for (CamcorderIntakeAutoEvent* event : events) {
            if (event->m_signalled) {
                if (!event->m_manualReset) {
                    event->m_signalled = false;
                }
                found = index;
                return true;
            }
            ++index;
        }
        return false;
    };
    if (milliseconds == kInfinite) {
        hub.changed.wait(hold, any);
    } else {
        WaitOnProcessClock(hub.changed, hold, static_cast<uint64_t>(milliseconds), any);
    }
    return found;
}

// ---- progress timer

CamcorderIntakeWaitableTimer::CamcorderIntakeWaitableTimer(uint32_t periodMs, QelObserver* observer)
    : QelThread("CamcorderProgress"), m_period(periodMs) {
    addObserver(observer);
}

CamcorderIntakeWaitableTimer::~CamcorderIntakeWaitableTimer() {
    StopTimer();
}

void CamcorderIntakeWaitableTimer::StartTimer() {
    m_started = true;
    m_stop.Reset();
    start();
}

// Only the first call acts. m_running is set before m_stop because a paused run() sits in an
// endless wait on m_running and would never look at m_stop. It waits for the timer's thread, so it
// must not be called from an observer's update for this timer.
void CamcorderIntakeWaitableTimer::StopTimer() {
    if (std::exchange(m_stopped, true)) {
        return;
    }
    m_running.Set();
    m_stop.Set();
    // A timer that was never started is started here with m_stop already set: run() leaves at its
    // first wait without notifying, and the join has a thread to end.
    if (!m_started) {
        start();
    }
    join();
}

void CamcorderIntakeWaitableTimer::PauseTimer(bool pause) {
    if (pause) {
        m_running.Reset();
    } else {
        m_running.Set();
    }
}

// Notifies the observers once per period with the elapsed time, not counting pauses. A pause is
// noticed when the period ends.
void CamcorderIntakeWaitableTimer::run() {
    ComApartment com;
    uint64_t begin = Os::MonotonicMilliseconds();
    while (WaitAny(m_hub, {&m_stop}, m_period) == kTimedOut) {
        const uint64_t t0 = Os::MonotonicMilliseconds();
        WaitAny(m_hub, {&m_running}, kInfinite);
        // Moves the start forward by the time spent paused. With begin at 1000 and a wait from
        // 5000 to 8000, begin becomes 4000, so at 9000 the elapsed time is 5000 and not 8000.
        begin += Os::MonotonicMilliseconds() - t0;
        uint32_t elapsed = static_cast<uint32_t>(Os::MonotonicMilliseconds() - begin);
        setChanged();
        // The observers get a pointer to this local variable, so they must read it during the
        // notification and not keep it.
        notifyObservers(&elapsed);
    }
}

// ---- manual

ManualCapturingController::ManualCapturingController(ILVideoDevice& device) : m_device(device) {
    if (!m_device.StartCapture()) {
        throw InstantiationException("ManualCapturingController::ManualCapturingController() failed.");
    }
    m_capturing = true;
}

ManualCapturingController::~ManualCapturingController() {
    StopCapturing(false);
}

// Publishes 411006 for a stop by the user before the stream is stopped. The destructor comes
// through here as well, so StopStream is called even if the capture has already ended. The lock
// keeps this apart from OnStateChanged.
void ManualCapturingController::StopCapturing(bool user) {
    std::lock_guard hold(m_lock);
    if (user) {
        m_device.PublishCaptureError(411006);
    }
    m_device.StopStream();
    m_capturing = false;
}

// Ends the capture when the tape leaves Play (1). A change to Unknown (0) ends it without an
// error; any other state, for example Stop (3), publishes 411004 first. Changes from other states,
// or after the capture ended, are ignored.
void ManualCapturingController::OnStateChanged(int32_t oldState, int32_t newState) {
    std::lock_guard hold(m_lock);
    if (!m_capturing || oldState != 1) {
        return;
    }
    if (newState != 0) {
        m_device.PublishCaptureError(411004);
    }
    m_device.StopStream();
    m_capturing = false;
}

// ---- automatic

class AutoCapturingObserver;

// The worker of the automatic capture. The observer turns the device's reports into events, and
// run() goes through its steps by waiting for them, so the thread that reports is not held up by
// the capture's waits.
class AutoCapturing final : public ::QelThread {
public:
    explicit AutoCapturing(ILVideoDevice& device);
    ~AutoCapturing() override;
    void run() override;
    // The reason is stored before the event is set, so a thread woken by m_stop already sees who
    // asked. It only signals and does not wait for the worker to end.
    void RequestStop(bool user) {
        m_userStop.store(user);
        m_stop.Set();
    }

    EventHub m_hub;
    CamcorderIntakeAutoEvent m_stop{m_hub, true, false};
    CamcorderIntakeAutoEvent m_stateChanged{m_hub, false, true};
    CamcorderIntakeAutoEvent m_filesClosed{m_hub, false, true};
    CamcorderIntakeAutoEvent m_streamRunning{m_hub, false, false};
    CamcorderIntakeAutoEvent m_streamStopped{m_hub, false, false};
    CamcorderIntakeAutoEvent m_fileOpened{m_hub, false, false};
    CamcorderIntakeAutoEvent m_batchItemEnd{m_hub, false, false};
    CamcorderIntakeAutoEvent m_fileDated{m_hub, false, false};
    std::unique_ptr<AutoCapturingObserver> m_observer;
    ILVideoDevice& m_device;
    std::atomic<bool> m_userStop{false};

private:
    // Reached: the target state is there. Stopped: m_stop was signalled. Left: the transport went
    // to a state that is not allowed on the way. TimedOut: no state change came in time.
    enum class Wait { Reached, Stopped, Left, TimedOut };
    Wait WaitState(int32_t target, int64_t timeout, int32_t allowed);
    bool TransportStop();
    bool RewindToBeginning();
    int CaptureLoop();
};

// Receives both the device's reports and the ticks of its own progress timer. It never waits for
// the worker; it only sets events or requests a stop.
class AutoCapturingObserver final : public ::QelObserver {
public:
    explicit AutoCapturingObserver(AutoCapturing& owner) : m_owner(owner) {
        uint32_t minutes = 0;
        if (CamcorderIntakeRegistry::MaxRecordingTime(minutes)) {
            // Five minutes are added to the configured limit: 60 minutes give 65 * 60000 = 3900000
            // ms. Zero means no limit.
            m_limit = (minutes + 5) * 60000u;
        }
        // The total comes from an earlier tape scan. When it is 0 no timer is built, and since the
        // limit is checked on the timer's ticks, neither progress nor the limit applies then.
        m_total = m_owner.m_device.GetScannedDuration();
        if (m_total != 0) {
            m_timer = std::make_unique<CamcorderIntakeWaitableTimer>(1000, this);
        }
    }
    ~AutoCapturingObserver() override { StopTimer(); }
    void StartTimer() {
        if (m_timer) {
            m_timer->StartTimer();
        }
    }
    void StopTimer() {
        if (m_timer) {
            m_timer->StopTimer();
            m_timer.reset();
        }
    }

    void update(::QelObservable& observable, void* record) override {
        if (dynamic_cast<CamcorderIntakeWaitableTimer*>(&observable) != nullptr) {
            const uint32_t elapsed = *static_cast<uint32_t*>(record);
            if (m_total != 0) {
                m_owner.m_device.PublishProgress(elapsed, m_total);
            }
            if (m_limit != 0 && elapsed >= m_limit) {
                // This runs on the timer's thread, so it may only request the stop; stopping the
                // timer here would make the thread wait for itself. The worker stops the timer
                // after its loop.
                m_owner.RequestStop(false);
            }
            return;
        }
        const LCamcorderIntakeResult* result = AsResult(record);
        if (result == nullptr) {
            return;
        }
        switch (result->GetKind()) {
        case 1:
            m_owner.RequestStop(false);
            break;
        case 2:
            m_owner.m_stateChanged.Set();
            break;
        case 5:
            // While frames are repaired (between kinds 21 and 22) the stream's stops and starts
            // are ignored, so that the capture loop does not take them for the end of a recording.
            if (!m_repairing) {
                m_owner.m_streamStopped.Reset();
                m_owner.m_streamRunning.Set();
            }
            break;
        case 6:
            if (!m_repairing) {
                m_owner.m_streamRunning.Reset();
                m_owner.m_streamStopped.Set();
            }
            break;
        case 11:
            // m_filesClosed is set only when the last open file completes. If a second file opens
            // before the first is complete, the count goes 1, 2, 1, 0 and the event comes at 0.
            if (m_openFiles-- == 1) {
                m_owner.m_filesClosed.Set();
            }
            break;
        case 12:
            // A kind 12 report with error code 0 does not end the capture.
            if (result->GetError() != 0) {
                m_owner.RequestStop(false);
            }
            break;
        case 15:
            ++m_openFiles;
            m_owner.m_fileOpened.Set();
            m_owner.m_filesClosed.Reset();
            break;
        case 16:
            m_owner.m_batchItemEnd.Set();
            break;
        case 20:
            m_owner.m_fileDated.Set();
            break;
        case 21:
            // Clears a stream stop that was reported just before the repair and that the loop has
            // not yet consumed.
            m_owner.m_streamStopped.Reset();
            m_repairing = true;
            if (m_timer) {
                m_timer->PauseTimer(true);
            }
            break;
        case 22:
            m_repairing = false;
            if (m_timer) {
                m_timer->PauseTimer(false);
            }
            break;
        default:
            break;
        }
    }

private:
    AutoCapturing& m_owner;
    int32_t m_openFiles = 0;
    uint32_t m_limit = 0;
    int32_t m_total = 0;
    std::unique_ptr<CamcorderIntakeWaitableTimer> m_timer;
    bool m_repairing = false;
};

AutoCapturing::AutoCapturing(ILVideoDevice& device) : QelThread("CamcorderAutoCapture"), m_device(device) {
    // Built in the body and not in the initialiser list: the observer's constructor reads
    // m_device, which is declared after m_observer and would not be bound yet.
    m_observer = std::make_unique<AutoCapturingObserver>(*this);
    m_device.ResultObservable().addObserver(m_observer.get());
}

// Only waits, so a stop must have been requested before. The observer leaves the device's list
// before it is destroyed; this also covers a run() that returned early because COM could not be
// initialised.
AutoCapturing::~AutoCapturing() {
    join();
    m_device.ResultObservable().removeObserver(m_observer.get());
}

// Waits until the transport reports `target`. The timeout applies to each wait, so every state
// change starts it anew. With `allowed` at -1 any state may come in between; otherwise a state
// other than 0 and `allowed` ends the wait with Left. For target 3 and allowed 6, the states 6 and
// 0 keep it waiting, 3 is Reached and 1 is Left.
AutoCapturing::Wait AutoCapturing::WaitState(int32_t target, int64_t timeout, int32_t allowed) {
    if (m_device.GetTransportState() == target) {
        return Wait::Reached;
    }
    for (;;) {
        const int woke = WaitAny(m_hub, {&m_stop, &m_stateChanged}, timeout);
        if (woke == 0) {
            return Wait::Stopped;
        }
        if (woke == kTimedOut) {
            return Wait::TimedOut;
        }
        const int32_t state = m_device.GetTransportState();
        if (state == target) {
            return Wait::Reached;
        }
        if (allowed >= 0 && state != 0 && state != allowed) {
            return Wait::Left;
        }
    }
}

// Repeats the Stop command up to ten times, giving each a second without a state change. A pending
// stop request ends the retries, but only after one command has gone out.
bool AutoCapturing::TransportStop() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_device.Stop();
        switch (WaitState(3, 1000, -1)) {
        case Wait::Reached:
            return true;
        case Wait::Stopped:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool AutoCapturing::RewindToBeginning() {
    TransportStop();
    m_device.Rewind();
    // Only a stop request counts here; a timeout is no failure. If the transport already stands at
    // Stop (3), the next wait succeeds at once.
    if (WaitState(6, 3000, -1) == Wait::Stopped) {
        return false;
    }
    // The rewind may take any time, but leaving FastReverse (6) for anything but Stop or Unknown
    // means the beginning was not reached.
    return WaitState(3, kInfinite, 6) == Wait::Reached;
}

// Runs while files are being written. After a stream stop or a newly dated file, the item's end or
// another file must follow within the quiet time. Returns 4 for a stop request, 5 when the item
// ended and 2 when nothing followed.
int AutoCapturing::CaptureLoop() {
    const int64_t quiet = CamcorderIntakeRegistry::NoRecordDuration();
    for (;;) {
        if (WaitAny(m_hub, {&m_stop, &m_streamStopped, &m_fileDated}, kInfinite) == 0) {
            return 4;
        }
        switch (WaitAny(m_hub, {&m_stop, &m_batchItemEnd, &m_fileOpened}, quiet)) {
        case 0:
            return 4;
        case 1:
            return 5;
        case kTimedOut:
            return 2;
        default:
            break;
        }
    }
}

void AutoCapturing::run() {
    ComApartment com;
    if (!com.ok()) {
        return;
    }
    // Outcomes: 0 the first file is open, 2 the rewind failed or nothing more was recorded, 3 the
    // stream never started, 4 stopped on request, 5 the item ended by itself.
    int outcome = 5;
    bool rewound = true;
    // Option bit 1 asks for a start from the tape's beginning. When the rewind fails, the whole
    // capture is skipped and only the end is reported.
    if ((m_device.GetCaptureOptions() & 2) != 0 && !RewindToBeginning()) {
        outcome = m_userStop.load() ? 4 : 2;
        rewound = false;
    }
    if (rewound) {
        m_device.PrepareBatchCapture();
        // One item that the library plays and records from where the tape stands.
        m_device.CaptureBatchItem(0xF1000000u, 0xF2000000u, false);
        // A transport that never plays ends the capture as a stream that never started.
        const Wait play = WaitState(1, 10000, -1);
        if (play == Wait::Stopped) {
            outcome = 4;
        } else if (play != Wait::Reached) {
            outcome = 3;
        } else {
            switch (WaitAny(m_hub, {&m_stop, &m_batchItemEnd, &m_fileOpened},
                            CamcorderIntakeRegistry::TimeoutUntilStreamStart())) {
            case 0:
                outcome = 4;
                break;
            case 1:
                outcome = 5;
                break;
            case 2:
                outcome = 0;
                break;
            default:
                outcome = 3;
                break;
            }
        }
        if (outcome == 0) {
            // Started only once the first file is open, so the time for starting the tape and the
            // stream counts neither as progress nor towards the limit.
            m_observer->StartTimer();
            outcome = CaptureLoop();
            m_observer->StopTimer();
        }
        m_device.AbortBatchCapture();
        TransportStop();
        // The observer must still be registered here, because the completed files (kind 11) set
        // m_filesClosed through it. The wait ends after 60 seconds at the latest, so a file that
        // is never reported complete cannot hold up the final report.
        if (WaitAny(m_hub, {&m_filesClosed}, 60000) == kTimedOut) {
            Trace("AutoCapturing::waitCompleteAutoCapturing : close time out.\n");
        } else {
            m_device.WaitUntilResultsIdle(60000);
        }
    }
    // Catches a user stop that arrived while the files were being closed.
    if (m_userStop.load()) {
        outcome = 4;
    }
    m_device.ResultObservable().removeObserver(m_observer.get());
    // 411006 is a stop by the user, 411007 outcome 2 and 411008 outcome 3. The error stays 0 when
    // the item ended, and also when the stop came from the time limit, an unplugged camcorder or a
    // capture error.
    int32_t error = 0;
    if (m_userStop.load()) {
        error = 411006;
    } else if (outcome == 2) {
        error = 411007;
    } else if (outcome == 3) {
        error = 411008;
    }
    m_device.NotifyAutoCaptureEnded(error);
}

AutoCapturingController::AutoCapturingController(ILVideoDevice& device)
    : m_thread(std::make_unique<AutoCapturing>(device)) {
    m_thread->start();
}

// The stop request has to come before the join, since the worker may be in a wait without a
// timeout.
AutoCapturingController::~AutoCapturingController() {
    StopCapturing(false);
    m_thread->join();
}

void AutoCapturingController::StopCapturing(bool user) {
    m_thread->RequestStop(user);
}

// ---- batch

int32_t TrackDensity(uint32_t duration, uint32_t span, int32_t videoSystem) {
    int64_t e0 = 0, e1 = 0, e2 = 0;
    if (videoSystem == 1) {
        e0 = int64_t{span / 10} * 33;
        e1 = int64_t{(span - 2 * (span / 20)) / 6} * 33;
        e2 = int64_t{span / 15} * 33;
    } else {
        e0 = int64_t{span / 12} * 40;
        e1 = int64_t{span / 8} * 40;
        e2 = int64_t{span / 18} * 40;
    }
    auto gap = [&](int64_t e) {
        const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(duration) - static_cast<uint32_t>(e));
        // The difference is widened before it is negated, because the smallest 32-bit value has no
        // positive counterpart in 32 bits.
        return d < 0 ? -static_cast<int64_t>(d) : static_cast<int64_t>(d);
    };
    const int64_t g0 = gap(e0), g1 = gap(e1), g2 = gap(e2);
    const int64_t least = std::min({g0, g1, g2});
    if (g1 == least) {
        return 1;
    }
    if (g2 == least) {
        return 2;
    }
    return 0;
}

// Turns seconds into a track span for one piece: the frames times the tracks per frame at this
// density. 60 seconds of NTSC are 2997 * 60 / 100 = 1798 frames, so density 0 gives 17980, 1 gives
// 12586 and 2 gives 26970. Zero seconds give 0, which SplitRecording takes as "do not cut".
uint32_t SectionLength(int32_t seconds, int32_t videoSystem, int32_t density) {
    const bool ntsc = videoSystem == 1;
    const uint32_t frames =
        static_cast<uint32_t>((ntsc ? 2997u : 2500u) * static_cast<uint64_t>(seconds) / 100u);
    switch (density) {
    case 1:
        return frames * (ntsc ? 7 : 8);
    case 2:
        return frames * (ntsc ? 15 : 18);
    default:
        return frames * (ntsc ? 10 : 12);
    }
}

// Cuts one recording into equal pieces no longer than `length` and appends them to the queue. The
// top bit marks a position that is the recording's own start or end; inner cuts are without it,
// and TakeNext uses that to recognise a continuation.
void SplitRecording(uint32_t length, uint32_t start, uint32_t end, uint32_t duration,
                    std::deque<BatchPiece>& queue) {
    constexpr uint32_t kEdge = 0x80000000u;
    BatchPiece last{};
    if (length == 0) {
        last = {start | kEdge, end | kEdge, duration};
    } else {
        const uint32_t span = end >= start ? end - start : start - end;
        // With length 100, start 0, end 250 and duration 1000 there are 3 pieces of span 83 and
        // duration 333: 0 to 83, 83 to 166, and a last one from 166 to 250.
        const uint32_t count = span / length + 1;
        const uint32_t pieceSpan = span / count;
        const uint32_t pieceDuration = duration / count;
        uint32_t at = start | kEdge;
        for (uint32_t i = 0; i + 1 < count; ++i) {
            const uint32_t pieceEnd = (at & ~kEdge) + pieceSpan;
            queue.push_back({at, pieceEnd, pieceDuration});
            at = pieceEnd;
        }
        // The last piece takes what the divisions dropped, so the durations add up to the whole:
        // 1000 - 2 * 333 = 334.
        last = {at, end | kEdge, duration - (count - 1) * pieceDuration};
    }
    queue.push_back(last);
    char line[128];
    std::snprintf(line, sizeof line, "CamcorderIntake.dll : startATN = %08x  endATN = %08x  duration = %d\n",
                  last.start, last.end, static_cast<int>(last.duration));
    Trace(line);
}

// Passes the device's reports on to the batch worker and the timer's ticks on as progress. The
// counters and the timer pointer are atomic because the worker reads or sets them while
// notifications arrive.
class BatchCapturingObserver final : public ::QelObserver {
public:
    BatchCapturingObserver(ILVideoDevice& device, CamcorderIntakeAutoEvent& itemEnd,
                           CamcorderIntakeAutoEvent& opened)
        : m_device(device), m_itemEnd(itemEnd), m_opened(opened) {}
    void update(::QelObservable& observable, void* record) override {
        if (dynamic_cast<CamcorderIntakeWaitableTimer*>(&observable) != nullptr) {
            m_device.PublishProgress(*static_cast<uint32_t*>(record), static_cast<int32_t>(m_total));
            return;
        }
        const LCamcorderIntakeResult* result = AsResult(record);
        if (result == nullptr) {
            return;
        }
        switch (result->GetKind()) {
        case 11:
            ++m_closed;
            break;
        case 15:
            m_opened.Set();
            ++m_openedCount;
            break;
        case 16:
            m_itemEnd.Set();
            break;
        case 21:
        case 22:
            if (CamcorderIntakeWaitableTimer* timer = m_timer.load()) {
                timer->PauseTimer(result->GetKind() == 21);
            }
            break;
        default:
            break;
        }
    }

    ILVideoDevice& m_device;
    CamcorderIntakeAutoEvent& m_itemEnd;
    CamcorderIntakeAutoEvent& m_opened;
    std::atomic<int32_t> m_openedCount{0};
    std::atomic<int32_t> m_closed{0};
    uint32_t m_total = 0;
    std::atomic<CamcorderIntakeWaitableTimer*> m_timer{nullptr};
};

// Captures the queued pieces one at a time: the worker waits for Continue, captures a piece,
// reports it and waits again. m_lock guards the queue, m_idle and m_userAbort. m_observer is
// declared after the events it refers to, so they exist when it is built.
class BatchCapturing final : public ::QelThread {
public:
    BatchCapturing(ILVideoDevice& device, const std::vector<Recording>& entries, int32_t seconds)
        : QelThread("CamcorderBatchCapture"), m_device(device), m_observer(device, m_itemEnd, m_opened) {
        m_device.ResultObservable().addObserver(&m_observer);
        const int32_t system = m_device.GetReceiveVideoFormat();
        uint32_t total = 0;
        for (const Recording& entry : entries) {
            // The density is worked out for each recording, since it decides how much tape makes
            // up `seconds`.
            const int32_t density = TrackDensity(entry.duration, entry.end - entry.start, system);
            SplitRecording(SectionLength(seconds, system, density), entry.start, entry.end, entry.duration,
                           m_queue);
            // Two seconds are added per recording: 60000 and 30000 ms give a total of 94000.
            total += entry.duration + 2000;
        }
        m_observer.m_total = total;
    }
    ~BatchCapturing() override {
        join();
        m_device.ResultObservable().removeObserver(&m_observer);
    }

    // Returns 0 when the next piece was released, 1 while one is still being captured, and 2 when
    // the queue is empty, which also ends the worker.
    int32_t Continue() {
        std::lock_guard hold(m_lock);
        if (!m_idle) {
            return 1;
        }
        if (m_queue.empty()) {
            m_device.AbortBatchCapture();
            StopThread();
            return 2;
        }
        m_userAbort = false;
        m_startNext.Set();
        return 0;
    }
    // m_userAbort is set before the worker is woken, so that on its way out it reads the flag and
    // reports the batch as aborted. Continue ends the worker without the flag, so a finished batch
    // gives no such report.
    void Stop() {
        m_device.AbortBatchCapture();
        {
            std::lock_guard hold(m_lock);
            m_userAbort = true;
        }
        StopThread();
    }
    // The worker may be in any of three endless waits, so all three events are set, after
    // m_stopping. If the worker clears m_opened again at the top of its loop, m_startNext still
    // lets it through to the test of m_stopping.
    void StopThread() {
        m_stopping.store(true);
        m_startNext.Set();
        m_itemEnd.Set();
        m_opened.Set();
    }

    void run() override {
        auto timer = std::make_unique<CamcorderIntakeWaitableTimer>(1000, &m_observer);
        m_observer.m_timer.store(timer.get());
        {
            ComApartment com;
            if (com.ok()) {
                // Paused before it starts, so that progress counts only from the first opened
                // file; the time between pieces is left out in the same way.
                timer->PauseTimer(true);
                if (!m_stopping.load()) {
                    timer->StartTimer();
                }
                for (;;) {
                    m_opened.Reset();
                    WaitAny(m_hub, {&m_startNext}, kInfinite);
                    if (m_stopping.load()) {
                        break;
                    }
                    if (!TakeNext()) {
                        break;
                    }
                    WaitAny(m_hub, {&m_opened}, kInfinite);
                    timer->PauseTimer(false);
                    WaitAny(m_hub, {&m_itemEnd}, kInfinite);
                    // The item's end may be reported before its files are complete. This waits up
                    // to 20 * 500 ms, ten seconds, until as many files were completed as opened.
                    for (int i = 0; i < 20 && m_observer.m_openedCount.load() != m_observer.m_closed.load();
                         ++i) {
                        QelThread::sleep(500);
                    }
                    if (m_stopping.load()) {
                        break;
                    }
                    timer->PauseTimer(true);
                    bool aborted = false;
                    {
                        std::lock_guard hold(m_lock);
                        // Set before the piece is reported, so that an observer that answers the
                        // report with Continue gets 0 and not 1. The lock is released before
                        // publishing.
                        m_idle = true;
                        aborted = m_userAbort;
                    }
                    if (!aborted) {
                        m_device.PublishBatchPieceDone(false);
                    }
                }
                bool aborted = false;
                {
                    std::lock_guard hold(m_lock);
                    aborted = m_userAbort;
                }
                if (aborted) {
                    m_device.PublishBatchPieceDone(true);
                }
            }
        }
        // The pointer is withdrawn before the timer is stopped and destroyed at the end of run(),
        // because repair reports may still arrive at the observer.
        m_observer.m_timer.store(nullptr);
        timer->StopTimer();
    }

private:
    // Releases the next piece to the device; false when none is left, which ends the worker. The
    // device is called after the lock is released, so Continue and Stop are not held up by it.
    bool TakeNext() {
        BatchPiece piece{};
        bool continuation = false;
        {
            std::lock_guard hold(m_lock);
            m_idle = false;
            if (m_queue.empty()) {
                return false;
            }
            piece = m_queue.front();
            m_queue.pop_front();
            // A start without the top bit is a cut inside a recording, so this piece goes on from
            // the file before it.
            continuation = (piece.start & 0x80000000u) == 0;
            if (m_queue.empty()) {
                piece.end = 0xF3000000u;
            }
        }
        m_device.CaptureBatchItem(piece.start, piece.end, continuation);
        char line[96];
        std::snprintf(line, sizeof line, "CamcorderIntake.dll : capturing section : ATN %06x - %06x\n",
                      piece.start, piece.end);
        Trace(line);
        return true;
    }

    ILVideoDevice& m_device;
    std::mutex m_lock;
    std::deque<BatchPiece> m_queue;
    std::atomic<bool> m_stopping{false};
    bool m_idle = true;
    EventHub m_hub;
    CamcorderIntakeAutoEvent m_itemEnd{m_hub, false, false};
    CamcorderIntakeAutoEvent m_startNext{m_hub, false, false};
    CamcorderIntakeAutoEvent m_opened{m_hub, false, false};
    bool m_userAbort = false;
    BatchCapturingObserver m_observer;
};

BatchCapturingController::BatchCapturingController(ILVideoDevice& device,
                                                   const std::vector<Recording>& entries, int32_t seconds)
    : m_thread(std::make_unique<BatchCapturing>(device, entries, seconds)) {
    m_thread->start();
}

BatchCapturingController::~BatchCapturingController() {
    StopCapturing(false);
    m_thread->join();
}

// The argument makes no difference: every stop of a batch counts as an abort, including the one
// from the destructor.
void BatchCapturingController::StopCapturing(bool) {
    m_thread->Stop();
}

int32_t BatchCapturingController::ContinueBatchCapture() {
    return m_thread->Continue();
}

} // namespace Velmora
