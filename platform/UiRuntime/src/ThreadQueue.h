// A thread's message queue: messages sent from other threads, posted messages, input, the quit
// request, timers, and the states that GetQueueStatus and the waits report.
#pragma once

#include "UiRuntime/Messages.h"
#include "os/Event.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::Ui {

class ThreadQueue;
struct Window;

// A message sent from another thread, waiting in the receiver's queue. Its state and result are
// guarded by the receiver's lock.
struct SentMessage {
    uint32_t window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    enum class State { Queued, Running, Done } state = State::Queued;
    bool replied = false;
    std::shared_ptr<ThreadQueue> sender; // null when nobody waits for the answer
};

struct PostedMessage {
    MSG msg{};
    uint64_t payload = 0; // the owned payload that lParam names, 0 for none
};

struct Timer {
    uint32_t window = 0; // 0 for a thread timer
    UINT_PTR id = 0;
    UINT elapse = 0;
    uint64_t due = 0;
    TIMERPROC procedure = nullptr;
    bool announced = false; // reported as new queue input since it fell due
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD thread) : threadId(thread) {}
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // Marks `bits` new and wakes the thread; the caller holds `lock`.
    void Notify(UINT bits) {
        changed |= bits;
        wake.Set();
    }
    // The QS_ kinds present now, reporting timers that fell due as new; the caller holds `lock`.
    UINT CurrentBits(uint64_t now);
    // The earliest due time of a timer not yet reported, or UINT64_MAX; the caller holds `lock`.
    uint64_t NextTimerDue() const;
    // Drops the posted messages and timers of a window that goes; its payload tokens are added to
    // `payloads` for the caller to free outside the locks. Takes `lock`.
    void Forget(uint32_t window, std::vector<uint64_t>& payloads);

    const DWORD threadId;
    Os::Event wake{Os::EventReset::Automatic, false};
    std::mutex lock;

    // Guarded by `lock`.
    std::deque<std::shared_ptr<SentMessage>> sends;
    std::deque<PostedMessage> posted;
    std::deque<PostedMessage> input;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT changed = 0;
    bool closed = false;

    // The queue's own thread only.
    int paintCount = 0;                                // windows waiting for WM_PAINT
    std::vector<std::shared_ptr<SentMessage>> serving; // sends being handled, innermost last
    std::vector<uint64_t> undispatched;                // payloads taken from the queue, not dispatched
    std::vector<uint64_t> dispatching;                 // payloads whose dispatch runs
    MSG last{};
};

// The calling thread's queue, made on first use; it closes when the thread ends.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue of a thread, or null when it has none (yet, or any more).
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId);

// Handles every message sent to the calling thread from others (its own thread only).
void ServeSends(ThreadQueue& queue);
// Calls the window's procedure on its own thread.
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts to the window's queue; false with the error set. The payload token rides along.
bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint64_t payload);

} // namespace Velmora::Ui
