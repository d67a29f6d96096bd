// FormatShifterTaskBase: shared task state, cancelling and the exactly-once final report.
#include "FormatShifterTaskBase.h"

#include "FormatShifter/IFormatShifter.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

FormatShifterTaskBase::FormatShifterTaskBase(std::shared_ptr<IFormatShifter> shifter, int32_t priority,
                                             bool urgent, uint32_t exclusiveBit)
    : m_shifter(std::move(shifter)), m_priority(priority), m_urgent(urgent), m_exclusiveBit(exclusiveBit) {}

FormatShifterTaskBase::~FormatShifterTaskBase() = default;

void FormatShifterTaskBase::SetPriority(int32_t priority) {
    if (!m_running.load()) {
        m_priority.store(priority);
    }
}

void FormatShifterTaskBase::SetUrgent(bool urgent) {
    if (!m_running.load()) {
        m_urgent.store(urgent);
    }
}

void FormatShifterTaskBase::Cancel() {
    bool abort = false;
    {
        std::lock_guard lock(m_finalMutex);
        abort = m_wanted.load() && m_running.load() && !m_finished.load() && !m_finalSent;
        m_wanted.store(false);
        m_abortDelegated = m_abortDelegated || abort;
    }
    // Outside the lock: the converter's abort report may reach observers that cancel again.
    if (abort && m_shifter) {
        m_shifter->Abort();
    }
}

bool FormatShifterTaskBase::CanPause() const {
    return m_shifter && m_shifter->CanPause();
}

bool FormatShifterTaskBase::IsPaused() const {
    return m_shifter && m_shifter->IsPaused();
}

void FormatShifterTaskBase::Pause() {
    if (CanPause() && m_running.load() && !IsPaused() && !m_finished.load()) {
        m_shifter->Pause();
    }
}

void FormatShifterTaskBase::Resume() {
    if (IsPaused()) {
        m_shifter->Resume();
    }
}

bool FormatShifterTaskBase::IsExclusive() const {
    return m_shifter && (m_shifter->GetExclusiveMask() & m_exclusiveBit) != 0;
}

bool FormatShifterTaskBase::BeginRun(LCommandResult& aborted) {
    {
        std::lock_guard lock(m_finalMutex);
        if (m_wanted.load()) {
            m_running.store(true);
            return true;
        }
    }
    aborted.SetResult(COMMAND_RESULT_ABORTED);
    if (m_shifter) {
        m_shifter->ReleaseSource();
        m_shifter->Notify(aborted);
    }
    return false;
}

bool FormatShifterTaskBase::ReportFinal(LCommandResult& result, LCommandResult& aborted) {
    bool cancelled = false;
    {
        std::lock_guard lock(m_finalMutex);
        // Cancelled while it ran: it ends ABORTED, whether or not the converter's work stopped in
        // time, and whether or not the converter has answered the abort itself (then this report is
        // dropped). A task cancelled only after its work had finished was not aborted, so it still
        // reports how it ended.
        cancelled = m_abortDelegated;
        m_finalSent = true;
    }
    if (m_shifter) {
        // The worker lets go of the task only after the report: the item goes now, so that
        // observers who drop it on this report see its converted files go with it.
        m_shifter->ReleaseSource();
        m_shifter->Notify(cancelled ? aborted : result);
    }
    return !cancelled;
}

} // namespace Velmora
