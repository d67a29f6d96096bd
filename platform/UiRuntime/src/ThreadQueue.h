// A thread's message queue: messages sent from other threads, posted messages, input, the quit
// request, timers, the states that GetQueueStatus and the waits report, and the thread's focus,
// activation, capture and key states.
#pragma once

#include "UiRuntime/Messages.h"
#include "os/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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
    std::function<LRESULT()> task;       // run in place of a window's procedure (RunOnThreadOf)
};

struct PostedMessage {
    MSG msg{};
    uint64_t payload = 0; // the owned payload that lParam names, 0 for none
};

// A pointer or key event fed in, waiting in the UI thread's queue until the thread takes it; its
// window and message are found then.
struct RawInput {
    enum class Kind { Move, Button, Wheel, HorizontalWheel, Key } kind = Kind::Move;
    POINT point{};       // the cursor's screen position
    UINT button = 0;     // Button: the client message of the press (WM_LBUTTONDOWN, ...)
    bool down = false;   // Button, Key
    WORD xButton = 0;    // Button: XBUTTON1 or XBUTTON2 for the X buttons
    int delta = 0;       // Wheel: the signed delta
    WORD keys = 0;       // the MK_ flags after the event
    UINT key = 0;        // Key: the virtual key (VK_PACKET for a character)
    UINT sidedKey = 0;   // Key: VK_LSHIFT rather than VK_SHIFT, and so on
    char16_t unit = 0;   // Key: the character of VK_PACKET
    LPARAM keyData = 0;  // Key: the key message's lParam
    bool system = false; // Key: WM_SYSKEYDOWN / WM_SYSKEYUP
    DWORD time = 0;
    ULONG_PTR extra = 0;
};

// What a pump looks for: a window and its descendants (or thread messages only), a range.
struct MessageFilter {
    bool any = true;
    bool threadOnly = false;
    std::vector<uint32_t> family;
    UINT first = 0;
    UINT last = 0;

    bool InRange(UINT message) const {
        return (first == 0 && last == 0) || (message >= first && message <= last);
    }
    bool Matches(HWND window, UINT message) const;
};

// The pointer and key state of a thread: its own thread reads and changes it.
struct InputState {
    uint32_t focus = 0;
    uint32_t active = 0;
    uint32_t capture = 0;
    BYTE keys[256] = {}; // as of the last input message taken: bit 7 down, bit 0 toggled
    // The last button press, for double clicks.
    UINT clickMessage = 0;
    uint32_t clickWindow = 0;
    DWORD clickTime = 0;
    POINT clickPoint{};
    // TrackMouseEvent.
    uint32_t tracked = 0;
    DWORD trackFlags = 0;
    DWORD hoverTime = 0;
    POINT hoverPoint{};
    uint64_t hoverDue = UINT64_MAX;
    std::vector<std::u16string> loops; // named modal loops, outermost first
    // VK_MENU or VK_F10 while its press reached DefWindowProcW and no other key or button has been
    // pressed since: its release is the menu key (WM_SYSCOMMAND SC_KEYMENU).
    UINT menuKey = 0;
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
    std::deque<RawInput> raw; // the UI thread's only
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
    InputState input;
};

// The calling thread's queue, made on first use; it closes when the thread ends.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue of a thread, or null when it has none (yet, or any more).
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId);

// Handles every message sent to the calling thread from others (its own thread only).
void ServeSends(ThreadQueue& queue);
// Calls the window's procedure on its own thread.
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs `task` on the thread of `window` (at once on it, else when that thread looks at its queue, as
// a send); false with the error set when the window goes or the time-out ends first.
bool RunOnThreadOf(HWND window, std::function<LRESULT()> task, DWORD timeoutMs, LRESULT& result);

// Posts to the window's queue; false with the error set. The payload token rides along.
bool PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint64_t payload);

} // namespace Velmora::Ui
