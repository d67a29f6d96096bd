#include "BurningStateObservable.h"

#include "Events.h"

namespace Velmora {

void BurningStateObservable::Notify(const EventCorvanne& event) {
    m_result.SetCommandId(static_cast<LCommandId>(event.GetCommandId()));
    m_result.SetProgress(static_cast<uint32_t>(event.GetProgress()));
    m_result.SetError(static_cast<ERROR_CODE>(event.GetErrorCode()));
    m_result.SetEventId(event.GetEventId());
    m_result.SetStep(event.GetStep());
    m_result.SetTasks(event.GetTasks().GetTotal(), event.GetTasks().GetCurrent());
    m_result.SetRemainingSeconds(event.GetRemainingSeconds());
    m_result.FailedFiles().Clear();
    event.GetFailedFiles().Copy(m_result.FailedFiles());
    m_result.SetText(event.GetText());
    m_result.SetSize(event.GetSize());
    m_result.SetSecondText(event.GetSecondText());
    switch (event.GetEventId()) {
    case 1102:
    case 1105:
    case 1109:
        m_result.SetDetails(event.GetDetails());
        break;
    default:
        m_result.SetDetails(EventCorvanne::DefaultDetails());
        break;
    }
    setChanged();
    notifyObservers(&m_result);
}

} // namespace Velmora
