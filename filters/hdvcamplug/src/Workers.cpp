// The device's workers: the waits of CAdvancedCmdThread and the batch capture.
#include "Workers.h"

#include "DeviceObject.h"
#include "FilterGraphs.h"

#include <chrono>

namespace Velmora::HdvCamPlug {

namespace {

constexpr uint32_t kForever = 0xFFFFFFFF;
// States as the device reports them. Command takes another numbering: Command(3) leads to state 5
// and Command(6) to state 8.
constexpr int kStateStop = 5;
constexpr int kStatePause = 4;
constexpr int kStatePlay = 3;
constexpr int kStateRewind = 8;
constexpr int kStateSlowestReverse = 13;

using Clock = std::chrono::steady_clock;

// Whole milliseconds are rounded down and a passed deadline gives 0, so the result can go straight
// into Wait as its time-out.
uint32_t LeftOf(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<uint32_t>(left);
}

} // namespace

// ---- CAdvancedCmdThread

CAdvancedCmdThread::~CAdvancedCmdThread() {
    Stop(0);
}

void CAdvancedCmdThread::Start() {
    // The thread works on this object, so the object has to outlive it. Start must not run while
    // an earlier thread is still joinable, since assigning over a joinable std::thread ends the
    // program.
    m_thread = std::thread([this] {
        const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        Run();
        // Only a successful CoInitializeEx, S_FALSE included, may be balanced by CoUninitialize.
        if (SUCCEEDED(apartment)) {
            CoUninitialize();
        }
        m_finished = true;
    });
}

void CAdvancedCmdThread::Stop(uint32_t code) {
    // Stored before the abort is raised, so a worker woken by the abort already finds the code to
    // report. A code of 0 keeps an earlier error.
    if (code != 0) {
        m_error = code;
    }
    {
        // The flag changes under the lock; otherwise a waiter that has just tested it, but does
        // not sleep yet, would miss the notification.
        std::lock_guard<std::mutex> guard(m_lock);
        m_abort = true;
    }
    m_changed.notify_all();
    // Joining means that Stop must not be called on the worker's own thread.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Lowered only after the join. Wait never clears the abort, so until the thread has ended each
    // further wait answers it as well.
    m_abort = false;
}

void CAdvancedCmdThread::StateChanged() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_state = true;
    }
    m_changed.notify_all();
}

void CAdvancedCmdThread::StreamChanged(bool running) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stream = true;
        m_streamRunning = running;
    }
    m_changed.notify_all();
}

CAdvancedCmdThread::Woken CAdvancedCmdThread::Wait(bool state, bool stream, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_lock);
    // An event that was not asked for does not wake the wait and stays set for a later one.
    const auto woken = [&] { return m_abort || (state && m_state) || (stream && m_stream); };
    if (timeoutMs == kForever) {
        m_changed.wait(lock, woken);
    } else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken)) {
        return Woken::Timeout;
    }
    if (m_abort) {
        return Woken::Abort;
    }
    // When both events are set, only the state is taken here; the stream event remains for the
    // next wait.
    if (state && m_state) {
        m_state = false;
        return Woken::State;
    }
    m_stream = false;
    return Woken::Stream;
}

void CAdvancedCmdThread::ResetEvents() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state = false;
    m_stream = false;
}

HRESULT CAdvancedCmdThread::WaitForState(int target, int allowed, uint32_t timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The event says only that something changed, and several changes may merge into one, so
        // the state itself is read again on each round. A target reached before the call returns
        // at once.
        const int state = m_device.transportState;
        if (state == target) {
            return S_OK;
        }
        // With `allowed` 8 and target 5, states 1, 2 and 8 keep waiting, while 3 ends the wait
        // with the error.
        if (allowed != 0 && state != 1 && state != 2 && state != allowed) {
            m_error = 0x20000006;
            return kUnexpectedState;
        }
        const uint32_t left = LeftOf(until);
        if (left == 0) {
            return kWaitTimedOut;
        }
        // A time-out needs no case of its own: the next round looks at the state once more and
        // then finds no time left.
        if (Wait(true, false, left) == Woken::Abort) {
            return E_ABORT;
        }
    }
}

HRESULT CAdvancedCmdThread::WaitForStopAfter(int mode) {
    // Running out of time here is accepted: a rewind too short to be seen leaves the unit in STOP,
    // which the second wait finds at once.
    const HRESULT hr = WaitForState(mode, 0, 10000);
    if (hr == E_ABORT) {
        return hr;
    }
    return WaitForState(kStateStop, mode, kForever - 1);
}

HRESULT CAdvancedCmdThread::WaitForEndOfPlay(int mode, int64_t streamTimeoutMs) {
    if (WaitForState(mode, 0, 10000) == E_ABORT) {
        return E_ABORT;
    }
    for (;;) {
        // Cleared before the state is read. A change that comes after the reading then still wakes
        // the wait below; clearing afterwards could lose it.
        ResetEvents();
        const int state = m_device.transportState;
        if (state == kStateStop) {
            return S_OK;
        }
        if (state != 1 && state != 2 && state != mode) {
            m_error = 0x20000006;
            return kUnexpectedState;
        }
        const bool stream = streamTimeoutMs != kNoStreamTimeout;
        const Woken woken = Wait(true, stream, kForever);
        if (woken == Woken::Abort) {
            return E_ABORT;
        }
        if (woken == Woken::Stream && !m_device.streamRunning) {
            // The stream has stopped. With 8000, eight seconds without a state or stream event end
            // the play as a success; any such event goes back to the top of the loop. With 0 only
            // an event already set prevents the end.
            const Woken again = Wait(true, true, static_cast<uint32_t>(streamTimeoutMs));
            if (again == Woken::Timeout) {
                return S_OK;
            }
            if (again == Woken::Abort) {
                return E_ABORT;
            }
        }
    }
}

// Running out the time is the normal result and is also a failure code, so callers compare with
// E_ABORT instead of testing FAILED.
HRESULT CAdvancedCmdThread::WaitForAbort(uint32_t milliseconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (uint32_t left = milliseconds; left > 0; left = LeftOf(until)) {
        if (Wait(false, false, left) == Woken::Abort) {
            return E_ABORT;
        }
    }
    return kWaitTimedOut;
}

void CAdvancedCmdThread::Command(int code) {
    m_device.avc->Post(kGroupTransport, static_cast<uint32_t>(code));
}

void CAdvancedCmdThread::Notify(uint32_t event, LPARAM data) {
    m_device.Notify(event, data);
}

// ---- CBatchCaptureThread

CBatchCaptureThread::~CBatchCaptureThread() {
    Stop(0);
}

void CBatchCaptureThread::WriterStopped(uint32_t value) {
    // Set before the stop command, so the value is there when the worker sees STOP and chooses the
    // item's closing event.
    m_stopFlag = static_cast<int>(value);
    Command(3);
}

// The way out for a batch that ends early. Event 22 is sent only with an error code, so Stop(0)
// ends the batch without it, and event 23 does not follow.
void CBatchCaptureThread::CleanUp() {
    m_device.WithCaptureGraph([](CCaptureFilterGraph& graph) { graph.StopWritingNow(); });
    Command(3);
    if (m_error != 0) {
        Notify(22, static_cast<LPARAM>(m_error.load()));
    }
    m_items.clear();
}

// E_ABORT and S_FALSE tell Run to end the batch, another failure to skip this item. `rewound`
// tells it that the tape stands stopped at its beginning and needs no backing up.
HRESULT CBatchCaptureThread::Position(const BatchItem& item, bool& rewound) {
    const bool hdv = m_device.kind == kKindHdv;
    rewound = false;
    Command(3);
    WaitForState(kStateStop, 0, 2000);
    Notify(27, 0);
    HRESULT hr = S_OK;
    if (!hdv) {
        // Writing starts before the search here, because Run calls startWriting after Position for
        // HDV units only.
        m_device.WithCaptureGraph([](CCaptureFilterGraph& graph) { graph.StartWritingEx(1); });
        hr = m_device.avc->Send(kGroupInternal, kMicroMvTrackSearch, item.start & 0x7FFFFFFF);
    } else if ((item.start & 0x80000000u) != 0 && (item.start & 0x7FFFFFFF) < 3000) {
        m_device.WithCaptureGraph([&](CCaptureFilterGraph& graph) { graph.SetTimeCodeRange(0xFFFFFFFF, item.end); });
        Command(6);
        hr = WaitForStopAfter(kStateRewind);
        if (FAILED(hr)) {
            return hr == E_ABORT ? E_ABORT : S_FALSE; // the batch ends
        }
        rewound = true;
    } else {
        hr = m_device.avc->Send(kGroupInternal, kTrackSearch, item.start & 0x7FFFFFFF);
    }
    Notify(28, 0);
    return hr;
}

void CBatchCaptureThread::Run() {
    if (m_items.empty()) {
        Notify(23, 0);
        return;
    }
    while (!m_items.empty()) {
        // A copy, because the list is erased or cleared while the item is in use.
        const BatchItem item = m_items.front();
        const bool special = item.start == kFromTapeStart || item.start == kFromHere;
        m_device.WithCaptureGraph([&](CCaptureFilterGraph& graph) {
            if (item.named) {
                graph.SetFileName(item.name, item.number);
            }
            const bool openEnd = item.end == kNoEnd || item.end == kNoEndOrStreamGone;
            // The special marks are no positions, so the graph gets 0xFFFFFFFF for them. A start
            // of 200 and an end of 600 pass unchanged.
            graph.SetTimeCodeRange(special ? 0xFFFFFFFF : item.start, openEnd ? 0xFFFFFFFF : item.end);
        });
        const auto startWriting = [&] {
            m_device.WithCaptureGraph([](CCaptureFilterGraph& graph) { graph.StartWritingNow(); });
            Command(1);
        };
        if (item.start == kFromTapeStart) {
            Command(6);
            if (FAILED(WaitForStopAfter(kStateRewind))) {
                CleanUp();
                return;
            }
            startWriting();
        } else if (item.start == kFromHere) {
            startWriting();
        } else {
            bool rewound = false;
            const HRESULT positioned = Position(item, rewound);
            // S_FALSE is a success code and has to be tested by name, before FAILED.
            if (positioned == E_ABORT || positioned == S_FALSE) {
                CleanUp();
                return;
            }
            if (FAILED(positioned)) {
                // A failed search costs only this item: after five seconds, unless aborted, event
                // 26 is sent and the next item has its turn.
                if (WaitForAbort(5000) == E_ABORT) {
                    CleanUp();
                    return;
                }
                Notify(26, static_cast<LPARAM>(0x20000000));
                m_items.erase(m_items.begin());
                continue;
            }
            if (m_device.kind == kKindHdv) {
                if (!rewound) {
                    // After a search the unit must reach pause. A short slowest reverse then moves
                    // the tape back, so that the start is still ahead when play begins. In the two
                    // waits after this one only an abort ends the batch.
                    if (FAILED(WaitForState(kStatePause, 0, 3000))) {
                        CleanUp();
                        return;
                    }
                    Command(11);
                    if (WaitForState(kStateSlowestReverse, 0, 3000) == E_ABORT) {
                        CleanUp();
                        return;
                    }
                    Command(2);
                    if (WaitForState(kStatePause, 0, 3000) == E_ABORT) {
                        CleanUp();
                        return;
                    }
                }
                startWriting();
            }
        }
        const auto noted = Clock::now();
        const HRESULT played = WaitForEndOfPlay(kStatePlay, item.end == kNoEndOrStreamGone ? 8000 : kNoStreamTimeout);
        if (FAILED(played)) {
            if (item.start == kFromTapeStart) {
                // Play from the tape's start is left running for at least eight seconds: a failure
                // after three seconds sleeps five more. The sleep cannot be interrupted, so Stop's
                // join waits for it too.
                std::this_thread::sleep_until(noted + std::chrono::milliseconds(8000));
            }
            CleanUp();
            return;
        }
        m_device.WithCaptureGraph([](CCaptureFilterGraph& graph) { graph.StopWritingNow(); });
        if (special) {
            Command(3);
        }
        if (m_stopFlag == 1) {
            Notify(26, static_cast<LPARAM>(0x20000007));
        } else {
            Notify(25, 0);
        }
        // Back to unset, so the next item does not inherit this one's reason.
        m_stopFlag = -1;
        m_items.erase(m_items.begin());
    }
    Notify(23, 0);
}

// ---- CThumbnailScanThread

CThumbnailScanThread::~CThumbnailScanThread() {
    Stop(0);
}

// Silent without an error code, as after Stop(0).
void CThumbnailScanThread::Failed() {
    if (m_error != 0) {
        Notify(20, static_cast<LPARAM>(m_error.load()));
    }
}

void CThumbnailScanThread::Run() {
    constexpr int kStateFastestForward = 10;
    const bool hdv = m_device.kind == kKindHdv;
    bool returnTo = false;
    uint32_t position = 0;
    if ((m_flags & 0x10) != 0 && hdv) {
        // Read before the rewind below moves the tape. Values 0 and 0xFFFFFFFF count as no
        // position to return to.
        m_device.avc->Send(kGroupInternal, kReadPosition);
        position = m_device.lastPosition;
        returnTo = position != 0 && position != 0xFFFFFFFFu;
    }
    if ((m_flags & 0x01) != 0) {
        Command(6);
        const HRESULT hr = WaitForStopAfter(kStateRewind);
        if (FAILED(hr)) {
            if (hr == E_ABORT) {
                Command(3);
            }
            Failed();
            return;
        }
    }
    m_device.PrepareScan();
    const auto noted = Clock::now();
    Command(8);
    // Flag 0x04 gives a time-out of 0, so the scan ends when the stream stops; without it only
    // STOP ends it.
    const HRESULT played = WaitForEndOfPlay(kStateFastestForward, (m_flags & 0x04) != 0 ? 0 : kNoStreamTimeout);
    if (FAILED(played)) {
        if (played == E_ABORT && (m_flags & 0x01) != 0) {
            std::this_thread::sleep_until(noted + std::chrono::milliseconds(8000));
        }
        Command(3);
        m_device.ScanProgress(true);
        Failed();
        return;
    }
    Command(3);
    if (FAILED(m_device.ScanProgress(true))) {
        Notify(20, static_cast<LPARAM>(0x20000000));
        return;
    }
    if ((m_flags & 0x10) != 0 && hdv) {
        // The saved position is used up to 0x7F0000, otherwise the first scanned start under the
        // same limit. If neither fits, the tape stays where the scan ended.
        uint32_t target = returnTo && position <= 0x7F0000 ? position : 0xFFFFFFFFu;
        if (target == 0xFFFFFFFFu) {
            const uint32_t first = m_device.FirstScanStart();
            target = first <= 0x7F0000 ? first : 0xFFFFFFFFu;
        }
        if (target != 0xFFFFFFFFu) {
            m_device.avc->Send(kGroupInternal, kTrackSearch, target);
            Command(13);
            Command(3);
        }
    }
    Notify(21, 0);
}

} // namespace Velmora::HdvCamPlug
