// The event handle of CAMEvent.
#include "FilterGraph/Sync.h"

namespace Velmora {

CAMEvent::CAMEvent(BOOL manualReset) : m_hEvent(CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}

CAMEvent::~CAMEvent() {
    if (m_hEvent != nullptr) {
        CloseHandle(m_hEvent);
    }
}

} // namespace Velmora
