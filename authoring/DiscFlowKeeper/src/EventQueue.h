// The queue between every poster and the event thread, and the handler that posts into it.
//
// The queue is unbounded: a put never blocks and never drops, so a package thread that posts while the
// event thread itself posts follow-up events cannot dead-lock on a full queue. Passing 200 waiting
// events is logged once per crossing. Events still queued when the queue goes are deleted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace Velmora {

class LEvent;
class EventCorvanne;

class EventQueue {
public:
    static constexpr size_t kPendingWarning = 200;

    EventQueue() = default;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;
    ~EventQueue();

    // Takes ownership of `event`.
    void Put(LEvent* event);
    // Waits without limit for the next event; the caller owns it and calls Handled after it.
    LEvent* Take();
    // The taken event has been handled (or the consumer is gone for good).
    void Handled();
    // The consumer has ended: WaitUntilIdle no longer waits for it.
    void ConsumerEnded();
    // Waits until nothing is queued and no taken event is being handled, or the consumer has ended.
    void WaitUntilIdle();
    size_t Count() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_available;
    std::condition_variable m_idle;
    std::deque<LEvent*> m_events;
    bool m_inHand = true; // until the consumer takes its first event
    bool m_consumerEnded = false;
    bool m_warned = false;
};

class EventHandler {
public:
    // Ignores a null event; logs the error code of a fatal error (107); never waits.
    void PostEvent(EventCorvanne* event);
    EventQueue& Queue() { return m_queue; }

private:
    EventQueue m_queue;
};

} // namespace Velmora
