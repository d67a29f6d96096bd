// Window and thread timers: kept in the owning thread's queue, due on the clock GetTickCount reads.
#include "UiRuntime/Messages.h"

#include "ThreadQueue.h"
#include "WindowTree.h"

#include "os/Clock.h"

#include <algorithm>
#include <atomic>

namespace Velmora {

namespace {

// Ids of thread timers are the process's, so no two threads hand out one id.
std::atomic<UINT_PTR> g_nextThreadTimer{1};

UINT_PTR NewThreadTimerId(const Ui::ThreadQueue& queue) {
    for (;;) {
        UINT_PTR id = g_nextThreadTimer.fetch_add(1);
        if (id == 0) {
            continue;
        }
        bool taken = std::any_of(queue.timers.begin(), queue.timers.end(),
                                 [&](const Ui::Timer& timer) { return timer.window == 0 && timer.id == id; });
        if (!taken) {
            return id;
        }
    }
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure) {
    std::shared_ptr<Ui::ThreadQueue> queue;
    if (window) {
        std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::OwnThread);
        if (!found) {
            return 0;
        }
        queue = found->queue;
    } else {
        queue = Ui::CurrentQueue();
    }
    UINT elapse = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::lock_guard<std::mutex> guard(queue->lock);
    auto found = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Ui::Timer& timer) {
        return timer.window == window.Value() && timer.id == id && (window || id != 0);
    });
    if (found == queue->timers.end()) {
        Ui::Timer timer;
        timer.window = window.Value();
        // A thread timer whose id names none of this thread's gets a new id, as Win32 does.
        timer.id = window ? id : NewThreadTimerId(*queue);
        queue->timers.push_back(timer);
        found = queue->timers.end() - 1;
    }
    found->elapse = elapse;
    found->procedure = procedure;
    found->due = Os::MonotonicMilliseconds() + elapse;
    found->announced = false;
    queue->wake.Set(); // a waiting pump looks at its time-out again
    return window ? (found->id != 0 ? found->id : 1) : found->id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    std::shared_ptr<Ui::ThreadQueue> queue;
    if (window) {
        std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::OwnThread);
        if (!found) {
            return FALSE;
        }
        queue = found->queue;
    } else {
        queue = Ui::CurrentQueue();
    }
    std::lock_guard<std::mutex> guard(queue->lock);
    size_t removed = std::erase_if(queue->timers, [&](const Ui::Timer& timer) {
        return timer.window == window.Value() && timer.id == id;
    });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

} // namespace Velmora
