// ConvertedEvent: the manual-reset event with which a stage waits for its workers' ends.
#pragma once

#include <memory>

namespace Velmora {

class LSignalEvent;

// Set when made. Any thread may set, reset, test or wait while one thread owns the object.
class ConvertedEvent {
public:
    // OutOfMemoryException with an empty message when no event can be made.
    ConvertedEvent();
    ~ConvertedEvent();
    ConvertedEvent(const ConvertedEvent&) = delete;
    ConvertedEvent& operator=(const ConvertedEvent&) = delete;

    void Set();
    void Reset();
    // True when the event is set within `milliseconds` (a failed wait counts as set).
    bool Wait(unsigned long milliseconds);
    // Whether it is set, without waiting.
    bool IsSet() const;
    // The event itself, for waits on several events at once.
    LSignalEvent& GetSignalEvent() { return *m_event; }

private:
    std::unique_ptr<LSignalEvent> m_event;
};

} // namespace Velmora
