// ConvertedEvent over the suite's signal event.
#include "ConvertedEvent.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LSignalEvent.h"

namespace Velmora {

// Passes each operation on to one LSignalEvent made in the constructor; when the system cannot
// make it, construction fails as out of memory, so a constructed object starts with its event.
ConvertedEvent::ConvertedEvent() {
    try {
        m_event = std::make_unique<LSignalEvent>();
    } catch (const SystemApiErrorException&) {
        throw OutOfMemoryException("");
    }
}

// Defaulted here, where LSignalEvent is a complete type that unique_ptr can delete.
ConvertedEvent::~ConvertedEvent() = default;

void ConvertedEvent::Set() {
    m_event->SetEventActive();
}

void ConvertedEvent::Reset() {
    m_event->SetEventInActive();
}

bool ConvertedEvent::Wait(unsigned long milliseconds) {
    return m_event->WaitByTimeout(milliseconds);
}

bool ConvertedEvent::IsSet() const {
    return m_event->IsActive();
}

} // namespace Velmora
