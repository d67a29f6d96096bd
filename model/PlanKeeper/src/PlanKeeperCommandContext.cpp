// PlanKeeperCommandContext: result and progress of a project command.
#include "PlanKeeperCommandContext.h"

#include "ActionRunner/ILCommandObservable.h"

namespace Velmora {

// Keeps one command's result record and turns counted units of work into percentage notifications.
// Start and SetTotal prepare the counts, AddDone reports, and Fail, Complete or Abort leaves the
// outcome in that same record.
PlanKeeperCommandContext::PlanKeeperCommandContext(ILCommandObservable& observable) : m_observable(observable) {}

void PlanKeeperCommandContext::Start() {
    m_result.GetErrorFileList().Clear();
    m_total = 0;
    m_done = 0;
}

void PlanKeeperCommandContext::SetTotal(uint64_t total) {
    m_total = total;
    m_done = 0;
}

void PlanKeeperCommandContext::AddDone(uint64_t units) {
    m_done += units;
    const auto percent = static_cast<uint32_t>(m_total == 0 ? 0 : m_done * 100u / m_total);
    // With a total of 200 the first unit gives 100 / 200 = 0 and stays silent; the second gives 1
    // and notifies.
    if (percent == m_lastPercent) {
        return;
    }
    m_lastPercent = percent;
    m_result.SetProgress(percent);
    m_result.SetResult(COMMAND_RESULT_PROGRESS);
    m_observable.MarkChanged();
    m_observable.Notify(&m_result);
}

void PlanKeeperCommandContext::Fail(ERROR_CODE error) {
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_result.SetError(error);
}

void PlanKeeperCommandContext::Complete() {
    m_result.SetResult(COMMAND_RESULT_COMPLETED);
    // Wipes an error code that an earlier Fail may have left in the record.
    m_result.SetError(ERROR_CODE{});
}

void PlanKeeperCommandContext::Abort() {
    m_result.SetResult(COMMAND_RESULT_ABORTED);
    m_result.SetError(ERROR_CODE{});
}

} // namespace Velmora
