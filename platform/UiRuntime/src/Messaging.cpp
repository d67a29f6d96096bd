// Posting, sending, the pump in Win32's order, dispatching, queue states and message waits.
#include "UiRuntime/Messages.h"

#include "InputQueue.h"
#include "Payloads.h"
#include "ProcessLink.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Hooks.h"

#include "os/Clock.h"

#include <algorithm>
#include <chrono>

namespace Velmora {

namespace Ui {

namespace {

// Both posting paths refuse a further message at this length with ERROR_NOT_ENOUGH_QUOTA. Sends,
// timers and the quit flag are kept apart from this list and do not count towards it.
constexpr size_t kMaxPosted = 10000;
// While a clock source is installed a wait for a timer looks at the clock this often (wall time): the
// source moves only when its owner moves it.
constexpr uint64_t kClockSourceSliceMs = 2;

using SteadyClock = std::chrono::steady_clock;

// Stamps the `time` of messages made here.
DWORD Tick() {
    return Os::GetTickCount();
}

// Milliseconds left until `deadline` (INFINITE for none).
DWORD Remaining(bool forever, SteadyClock::time_point deadline) {
    // INFINITE must come back unchanged, because TimerBound and the wait calls treat it as a value
    // of its own; `deadline` means nothing in that case.
    if (forever) {
        return INFINITE;
    }
    // The cast cuts off fractions, so 1.5 ms left reads as 1 and 0.4 ms left reads as 0, which
    // callers take as expired. The upper cap keeps a long finite wait from ever equalling
    // INFINITE.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, 0x7FFFFFFF));
}

// How long a wait may sleep before a timer of the queue falls due.
DWORD TimerBound(DWORD wait, uint64_t nextDue) {
    // UINT64_MAX is the mark for "no timer to wait for", as set by HasInput when timers are
    // outside the mask.
    if (nextDue == UINT64_MAX) {
        return wait;
    }
    uint64_t now = Os::MonotonicMilliseconds();
    // A timer already overdue gives 0, so the wait becomes a mere poll instead of an underflowing
    // difference.
    uint64_t until = nextDue > now ? nextDue - now : 0;
    if (Os::IsClockSourceInstalled()) {
        until = std::min(until, kClockSourceSliceMs);
    }
    // With 500 ms to wait and a timer due in 120 ms the sleep is 120 ms, or 2 ms under a clock
    // source. An endless wait is capped below INFINITE, so a far timer still ends the sleep and
    // the caller looks again.
    return wait == INFINITE ? static_cast<DWORD>(std::min<uint64_t>(until, 0x7FFFFFFF))
                            : static_cast<DWORD>(std::min<uint64_t>(until, wait));
}

// The queue input of `mask` that a wait reports: new input, or any with `available`. A pending send
// always counts: it must be handled whoever looked at the queue last.
bool HasInput(ThreadQueue& queue, UINT mask, bool available, uint64_t& nextDue) {
    // Runs before the queue lock is taken, as in Retrieve; keep it outside the guarded part.
    LookAtSystem();
    std::lock_guard<std::mutex> guard(queue.lock);
    UINT bits = queue.CurrentBits(Os::MonotonicMilliseconds());
    // `changed` is cleared by Retrieve and by GetQueueStatus. A message that was peeked at and
    // left in the queue therefore has its bit in `bits` but not in `changed`, and does not end a
    // wait unless `available` is set.
    UINT relevant = available ? bits : ((bits & queue.changed) | (bits & QS_SENDMESSAGE));
    nextDue = (mask & QS_TIMER) ? queue.NextTimerDue() : UINT64_MAX;
    return (relevant & mask) != 0;
}

// A driver of the UI thread's loops is asked again at least this often (wall time) while a loop waits.
constexpr DWORD kDriverSliceMs = 50;

// Waits until the queue has input of `mask`; false when the time-out ended first. An idle loop lets
// the thread's driver act first.
bool WaitForInput(ThreadQueue& queue, UINT mask, DWORD timeoutMs, bool available) {
    bool forever = timeoutMs == INFINITE;
    // Fixed once before the loop, so wake-ups that bring nothing useful do not lengthen the
    // time-out. For an endless wait the value is a placeholder that Remaining ignores.
    SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    // A time-out of 0 is a plain poll and must not hand control to the driver.
    bool driven = HasDriver() && timeoutMs != 0;
    bool again = false;
    for (;;) {
        uint64_t nextDue = UINT64_MAX;
        if (HasInput(queue, mask, available, nextDue)) {
            return true;
        }
        if (driven) {
            // A true answer sends the loop back to the queue at once, since the driver may have
            // produced input. `again` tells the driver whether this is a repeated question within
            // the same idle stretch; it falls back to false as soon as the driver has acted.
            if (DriveIdle(again)) {
                again = false;
                continue;
            }
            again = true;
        }
        // Checked after the look at the queue, so even a time-out of 0 gets one real look before
        // false is returned.
        DWORD left = Remaining(forever, deadline);
        if (left == 0) {
            return false;
        }
        // The shortest of all bounds wins: 300 ms left, a timer in 120 ms and a driver give a
        // sleep of at most 50 ms. Why the sleep ended does not matter, because the loop checks
        // everything again.
        DWORD wait = std::min(TimerBound(left, nextDue), SystemWaitBound());
        queue.wake.Wait(driven ? std::min(wait, kDriverSliceMs) : wait);
    }
}

using Filter = MessageFilter;

// Collects the handle of the window and of all its descendants, parents first. The caller must
// hold the tree lock, as the recursion reads the child lists directly.
void AddFamily(const Window& window, std::vector<uint32_t>& family) {
    family.push_back(window.handle);
    for (const auto& child : window.children) {
        AddFamily(*child, family);
    }
}

// False (and ERROR_INVALID_WINDOW_HANDLE) for a filter window that is not the calling thread's.
bool MakeFilter(HWND window, UINT first, UINT last, Filter& filter) {
    filter.first = first;
    filter.last = last;
    if (!window) {
        return true;
    }
    // From here on the filter is tied to particular windows or to thread messages; without a
    // window it keeps its default and accepts either.
    filter.any = false;
    // HWND -1 is Win32's way to ask for messages that belong to no window, such as those
    // PostThreadMessageW queues.
    if (window == HWND(0xFFFFFFFFu)) {
        filter.threadOnly = true;
        return true;
    }
    std::shared_ptr<Window> found = FindLiveWindow(window.Value());
    if (!found || !IsOwnThread(*found)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    std::lock_guard<std::mutex> guard(Windows().lock);
    // The family is a snapshot. GetMessageW builds its filter once before its loop, so a child
    // created while it waits is not covered by that call.
    AddFamily(*found, filter.family);
    return true;
}

// Hands out the oldest posted message that matches and leaves those it skipped in their order. The
// caller holds the queue lock.
bool TakeFrom(std::deque<PostedMessage>& list, ThreadQueue& queue, const Filter& filter, bool remove,
              MSG& out) {
    for (auto at = list.begin(); at != list.end(); ++at) {
        if (!filter.Matches(at->msg.hwnd, at->msg.message)) {
            continue;
        }
        out = at->msg;
        if (remove) {
            // The payload's token leaves the list together with its message, so it is parked in
            // `undispatched`, where DispatchMessageW looks for it. A peek without removal leaves
            // both in place.
            if (at->payload) {
                queue.undispatched.push_back(at->payload);
            }
            list.erase(at);
        }
        return true;
    }
    return false;
}

// Searches depth first, testing a window before its children, under the tree lock held by
// FindPaint. `paintQueued` is only read: taking WM_PAINT does not use it up, so the same window is
// found again until the flag is cleared elsewhere, even with PM_REMOVE.
bool FindPaintIn(const Window& window, const ThreadQueue& queue, const Filter& filter, MSG& out) {
    if (window.paintQueued && window.queue.get() == &queue && filter.Matches(HandleOf(window), WM_PAINT)) {
        out = MSG{HandleOf(window), WM_PAINT, 0, 0, Tick(), CursorPosition()};
        return true;
    }
    for (const auto& child : window.children) {
        if (FindPaintIn(*child, queue, filter, out)) {
            return true;
        }
    }
    return false;
}

// The first window of the thread in tree order (parents before children) that waits for WM_PAINT.
bool FindPaint(const ThreadQueue& queue, const Filter& filter, MSG& out) {
    WindowSystem& system = Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    return FindPaintIn(*system.desktop, queue, filter, out) ||
           FindPaintIn(*system.messageRoot, queue, filter, out);
}

// Takes the first due timer in list order, not the one that is longest overdue. The timer's
// procedure travels in lParam, where DispatchMessageW compares it with the timer list before
// calling it.
bool TakeTimer(ThreadQueue& queue, const Filter& filter, bool remove, MSG& out) {
    std::lock_guard<std::mutex> guard(queue.lock);
    uint64_t now = Os::MonotonicMilliseconds();
    for (Timer& timer : queue.timers) {
        if (timer.due > now || !filter.Matches(HWND(timer.window), WM_TIMER)) {
            continue;
        }
        out = MSG{HWND(timer.window), WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure), Tick(),
                  CursorPosition()};
        if (remove) {
            // Counted from now, not from the missed due time, so late timers do not pile up: with
            // a period of 100, due at 1000 and taken at 1350, the next one is due at 1450 and a
            // single message stands for the missed periods.
            timer.due = now + timer.elapse;
            timer.announced = false;
        }
        return true;
    }
    return false;
}

// One look at the queue in Win32's order; sends are handled first, inside the call.
bool Retrieve(ThreadQueue& queue, const Filter& filter, UINT flags, MSG& out) {
    LookAtSystem();
    // Runs window procedures, so no lock may be held here. This happens whatever the filter says,
    // and even for a peek that finds nothing.
    ServeSends(queue);
    bool remove = (flags & PM_REMOVE) != 0;
    // Callers may put QS_ bits in the upper half of the PM_ flags to restrict the search: QS_PAINT
    // shifted left by 16 looks for paint messages alone. An empty upper half means every kind.
    UINT kinds = flags >> 16;
    if (kinds == 0) {
        kinds = QS_ALLINPUT | QS_ALLPOSTMESSAGE;
    }
    CheckHover(queue);
    if (remove && !queue.undispatched.empty()) {
        // Payloads taken earlier and never dispatched: the queue moved past them.
        DropPayloads(std::exchange(queue.undispatched, {}));
    }
    {
        // This lock must be released before FindPaint takes the tree lock. PostToWindow takes the
        // tree lock first and the queue lock second, and the opposite order here could deadlock
        // with it.
        std::lock_guard<std::mutex> guard(queue.lock);
        // Everything that has arrived counts as seen from now on, even when the filter turns it
        // down. Without this GetMessageW would spin on a message its filter rejects instead of
        // sleeping.
        queue.changed = 0;
        if (kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) {
            if (TakeFrom(queue.posted, queue, filter, remove, out)) {
                return true;
            }
            // WM_QUIT is made from a flag once no posted message matches, so messages posted
            // before or after PostQuitMessage still come out ahead of it. The message range alone
            // is tested; a window filter does not hide it.
            if (queue.quit && filter.InRange(WM_QUIT)) {
                out = MSG{HWND(), WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, Tick(), CursorPosition()};
                // A peek without removal keeps the flag, and the next look reports WM_QUIT again.
                queue.quit = !remove;
                return true;
            }
        }
    }
    if ((kinds & QS_INPUT) && TakeInput(queue, filter, remove, out)) {
        return true;
    }
    // The count spares a walk through the whole window tree when no window of this queue waits for
    // painting.
    if ((kinds & QS_PAINT) && queue.paintCount > 0 && FindPaint(queue, filter, out)) {
        return true;
    }
    // Timers come last, so a steady flow of posted messages, input or painting delays them.
    return (kinds & QS_TIMER) && TakeTimer(queue, filter, remove, out);
}

// Stores the answer to a send and wakes whoever waits for it. The first answer wins: after
// ReplyMessage the procedure's own return value finds the state Done and is dropped. State, result
// and sender are guarded by the receiver's lock, which Send also takes on the sender's side.
void Complete(ThreadQueue& receiver, SentMessage& sent, LRESULT result) {
    std::shared_ptr<ThreadQueue> sender;
    {
        std::lock_guard<std::mutex> guard(receiver.lock);
        if (sent.state == SentMessage::State::Done) {
            return;
        }
        sent.result = result;
        sent.state = SentMessage::State::Done;
        sender = sent.sender;
    }
    // Null for a notification and for a sender that gave up. The copied pointer keeps the sender's
    // queue alive while it is woken outside the lock.
    if (sender) {
        sender->wake.Set();
    }
}

// A sent message: the thread's WH_CALLWNDPROC hooks see it first, then the window's procedure.
LRESULT CallSentProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam, bool fromThisThread) {
    // The record lives on this stack frame, so a hook may use it only during its call. What the
    // hooks return is ignored and the procedure runs regardless.
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT record{lParam, wParam, message, HandleOf(window)};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, fromThisThread ? 1 : 0, reinterpret_cast<LPARAM>(&record));
    }
    return CallProcedure(window, message, wParam, lParam);
}

// Handles one sent message; the sender gets its answer even when the procedure throws.
class Serving {
public:
    // `serving` is a stack: a procedure that pumps or sends can have further sends served inside
    // it, and the last entry is the innermost one, which InSendMessage and ReplyMessage refer to.
    Serving(ThreadQueue& queue, std::shared_ptr<SentMessage> sent) : m_queue(queue), m_sent(std::move(sent)) {
        m_queue.serving.push_back(m_sent);
    }
    ~Serving() {
        // Popped before the sender is released, so this thread no longer reports being inside a
        // send once the answer is out.
        m_queue.serving.pop_back();
        Complete(m_queue, *m_sent, m_result);
    }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
    void Run() {
        // The window may have been destroyed since the message was queued, so it is looked up
        // again by handle. If it is gone or belongs to another queue, nothing runs and the sender
        // receives 0.
        std::shared_ptr<Window> window = FindLiveWindow(m_sent->window);
        if (window && window->queue.get() == &m_queue && m_sent->task) {
            m_result = m_sent->task();
        } else if (window && window->queue.get() == &m_queue) {
            m_result = CallSentProcedure(*window, m_sent->message, m_sent->wParam, m_sent->lParam, false);
        }
    }

private:
    ThreadQueue& m_queue;
    std::shared_ptr<SentMessage> m_sent;
    // Stays 0 when the procedure throws, and the destructor then sends this as the answer.
    LRESULT m_result = 0;
};

// Sends to a window: a call on its own thread, else a wait for its thread. `notify` waits for
// nothing. False with the error set.
bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs, bool notify,
          LRESULT& result, std::function<LRESULT()> task = {}) {
    result = 0;
    // A task is a function in this process and cannot be carried to a remote window, so it takes
    // the local path, where the lookup decides.
    if (IsRemoteWindow(hwnd) && !task) {
        return Remote::Send(hwnd, message, wParam, lParam, flags, timeoutMs, result);
    }
    std::shared_ptr<Window> window = LookUpWindow(hwnd, Access::AnyThread);
    if (!window) {
        return false;
    }
    if (window->root || !window->queue) {
        return true; // the roots answer nothing
    }
    // A window of the calling thread is called directly, also for `notify`. Neither the time-out
    // nor SMTO_BLOCK has a meaning on this path.
    if (IsOwnThread(*window)) {
        result = task ? task() : CallSentProcedure(*window, message, wParam, lParam, true);
        return true;
    }
    ThreadQueue& target = *window->queue;
    // Shared by the target's queue, the Serving object and this frame, so the record outlives a
    // sender that times out while the receiver is still working on it.
    auto sent = std::make_shared<SentMessage>();
    sent->window = hwnd.Value();
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->task = std::move(task);
    std::shared_ptr<ThreadQueue> self = CurrentQueue();
    // A null sender is what makes a notification: Complete wakes nobody and InSendMessageEx
    // reports ISMEX_NOTIFY.
    sent->sender = notify ? nullptr : self;
    {
        std::lock_guard<std::mutex> guard(target.lock);
        // Tested under the same lock as the insertion, so nothing is added to a queue already
        // marked closed, where the sender would wait for an answer that cannot come.
        if (target.closed) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target.sends.push_back(sent);
        target.Notify(QS_SENDMESSAGE);
    }
    if (notify) {
        return true;
    }
    bool forever = timeoutMs == INFINITE;
    SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(target.lock);
            if (sent->state == SentMessage::State::Done) {
                result = sent->result;
                return true;
            }
        }
        // Two threads that send to each other would wait forever if neither handled what comes in.
        // SMTO_BLOCK gives up this service for the duration of the wait.
        if (!(flags & SMTO_BLOCK)) {
            ServeSends(*self);
        }
        DWORD left = Remaining(forever, deadline);
        if (left == 0) {
            std::lock_guard<std::mutex> guard(target.lock);
            // The answer may have arrived between the check above and the end of the time-out; it
            // is taken instead of reporting a failure.
            if (sent->state == SentMessage::State::Done) {
                result = sent->result;
                return true;
            }
            // Not started: withdrawn, so no handler reads what the sender handed over after it
            // returned. Started: its answer goes nowhere.
            std::erase(target.sends, sent);
            // Complete then finds no sender to wake when the running handler ends, and the result
            // is left in the shared record.
            sent->sender = nullptr;
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        // Complete sets this event. Any other cause of a wake-up leads back to the state check at
        // the top of the loop.
        self->wake.Wait(left);
    }
}

// WH_GETMESSAGE sees (and may change) each message a pump hands out.
void HandOut(MSG& message, UINT removal) {
    // The hooks get the caller's own MSG, so GetMessageW tests for WM_QUIT and records the last
    // message after their changes.
    if (HasHooks(WH_GETMESSAGE)) {
        CallHooks(WH_GETMESSAGE, HC_ACTION, removal, reinterpret_cast<LPARAM>(&message));
    }
}

// Works on a copy of the handles with the tree lock released, because `each` may run window
// procedures that create or destroy windows, and PostToWindow takes the same lock. A window
// destroyed in the meantime is simply a handle that no longer resolves.
template <typename Each> void ForEachTopLevel(Each each) {
    std::vector<HWND> windows;
    {
        WindowSystem& system = Windows();
        std::lock_guard<std::mutex> guard(system.lock);
        for (const auto& child : system.desktop->children) {
            windows.push_back(HandleOf(*child));
        }
    }
    for (HWND window : windows) {
        each(window);
    }
}

} // namespace

// Calls the procedure without hooks, which is the path of dispatched messages; a window without
// one answers 0. No lock is held here, since the procedure may call back into the message
// functions.
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = window.procedure;
    return procedure ? procedure(HandleOf(window), message, wParam, lParam) : 0;
}

// Runs `task` through the send path: directly on the window's own thread, otherwise when that
// thread next serves its sends. A time-out withdraws a task that has not started, but one already
// running goes on after this returns false, so with a finite time-out its captures must outlive
// the call.
bool RunOnThreadOf(HWND window, std::function<LRESULT()> task, DWORD timeoutMs, LRESULT& result) {
    return Send(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, false, result, std::move(task));
}

// Handles waiting sends oldest first until none is left, including those that arrive meanwhile.
// Must be called on the queue's own thread and without its lock.
void ServeSends(ThreadQueue& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            if (queue.sends.empty()) {
                return;
            }
            // Taken off the list under the lock, so a sender that times out either still finds its
            // message and withdraws it or knows it has started. The lock is released before the
            // procedure runs.
            sent = queue.sends.front();
            queue.sends.pop_front();
            sent->state = SentMessage::State::Running;
        }
        Serving serving(queue, std::move(sent));
        serving.Run();
    }
}

// Queues a message for the window's thread. `payload` is a token or 0; on failure it still belongs
// to the caller, who must drop it.
bool PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint64_t payload) {
    if (IsRemoteWindow(hwnd)) {
        if (payload) {
            SetLastError(ERROR_ACCESS_DENIED); // a payload lives in this process only
            return false;
        }
        return Remote::Post(hwnd, message, wParam, lParam) != 0;
    }
    WindowSystem& system = Windows();
    // Under the tree lock: a window being destroyed either refuses the post or drops it with its
    // other messages.
    std::lock_guard<std::mutex> tree(system.lock);
    std::shared_ptr<Window> window = FindLiveWindow(hwnd.Value());
    if (!window || window->root || !window->queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    ThreadQueue& queue = *window->queue;
    // Tree lock first, queue lock second: code that needs both must keep this order.
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.closed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (queue.posted.size() >= kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    // The token is stored beside the message as well as in lParam, so the queue knows which
    // messages own something without interpreting lParam.
    queue.posted.push_back(
        PostedMessage{MSG{hwnd, message, wParam, lParam, Tick(), CursorPosition()}, payload});
    queue.Notify(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return true;
}

} // namespace Ui

using Ui::ThreadQueue;

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) {
        // Without a window the message goes to the caller's own queue as a thread message.
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    }
    if (window == HWND_BROADCAST) {
        // Each window is tried on its own, and a refusal by one queue neither stops the round nor
        // changes the result.
        Ui::ForEachTopLevel([&](HWND each) { Ui::PostToWindow(each, message, wParam, lParam, 0); });
        return TRUE;
    }
    return Ui::PostToWindow(window, message, wParam, lParam, 0) ? TRUE : FALSE;
}

BOOL PostMessageOwned(HWND window, UINT message, WPARAM wParam, std::unique_ptr<UiPayload> payload) {
    if (!payload) {
        return PostMessageW(window, message, wParam, 0);
    }
    // The queue is needed before posting because AddPayload records the thread the payload is
    // meant for.
    std::shared_ptr<Ui::Window> found = Ui::LookUpWindow(window, Ui::Access::AnyThread);
    if (!found || !found->queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE; // the payload goes with this frame
    }
    // Ownership passes to the payload table here and the message carries just the token. From now
    // on every failure has to drop that token, or the payload would stay in the table.
    uint64_t token = Ui::AddPayload(std::move(payload), found->queue->threadId);
    if (!Ui::PostToWindow(window, message, wParam, static_cast<LPARAM>(token), token)) {
        // Saved because freeing the payload may run code that overwrites the last error the caller
        // should see.
        DWORD error = GetLastError();
        Ui::DropPayloads({token});
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// Queues a message with a null window. DispatchMessageW ignores such messages, so the receiving
// loop has to handle them itself before dispatching.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> queue =
        threadId == GetCurrentThreadId() ? Ui::CurrentQueue() : Ui::FindQueue(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(queue->lock);
    // The shared pointer keeps the queue object alive, but its thread may have ended since the
    // lookup.
    if (queue->closed) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (queue->posted.size() >= Ui::kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    queue->posted.push_back(
        Ui::PostedMessage{MSG{HWND(), message, wParam, lParam, Ui::Tick(), Ui::CursorPosition()}, 0});
    queue->Notify(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (window == HWND_BROADCAST) {
        Ui::ForEachTopLevel(
            [&](HWND each) { Ui::Send(each, message, wParam, lParam, 0, INFINITE, false, result); });
        return 0;
    }
    // A failed send and a procedure that answered 0 look the same to the caller; the last error is
    // the only hint.
    Ui::Send(window, message, wParam, lParam, 0, INFINITE, false, result);
    return result;
}

LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result) {
    LRESULT answer = 0;
    DWORD timeout = timeoutMs;
    if (window == HWND_BROADCAST) {
        // The time-out applies to each window separately: three unresponsive windows at 5000 ms
        // can hold the caller for about 15 seconds.
        Ui::ForEachTopLevel(
            [&](HWND each) { Ui::Send(each, message, wParam, lParam, flags, timeout, false, answer); });
        if (result) {
            *result = 0;
        }
        return TRUE;
    }
    // A return of 0 means that no answer came; an answer of 0 shows up as TRUE with 0 in
    // `*result`.
    if (!Ui::Send(window, message, wParam, lParam, flags, timeout, false, answer)) {
        if (result) {
            *result = 0;
        }
        return 0;
    }
    if (result) {
        *result = static_cast<DWORD_PTR>(answer);
    }
    return TRUE;
}

// Queues the message for another thread and returns without waiting, while a window of the calling
// thread is still called before this returns.
BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT ignored = 0;
    if (window == HWND_BROADCAST) {
        Ui::ForEachTopLevel(
            [&](HWND each) { Ui::Send(each, message, wParam, lParam, 0, INFINITE, true, ignored); });
        return TRUE;
    }
    return Ui::Send(window, message, wParam, lParam, 0, INFINITE, true, ignored) ? TRUE : FALSE;
}

BOOL InSendMessage() {
    // `serving` is changed and read by its own thread alone, so no lock is needed for it.
    return Ui::CurrentQueue()->serving.empty() ? FALSE : TRUE;
}

DWORD InSendMessageEx(void*) {
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    if (queue->serving.empty()) {
        return ISMEX_NOSEND;
    }
    const Ui::SentMessage& sent = *queue->serving.back();
    // `sender` can be cleared by a sending thread that times out, which is why the lock is held
    // although `serving` itself belongs to this thread.
    std::lock_guard<std::mutex> guard(queue->lock);
    DWORD answer = sent.sender ? ISMEX_SEND : ISMEX_NOTIFY;
    return sent.replied ? (answer | ISMEX_REPLIED) : answer;
}

// Releases the sender early while the procedure carries on. The value the procedure returns later
// is discarded by Complete, and so is the value of a second reply.
BOOL ReplyMessage(LRESULT result) {
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    if (queue->serving.empty()) {
        return FALSE;
    }
    Ui::SentMessage& sent = *queue->serving.back();
    Ui::Complete(*queue, sent, result);
    std::lock_guard<std::mutex> guard(queue->lock);
    sent.replied = true;
    return TRUE;
}

BOOL GetMessageW(MSG* message, HWND filter, UINT first, UINT last) {
    Ui::Filter lookFor;
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 is not FALSE, so a loop that tests the result for non-zero alone would go on after an
        // error; callers should test for a value above 0.
        return -1;
    }
    if (!Ui::MakeFilter(filter, first, last, lookFor)) {
        return -1;
    }
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    for (;;) {
        if (Ui::Retrieve(*queue, lookFor, PM_REMOVE, *message)) {
            Ui::HandOut(*message, PM_REMOVE);
            // Source for GetMessageTime and GetMessagePos, stored after the hooks ran.
            queue->last = *message;
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        // Any new input ends the wait, even input the filter rejects; Retrieve then marks it as
        // seen and the loop goes back to sleep.
        Ui::WaitForInput(*queue, QS_ALLINPUT, INFINITE, false);
    }
}

BOOL PeekMessageW(MSG* message, HWND filter, UINT first, UINT last, UINT flags) {
    Ui::Filter lookFor;
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Ui::MakeFilter(filter, first, last, lookFor)) {
        return FALSE;
    }
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    if (!Ui::Retrieve(*queue, lookFor, flags, *message)) {
        return FALSE;
    }
    Ui::HandOut(*message, flags & PM_REMOVE);
    // A message that was merely looked at does not count as the last one retrieved.
    if (flags & PM_REMOVE) {
        queue->last = *message;
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (!message) {
        return 0;
    }
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    // A payload the queue handed out with this message is freed when its dispatch ends, unless its
    // handler took it.
    uint64_t token = 0;
    // The token is recognised by the message's lParam, so a pump must pass that on unchanged. If
    // it was altered, the payload stays in `undispatched` and is freed at the next removal.
    auto held = std::find(queue->undispatched.begin(), queue->undispatched.end(),
                          static_cast<uint64_t>(message->lParam));
    if (held != queue->undispatched.end()) {
        token = *held;
        queue->undispatched.erase(held);
        // Moved to a second list so that a nested message loop in the handler, which clears
        // `undispatched`, cannot free the payload still in use.
        queue->dispatching.push_back(token);
    }
    // A destructor does the work so that the payload is released on every return below and also
    // when the procedure throws.
    struct Finish {
        ThreadQueue& queue;
        uint64_t token;
        ~Finish() {
            if (token) {
                std::erase(queue.dispatching, token);
                Ui::DropPayloads({token});
            }
        }
    } finish{*queue, token};

    if (message->message == WM_TIMER && message->lParam != 0) {
        // Only a procedure of a timer of this thread is called, never any address a message carries.
        TIMERPROC procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        bool known = false;
        {
            std::lock_guard<std::mutex> guard(queue->lock);
            // A WM_TIMER message can still be in the caller's hands after its timer was removed.
            // Window, id and procedure must all match a live timer, otherwise the message is
            // dropped without reaching the window.
            known = std::any_of(queue->timers.begin(), queue->timers.end(), [&](const Ui::Timer& timer) {
                return timer.window == message->hwnd.Value() && timer.id == message->wParam &&
                       timer.procedure == procedure;
            });
        }
        // Called after the lock is released, because a timer procedure may well set or remove
        // timers itself.
        if (known) {
            procedure(message->hwnd, WM_TIMER, message->wParam, Ui::Tick());
        }
        return 0;
    }
    if (!message->hwnd) {
        return 0;
    }
    // The window may have been destroyed between retrieval and dispatch, for instance by a send
    // served in the meantime.
    std::shared_ptr<Ui::Window> window = Ui::FindLiveWindow(message->hwnd.Value());
    if (!window || !Ui::IsOwnThread(*window)) {
        SetLastError(window ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Not CallSentProcedure: WH_CALLWNDPROC hooks see sent messages, not dispatched ones.
    return Ui::CallProcedure(*window, message->message, message->wParam, message->lParam);
}

BOOL WaitMessage() {
    // Waits for new input. A message left behind by a peek without removal does not end this wait,
    // so empty the queue before calling.
    Ui::WaitForInput(*Ui::CurrentQueue(), QS_ALLINPUT, INFINITE, false);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    std::lock_guard<std::mutex> guard(queue->lock);
    // Sets a flag instead of posting, so it works with a full queue, and a second call before
    // retrieval merely replaces the exit code.
    queue->quit = true;
    queue->quitCode = exitCode;
    queue->Notify(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

DWORD GetQueueStatus(UINT flags) {
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    std::lock_guard<std::mutex> guard(queue->lock);
    UINT bits = queue->CurrentBits(Os::MonotonicMilliseconds()) & flags;
    UINT added = bits & queue->changed;
    // Asking also marks the requested kinds as seen. With one posted message waiting, the first
    // call for QS_POSTMESSAGE (0x0008) gives 0x00080008 and the second gives 0x00080000: still
    // present, no longer new. A following wait for new input ignores it too.
    queue->changed &= ~flags;
    return static_cast<DWORD>(MAKELONG(added, bits));
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask,
                                  DWORD flags) {
    // Waiting for all handles together is not supported and is refused here, before anything is
    // waited for.
    if ((flags & MWMO_WAITALL) || count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::shared_ptr<ThreadQueue> queue = Ui::CurrentQueue();
    bool available = (flags & MWMO_INPUTAVAILABLE) != 0;
    bool forever = timeoutMs == INFINITE;
    Ui::SteadyClock::time_point deadline =
        Ui::SteadyClock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    bool driven = Ui::HasDriver() && timeoutMs != 0;
    bool again = false;
    for (;;) {
        uint64_t nextDue = UINT64_MAX;
        // The queue is looked at before the handles, so input wins when both are ready. Its result
        // is the index just past the last handle.
        if (Ui::HasInput(*queue, wakeMask, available, nextDue)) {
            return WAIT_OBJECT_0 + count;
        }
        if (driven && count > 0) {
            // A poll with time 0 and without the wake event, made before the driver is asked.
            // WAIT_TIMEOUT lies above any index possible here, so it falls through.
            DWORD set = Os::WaitForHandlesOrEvent(count, handles, nullptr, 0);
            if (set == WAIT_FAILED || set < WAIT_OBJECT_0 + count) {
                return set; // a handle is set: the loop is not idle
            }
        }
        if (driven) {
            if (Ui::DriveIdle(again)) {
                again = false;
                continue;
            }
            again = true;
        }
        DWORD left = Ui::Remaining(forever, deadline);
        // With no time left this still makes a wait of length 0, so a handle that is already set
        // is reported in preference to a time-out.
        DWORD wait = std::min(Ui::TimerBound(left, nextDue), Ui::SystemWaitBound());
        DWORD result = Os::WaitForHandlesOrEvent(count, handles, &queue->wake,
                                                 driven ? std::min(wait, Ui::kDriverSliceMs) : wait);
        // The index equal to `count` is the queue's wake event; it is not returned directly,
        // because the loop first checks whether the new input fits `wakeMask`.
        if (result == WAIT_FAILED || result < WAIT_OBJECT_0 + count) {
            return result;
        }
        // The sleep may have ended for a timer, a system bound or the driver's slice. Only an
        // expired deadline is a time-out for the caller.
        if (result == WAIT_TIMEOUT && Ui::Remaining(forever, deadline) == 0) {
            return WAIT_TIMEOUT;
        }
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
                                DWORD wakeMask) {
    // A true `waitAll` becomes MWMO_WAITALL and therefore fails with ERROR_INVALID_PARAMETER.
    return MsgWaitForMultipleObjectsEx(count, handles, timeoutMs, wakeMask,
                                       waitAll ? UINT{MWMO_WAITALL} : 0u);
}

LONG GetMessageTime() {
    // Refers to the last message removed by GetMessageW or PeekMessageW on this thread.
    return static_cast<LONG>(Ui::CurrentQueue()->last.time);
}

DWORD GetMessagePos() {
    const MSG& last = Ui::CurrentQueue()->last;
    // Each coordinate is cut to 16 bits, so x = -5 is stored as 0xFFFB. Callers must read the
    // halves as signed values to get positions left of or above the primary monitor.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(last.pt.x), static_cast<WORD>(last.pt.y)));
}

} // namespace Velmora
