/*
 * Posters append events under one mutex and a consumer takes them off the front in posting order.
 * Take marks an event as in hand and Handled clears the mark, which is how WaitUntilIdle tells an
 * empty queue from finished work. One flag serves for the mark, so the handshake suits a single
 * consumer that calls Handled after each Take.
 */
#include "EventQueue.h"

#include "EventCatalogue.h"
#include "Events.h"

#include "CoreKit/Log.h"

namespace Velmora {

EventQueue::~EventQueue() {
    for (LEvent* event : m_events) {
        delete event;
    }
}

void EventQueue::Put(LEvent* event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(event);
    if (m_events.size() > kPendingWarning) {
        // The flag is set at 201 waiting events and cleared by a later Put that leaves 200 or
        // fewer; Take does not clear it.
        if (!m_warned) {
            m_warned = true;
            LFILE_LOG(u"EventQueue::Put %d events waiting\n", static_cast<int>(m_events.size()));
        }
    } else {
        m_warned = false;
    }
    m_available.notify_one();
}

LEvent* EventQueue::Take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_available.wait(lock, [this] { return !m_events.empty(); });
    LEvent* event = m_events.front();
    m_events.pop_front();
    // Set under the same lock as the pop, so a waiter cannot see an empty queue while the event is
    // still unhandled.
    m_inHand = true;
    return event;
}

void EventQueue::Handled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inHand = false;
    m_idle.notify_all();
}

void EventQueue::ConsumerEnded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inHand = false;
    m_consumerEnded = true;
    m_idle.notify_all();
}

void EventQueue::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_inHand starts true, so this blocks even on an empty queue until the first Handled or
    // ConsumerEnded.
    m_idle.wait(lock, [this] { return m_consumerEnded || (m_events.empty() && !m_inHand); });
}

size_t EventQueue::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

void EventHandler::PostEvent(EventCorvanne* event) {
    if (event == nullptr) {
        return;
    }
    if (event->GetEventId() == WorkflowEvent::FatalError) {
        LFILE_LOG(u"EventHandler::PostEvent Fatal Error Ocurrs. ErrorCode(%d)\n", event->GetErrorCode());
    }
    m_queue.Put(event);
}

} // namespace Velmora
