// ConvertNotifier: result changes and sends under the notifier's monitor.
#include "ConvertNotifier.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"

#include <algorithm>

namespace Velmora {

ConvertNotifier::ConvertNotifier(ConvertObservable& observable) : m_observable(observable) {}

ConvertNotifier::~ConvertNotifier() = default;

// The caller must already hold the monitor. Observers get the address of the live record, not a
// copy, so the lock has to last until Send returns.
void ConvertNotifier::send() {
    m_observable.Send(&m_result);
}

void ConvertNotifier::Start(LCommandId commandId) {
    QelMonitor monitor(this);
    m_result.SetCommandId(commandId);
    m_result.SetProgress(0);
    m_result.SetResult(COMMAND_RESULT_STARTED);
    send();
    m_pending = false;
}

// Example: with 40 percent, stage 2 and stage percent 50 recorded, (38, 2, 50) is dropped, (38, 2,
// 60) is sent as 40 and 60, and (10, 3) is sent as 10 with stage percent -1.
void ConvertNotifier::Progress(unsigned percent, unsigned stage, int stagePercent) {
    QelMonitor monitor(this);
    const bool sameStage = stage == m_result.GetStage();
    const bool stageRose = stagePercent >= 0 && (!sameStage || stagePercent > m_result.GetStageProgress());
    if (percent <= m_result.GetProgress() && sameStage && !stageRose) {
        return;
    }
    // Within a stage the percent cannot fall; a new stage starts from its own figure, even a lower
    // one.
    m_result.SetProgress(std::max(percent, sameStage ? m_result.GetProgress() : 0u));
    // -1 stands for a stage percent not given, so a first report of 0 still counts as a rise.
    m_result.SetStageProgress(stagePercent >= 0 ? std::min(stagePercent, 100)
                                                : (sameStage ? m_result.GetStageProgress() : -1));
    m_result.SetStage(stage);
    m_result.SetResult(COMMAND_RESULT_PROGRESS);
    send();
    m_pending = false;
}

void ConvertNotifier::NotifyCompleted() {
    QelMonitor monitor(this);
    LFILE_LOG(u"ConvertNotifier::NotifyCompleted called,\n");
    m_result.SetProgress(100);
    m_result.SetResult(COMMAND_RESULT_COMPLETED);
    send();
    m_pending = false;
}

void ConvertNotifier::NotifyAborted() {
    QelMonitor monitor(this);
    LFILE_LOG(u"ConvertNotifier::NotifyAborted called,\n");
    m_result.SetResult(COMMAND_RESULT_ABORTED);
    send();
    // Already sent, so a following NotifyIfChanged has nothing to repeat.
    m_pending = false;
}

// IsAborted answers true from here on, although observers hear of it only through NotifyIfChanged.
void ConvertNotifier::SetAborted() {
    QelMonitor monitor(this);
    LFILE_LOG(u"ConvertNotifier::SetAborted called,\n");
    m_result.SetResult(COMMAND_RESULT_ABORTED);
    m_pending = true;
}

void ConvertNotifier::SetErrorCode(ERROR_CODE code) {
    QelMonitor monitor(this);
    LFILE_LOG(u"ConvertNotifier::SetErrorCode called code(%d)\n", static_cast<int>(code));
    m_result.SetError(code);
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_pending = true;
}

void ConvertNotifier::SetError(ERROR_CODE code, const LFile& file) {
    QelMonitor monitor(this);
    LFILE_LOG(u"ConvertNotifier::SetError called code(%d) path(%s)\n", static_cast<int>(code),
              file.GetPathName());
    m_result.SetError(code);
    m_result.GetFailedFiles().Clear();
    // The code is kept beside the file as well, because NotifyIfChanged replaces the record's
    // general error when failed files exist.
    m_result.GetFailedFiles().AddErrorFile(file, static_cast<int>(code));
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_pending = true;
}

bool ConvertNotifier::IsFailed() const {
    QelMonitor monitor(this);
    return m_result.GetResult() == COMMAND_RESULT_FAILED;
}

bool ConvertNotifier::IsAborted() const {
    QelMonitor monitor(this);
    return m_result.GetResult() == COMMAND_RESULT_ABORTED;
}

void ConvertNotifier::NotifyIfChanged() {
    QelMonitor monitor(this);
    if (m_pending) {
        if (m_result.GetFailedFiles().GetCount() != 0) {
            m_result.SetError(ASLAYOUTBUILDER_ERROR_FILE_FAILED);
        }
        send();
        LFILE_LOG(u"ConvertNotifier::NotifyIfChanged called - error code(%d)\n",
                  static_cast<int>(m_result.GetError()));
    }
    m_pending = false;
}

LGenerationResult ConvertNotifier::GetResult() const {
    QelMonitor monitor(this);
    // The copy is made before the monitor is released, so no other thread's change can split it.
    return m_result;
}

void StageReports::Hold() {
    std::lock_guard lock(m_mutex);
    m_held = true;
}

// The mutex stays locked throughout, so a report arriving meanwhile waits and cannot overtake the
// held ones. Observers run under it too and must not call back into this object.
void StageReports::Release() {
    std::lock_guard lock(m_mutex);
    m_held = false;
    // Progress goes before the errors: the notifier's Progress overwrites the result state and
    // clears the pending mark, which would wipe out a failure set first.
    if (m_progress) {
        m_notifier.Progress(m_progress->percent, m_progress->stage, m_progress->stagePercent);
        m_progress.reset();
    }
    // Each code overwrites the one before in the notifier, so the last held code is the one that
    // stands.
    for (const ERROR_CODE code : m_errors) {
        m_notifier.SetErrorCode(code);
    }
    m_errors.clear();
}

void StageReports::Discard() {
    std::lock_guard lock(m_mutex);
    m_held = false;
    m_progress.reset();
    m_errors.clear();
}

void StageReports::Progress(unsigned percent, unsigned stage, int stagePercent) {
    std::lock_guard lock(m_mutex);
    if (m_held) {
        // Only the newest report is kept: after 10, 20 and 30 percent, Release passes on just 30.
        m_progress = HeldProgress{percent, stage, stagePercent};
        return;
    }
    m_notifier.Progress(percent, stage, stagePercent);
}

void StageReports::SetErrorCode(ERROR_CODE code) {
    std::lock_guard lock(m_mutex);
    if (m_held) {
        m_errors.push_back(code);
        return;
    }
    m_notifier.SetErrorCode(code);
}

} // namespace Velmora
