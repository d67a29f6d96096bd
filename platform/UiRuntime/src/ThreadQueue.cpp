// Thread queues: the registry by thread id, the end of a thread, queue states.
#include "ThreadQueue.h"

#include "Payloads.h"
#include "WindowTree.h"

#include <algorithm>
#include <unordered_map>

namespace Velmora::Ui {

namespace {

// Gives each thread one ThreadQueue, made the first time the thread asks for it and closed when
// the thread ends. The owning thread keeps its queue in a thread-local holder, and other threads
// reach it by id through a registry with its own lock. Both sides share the queue as a shared_ptr,
// so a sender may still hold it after it has closed. The holder's destructor drives the shutdown
// in order: out of the registry, windows dropped, contents emptied, then senders woken.
struct QueueRegistry {
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

// Allocated once and never deleted, so a thread that ends while statics are being destroyed can
// still lock it.
QueueRegistry& Registry() {
    static QueueRegistry* registry = new QueueRegistry;
    return *registry;
}

// Ends a thread's queue: its windows go without messages, senders still waiting get 0, posted
// messages and their payloads are dropped.
void CloseQueue(const std::shared_ptr<ThreadQueue>& queue) {
    {
        QueueRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        auto found = registry.queues.find(queue->threadId);
        // Erases the entry only if it is this very queue, since a thread id can be reused and may
        // by then name another thread's queue.
        if (found != registry.queues.end() && found->second == queue) {
            registry.queues.erase(found);
        }
    }
    DropWindowsOf(queue.get(), false);
    std::vector<uint64_t> payloads;
    std::vector<std::shared_ptr<ThreadQueue>> senders;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->closed = true;
        for (auto& sent : queue->sends) {
            sent->result = 0;
            sent->state = SentMessage::State::Done;
            if (sent->sender) {
                senders.push_back(sent->sender);
            }
        }
        queue->sends.clear();
        for (const PostedMessage& posted : queue->posted) {
            if (posted.payload) {
                payloads.push_back(posted.payload);
            }
        }
        queue->posted.clear();
        queue->raw.clear();
        queue->timers.clear();
    }
    // Woken after the receiver's lock is released, with result and state already stored, so a
    // sender that wakes finds its answer.
    for (auto& sender : senders) {
        sender->wake.Set();
    }
    // Read without the lock because only the queue's own thread touches `undispatched`, and the
    // holder's destructor runs on that thread.
    payloads.insert(payloads.end(), queue->undispatched.begin(), queue->undispatched.end());
    DropPayloads(payloads);
}

struct QueueHolder {
    ~QueueHolder() {
        if (queue) {
            CloseQueue(queue);
        }
    }
    std::shared_ptr<ThreadQueue> queue;
};

thread_local QueueHolder t_holder;

} // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_holder.queue) {
        auto made = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        QueueRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.queues[made->threadId] = made;
        t_holder.queue = std::move(made);
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
    QueueRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.queues.find(threadId);
    return found != registry.queues.end() ? found->second : nullptr;
}

UINT ThreadQueue::CurrentBits(uint64_t now) {
    UINT bits = 0;
    if (!sends.empty()) {
        bits |= QS_SENDMESSAGE;
    }
    if (!posted.empty() || quit) {
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    for (const RawInput& event : raw) {
        switch (event.kind) {
        case RawInput::Kind::Key:
            bits |= QS_KEY;
            break;
        case RawInput::Kind::Move:
            bits |= QS_MOUSEMOVE;
            break;
        default:
            bits |= QS_MOUSEBUTTON;
            break;
        }
    }
    if (paintCount > 0) {
        bits |= QS_PAINT;
    }
    // A due timer sets its bit at every call but enters `changed` once. With due 500, a call at
    // 500 does both; a call at 510 only returns the bit, until `announced` is cleared.
    for (Timer& timer : timers) {
        if (timer.due <= now) {
            bits |= QS_TIMER;
            if (!timer.announced) {
                timer.announced = true;
                changed |= QS_TIMER;
            }
        }
    }
    return bits;
}

void ThreadQueue::Forget(uint32_t window, std::vector<uint64_t>& payloads) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto at = posted.begin(); at != posted.end();) {
        if (at->msg.hwnd.Value() != window) {
            ++at;
            continue;
        }
        if (at->payload) {
            payloads.push_back(at->payload);
        }
        at = posted.erase(at);
    }
    std::erase_if(timers, [&](const Timer& timer) { return timer.window == window; });
}

// Starts from the hover time, so that counts as well. With hoverDue 900, an announced timer due at
// 300 and a new one due at 450, the result is 450.
uint64_t ThreadQueue::NextTimerDue() const {
    uint64_t next = input.hoverDue;
    for (const Timer& timer : timers) {
        if (!timer.announced) {
            next = std::min(next, timer.due);
        }
    }
    return next;
}

bool MessageFilter::Matches(HWND window, UINT message) const {
    if (!InRange(message)) {
        return false;
    }
    if (any) {
        return true;
    }
    if (threadOnly) {
        return !window;
    }
    return std::find(family.begin(), family.end(), window.Value()) != family.end();
}

} // namespace Velmora::Ui
