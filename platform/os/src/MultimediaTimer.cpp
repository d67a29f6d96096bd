// The multimedia timer: one timer thread, started when an event is set and ended when none is left.
#include "os/MultimediaTimer.h"

#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/Win32Handles.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

constexpr UINT kMaxDelayMs = 1000000;
// While a clock source is installed the thread looks at it this often (it cannot sleep until a time
// of a clock that moves only when its owner moves it).
constexpr uint64_t kClockSourceSliceMs = 2;

struct TimerEvent {
    UINT id = 0;
    uint64_t due = 0;
    UINT delay = 0;
    UINT flags = 0;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
};

struct TimerService {
    std::mutex lock;
    std::condition_variable changed;
    std::condition_variable callbackEnded;
    std::vector<TimerEvent> events;
    UINT nextId = 1;
    bool threadRunning = false;
    std::thread::id thread;
    UINT firing = 0; // the id whose callback runs now
};

TimerService& Service() {
    static TimerService* service = new TimerService; // its thread may outlive the statics
    return *service;
}

void Fire(const TimerEvent& event) {
    if (event.flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) {
        HANDLE handle = reinterpret_cast<HANDLE>(event.callback);
        SetEvent(handle);
        if (event.flags & TIME_CALLBACK_EVENT_PULSE) {
            ResetEvent(handle);
        }
        return;
    }
    try {
        event.callback(event.id, 0, event.user, 0, 0);
    } catch (...) {
        Os::WriteDebugOutput(u"timeSetEvent: a timer callback threw; the exception was dropped");
    }
}

void RunTimers() {
    TimerService& service = Service();
    std::unique_lock<std::mutex> guard(service.lock);
    for (;;) {
        if (service.events.empty()) {
            service.threadRunning = false;
            return;
        }
        uint64_t now = Os::MonotonicMilliseconds();
        auto next = std::min_element(service.events.begin(), service.events.end(),
                                     [](const TimerEvent& a, const TimerEvent& b) { return a.due < b.due; });
        if (next->due > now) {
            uint64_t wait = next->due - now;
            if (Os::IsClockSourceInstalled()) {
                wait = std::min(wait, kClockSourceSliceMs);
            }
            service.changed.wait_for(guard, std::chrono::milliseconds(wait));
            continue;
        }
        TimerEvent event = *next;
        if (event.flags & TIME_PERIODIC) {
            // Keep the rhythm; a timer late by a whole period or more fires once and starts again.
            next->due += next->delay;
            if (next->due <= now) {
                next->due = now + next->delay;
            }
        } else {
            service.events.erase(next);
        }
        service.firing = event.id;
        guard.unlock();
        Fire(event);
        guard.lock();
        service.firing = 0;
        service.callbackEnded.notify_all();
    }
}

} // namespace

DWORD timeGetTime() {
    return Os::GetTickCount();
}

MMRESULT timeBeginPeriod(UINT periodMs) {
    return periodMs >= 1 && periodMs <= kMaxDelayMs ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT periodMs) {
    return timeBeginPeriod(periodMs);
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) {
        return MMSYSERR_INVALPARAM;
    }
    caps->wPeriodMin = 1;
    caps->wPeriodMax = kMaxDelayMs;
    return TIMERR_NOERROR;
}

MMRESULT timeSetEvent(UINT delayMs, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (delayMs < 1 || delayMs > kMaxDelayMs || !callback) {
        return 0;
    }
    TimerService& service = Service();
    std::lock_guard<std::mutex> guard(service.lock);
    TimerEvent event;
    event.id = service.nextId;
    service.nextId = service.nextId == 0xFFFFFFFF ? 1 : service.nextId + 1;
    event.due = Os::MonotonicMilliseconds() + delayMs;
    event.delay = delayMs;
    event.flags = flags;
    event.callback = callback;
    event.user = user;
    service.events.push_back(event);
    if (!service.threadRunning) {
        service.threadRunning = true;
        std::thread worker(RunTimers);
        service.thread = worker.get_id();
        worker.detach(); // it ends by itself when no event is left
    }
    service.changed.notify_all();
    return event.id;
}

MMRESULT timeKillEvent(UINT timerId) {
    TimerService& service = Service();
    std::unique_lock<std::mutex> guard(service.lock);
    auto found = std::find_if(service.events.begin(), service.events.end(),
                              [&](const TimerEvent& event) { return event.id == timerId; });
    bool pending = found != service.events.end();
    if (!pending && service.firing != timerId) {
        return MMSYSERR_INVALPARAM;
    }
    // A one-shot event that fired is gone; while its callback still runs, the kill waits for it all
    // the same, so no callback runs once it returns.
    UINT flags = pending ? found->flags : TIME_KILL_SYNCHRONOUS;
    if (pending) {
        service.events.erase(found);
    }
    service.changed.notify_all();
    if ((flags & TIME_KILL_SYNCHRONOUS) && std::this_thread::get_id() != service.thread) {
        service.callbackEnded.wait(guard, [&] { return service.firing != timerId; });
    }
    return pending ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

} // namespace Velmora
