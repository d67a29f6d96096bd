#include "BurningStateObservable.h"

#include "Events.h"

namespace Velmora {

void BurningStateObservable::Notify(const EventCorvanne& event) {
    m_result.SetCommandId(static_cast<LCommandId>(event.GetCommandId()));
    m_result.SetProgress(static_cast<uint32_t>(event.GetProgress()));
    m_result.SetError(static_cast<ERROR_CODE>(event.GetErrorCode()));
    m_result.SetEventId(event.GetEventId());
    m_result.SetStep(event.GetStep());
    m_result.SetTaskIndex(event.GetTasks().GetTotal(), event.GetTasks().GetCurrent());
    // A remaining time above 1000 hours is no estimate: it is reported as 0.
    const int32_t remaining = event.GetRemainingSeconds();
    m_result.SetRemainingTime(remaining > 3600000 ? 0 : remaining);
    m_result.SetErrorFileList(event.GetFailedFiles());
    m_result.SetText(event.GetText());
    m_result.SetSize(event.GetSize());
    m_result.SetSecondText(event.GetSecondText());
    switch (event.GetEventId()) {
    case 1102:
    case 1105:
    case 1109:
        m_result.SetProgressDetails(event.GetDetails());
        break;
    default:
        m_result.SetProgressDetails(EventCorvanne::DefaultDetails());
        break;
    }
    setChanged();
    notifyObservers(&m_result);
}

} // namespace Velmora
