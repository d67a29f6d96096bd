// FormatShifterTaskBase: the state and the cancelling, pausing and reporting rules that the
// conversion task and the frame-extraction task share.
#pragma once

#include "IFormatShifterTask.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class IFormatShifter;
class LCommandResult;

// Thread-safe: the flags are atomic, and the decision how a run ends is made under the task's lock,
// against Cancel. A task cancelled while it runs, before its work has finished, ends ABORTED however
// its converter's work ended: by the converter's answer to Abort, or else by the task's own aborted
// report. The converter lets only the first end report through, so the task is reported ended
// exactly once.
class FormatShifterTaskBase : public IFormatShifterTask {
public:
    ~FormatShifterTaskBase() override;

    int32_t GetPriority() const override { return m_priority.load(); }
    // Ignored while the task runs.
    void SetPriority(int32_t priority) override;
    bool IsUrgent() const override { return m_urgent.load(); }
    // Ignored while the task runs.
    void SetUrgent(bool urgent) override;
    bool IsRunning() const override { return m_running.load(); }
    bool IsWanted() const override { return m_wanted.load(); }
    // Aborts the converter when the task runs, has not finished and has not yet sent its final report.
    void Cancel() override;
    bool CanPause() const override;
    bool IsPaused() const override;
    void Pause() override;
    void Resume() override;
    bool IsFinished() const override { return m_finished.load(); }
    void SetFinished(bool finished) override { m_finished.store(finished); }
    bool IsExclusive() const override;

    const std::shared_ptr<IFormatShifter>& GetShifter() const { return m_shifter; }

protected:
    // `exclusiveBit` is the bit of the converter's exclusive mask that applies to this kind of task.
    FormatShifterTaskBase(std::shared_ptr<IFormatShifter> shifter, int32_t priority, bool urgent,
                          uint32_t exclusiveBit);

    // Marks the task running; false (after reporting `aborted` to the converter's observers) when
    // the task is no longer wanted and so must do nothing.
    bool BeginRun(LCommandResult& aborted);
    // Sends `result` as the final report, or `aborted` (which the caller has made ABORTED) when the
    // task was cancelled, and so its converter aborted, while it ran; true when `result` was sent.
    // Either goes out after the converter has released its source.
    bool ReportFinal(LCommandResult& result, LCommandResult& aborted);
    void EndRun() { m_running.store(false); }

private:
    std::shared_ptr<IFormatShifter> m_shifter;
    std::atomic<int32_t> m_priority;
    std::atomic<bool> m_urgent;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_wanted{true};
    std::atomic<bool> m_finished{false};
    const uint32_t m_exclusiveBit;
    // Guards the wanted flag against the final report: taken by Cancel and by ReportFinal.
    std::mutex m_finalMutex;
    bool m_finalSent = false;
    bool m_abortDelegated = false; // Cancel aborted the converter: the run ends ABORTED
};

} // namespace Velmora
