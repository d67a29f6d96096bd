// The job notifier: the steps' progress and remaining time, the notifications, and the progress
// notifiers of the engine's callbacks.
#include "JobNotifier.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "CoreKit/Log.h"
#include "os/Clock.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Velmora::DiscScribe {
namespace {

constexpr int64_t kKeep = -1;
constexpr uint32_t kMinimumRemaining = 60;

// The last progress the sends logged in this process.
std::atomic<int64_t> g_lastLoggedProgress{-1};

uint64_t Now() {
    return Os::MonotonicMilliseconds();
}

} // namespace

std::array<uint32_t, kStepCount> StepWeights(const StepRecords& steps) {
    std::array<uint32_t, kStepCount> weights{};
    uint64_t total = 0;
    for (const StepRecord& step : steps) {
        total += step.estimate;
    }
    if (total == 0) {
        return weights;
    }
    uint32_t given = 0;
    for (size_t i = 0; i + 1 < kStepCount; ++i) {
        weights[i] = static_cast<uint32_t>(uint64_t{steps[i].estimate} * 100 / total);
        given += weights[i];
    }
    weights[kStepFinalizing] = 100 - given;
    return weights;
}

uint32_t TotalProgress(const StepRecords& steps, const std::array<uint32_t, kStepCount>& weights) {
    uint32_t total = 0;
    for (size_t i = 0; i < kStepCount; ++i) {
        total += steps[i].progress * weights[i] / 100;
    }
    return total;
}

uint64_t StepSeconds(const StepRecord& step) {
    if (step.startTick == 0 || step.lastTick < step.startTick) {
        return 0;
    }
    return (step.lastTick - step.startTick) / 1000;
}

uint32_t RemainingSeconds(const StepRecords& steps) {
    uint64_t remaining = 0;
    for (const StepRecord& step : steps) {
        const uint64_t done = uint64_t{step.estimate} * step.progress / 100;
        remaining += step.estimate - std::min<uint64_t>(step.estimate, done);
    }
    return static_cast<uint32_t>(std::max<uint64_t>(remaining, kMinimumRemaining));
}

DiscScribeObservable::~DiscScribeObservable() = default;

void DiscScribeObservable::Send(LDiscScribeCommandResult& result) {
    setChanged();
    notifyObservers(&result);
}

JobNotifier::JobNotifier(DiscScribeObservable& observable, LSignalEvent& abortRequest)
    : m_result(static_cast<LCommandId>(kCommandFinished)), m_observable(observable),
      m_abortRequest(abortRequest) {}

JobNotifier::Snapshot JobNotifier::change(size_t step, int64_t progress, Tick tick, int32_t commandId,
                                          int32_t status, LCommandResultId kind, int64_t error) {
    std::unique_lock hold(m_lock);
    if (step < kStepCount) {
        StepRecord& record = m_steps[step];
        const uint64_t now = Now();
        if (tick == Tick::Start) {
            record.startTick = now;
            record.lastTick = now;
        }
        if (progress >= 0) {
            record.progress = static_cast<uint32_t>(progress);
            record.lastTick = now;
        }
        m_result.SetStep(static_cast<int32_t>(step));
        m_result.SetStepProgress(static_cast<int32_t>(record.progress));
    }
    m_result.SetCommandId(static_cast<LCommandId>(commandId));
    if (status >= 0) {
        m_result.SetStatus(status);
    }
    m_result.SetResult(kind);
    if (error >= 0) {
        m_result.SetError(static_cast<ERROR_CODE>(error));
    }
    return snapshot();
}

void JobNotifier::SetFailed(int32_t code) {
    std::unique_lock hold(m_lock);
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_result.SetError(static_cast<ERROR_CODE>(code));
}

void JobNotifier::SetFailed(int32_t code, const LErrorFileList& failedFiles) {
    std::unique_lock hold(m_lock);
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_result.SetError(static_cast<ERROR_CODE>(code));
    m_result.GetFailedFiles() = failedFiles;
}

void JobNotifier::ReportFailure(int32_t code) {
    deliver([&] {
        std::unique_lock hold(m_lock);
        m_result.SetResult(COMMAND_RESULT_FAILED);
        m_result.SetError(static_cast<ERROR_CODE>(code));
        return snapshot();
    }());
}

bool JobNotifier::IsFailed() const {
    std::shared_lock hold(m_lock);
    return m_result.GetResult() == COMMAND_RESULT_FAILED;
}

void JobNotifier::SetStatus(int32_t status) {
    std::unique_lock hold(m_lock);
    m_result.SetStatus(status);
}

void JobNotifier::ResetForJob() {
    std::unique_lock hold(m_lock);
    m_result.SetStatus(kStatusStarted);
    m_result.GetFailedFiles().Clear();
}

void JobNotifier::SetCommandId(int32_t id) {
    std::unique_lock hold(m_lock);
    m_result.SetCommandId(static_cast<LCommandId>(id));
}

void JobNotifier::SetStepEstimates(const StepRecords& steps) {
    std::unique_lock hold(m_lock);
    m_steps = steps;
    m_weights = StepWeights(m_steps);
}

StepRecord JobNotifier::StepAt(Step step) const {
    std::shared_lock hold(m_lock);
    return m_steps[step];
}

void JobNotifier::FormatStarted() {
    deliver(change(kStepFormat, kKeep, Tick::Start, kCommandFormatStarted, kStatusFormatting,
                   COMMAND_RESULT_STARTED, 0));
}

void JobNotifier::FormatProgress(uint32_t percent) {
    deliver(change(kStepFormat, percent, Tick::Keep, kCommandFormatProgress, kStatusFormatting,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::FormatFinished(LCommandResultId kind, int32_t error) {
    deliver(change(kStepFormat, 100, Tick::Keep, kCommandFormatFinished, kStatusFormatting, kind, error));
}

void JobNotifier::SlideShowsStarted() {
    change(kStepSlideShows, kKeep, Tick::Start, kCommandProgress, kStatusWriting, COMMAND_RESULT_PROGRESS,
           kKeep);
}

void JobNotifier::SlideShowProgress(uint32_t percent) {
    deliver(change(kStepSlideShows, percent, Tick::Keep, kCommandProgress, kStatusWriting,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::SlideShowsFinished() {
    deliver(change(kStepSlideShows, 100, Tick::Keep, kCommandProgress, kStatusWriting,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::MenusStarted() {
    change(kStepMenus, kKeep, Tick::Start, kCommandProgress, kStatusWriting, COMMAND_RESULT_PROGRESS, kKeep);
}

void JobNotifier::MenuProgress(uint32_t percent) {
    deliver(change(kStepMenus, std::min<uint32_t>(percent, 100), Tick::Keep, kCommandProgress, kStatusWriting,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::MenusFinished() {
    deliver(change(kStepMenus, 100, Tick::Keep, kCommandProgress, kStatusWriting, COMMAND_RESULT_PROGRESS,
                   kKeep));
}

void JobNotifier::ImageStarted() {
    deliver(change(kStepImage, 0, Tick::Start, kCommandProgress, kStatusBuildingImage, COMMAND_RESULT_STARTED,
                   kKeep));
}

void JobNotifier::ImageProgress(uint32_t percent) {
    deliver(change(kStepImage, percent, Tick::Keep, kCommandProgress, kStatusBuildingImage,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::ImageFinished() {
    deliver(change(kStepImage, 100, Tick::Keep, kCommandFinished, kStatusBuildingImage,
                   COMMAND_RESULT_COMPLETED, 0));
}

void JobNotifier::WritingStarted() {
    deliver(change(kStepWriting, kKeep, Tick::Start, kCommandWritingStarted, kStatusWriting,
                   COMMAND_RESULT_STARTED, 0));
}

void JobNotifier::WritingProgress(uint32_t percent) {
    deliver(change(kStepWriting, percent, Tick::Keep, kCommandProgress, kStatusWriting,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::WritingFinished(LCommandResultId kind, int32_t error) {
    deliver(change(kStepWriting, 100, Tick::Keep, kCommandFinished, kStatusFinalizing, kind, error));
}

void JobNotifier::FinalizingStarted() {
    deliver(change(kStepFinalizing, 0, Tick::Start, kCommandProgress, kStatusFinalizing,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::FinalizingProgress(uint32_t percent) {
    deliver(change(kStepFinalizing, percent, Tick::Keep, kCommandProgress, kStatusFinalizing,
                   COMMAND_RESULT_PROGRESS, kKeep));
}

void JobNotifier::DiscFinished() {
    deliver(change(kStepFinalizing, 100, Tick::Keep, kCommandProgress, kStatusFinalizing,
                   COMMAND_RESULT_PROGRESS, kKeep));
    WritingFinished(COMMAND_RESULT_COMPLETED, 0);
}

void JobNotifier::Aborted() {
    deliver(change(kStepCount, kKeep, Tick::Keep, kCommandAborted, -1, COMMAND_RESULT_ABORTED, kKeep));
}

void JobNotifier::Completed() {
    deliver([&] {
        std::unique_lock hold(m_lock);
        m_result.SetResult(COMMAND_RESULT_COMPLETED);
        m_result.SetError(static_cast<ERROR_CODE>(0));
        return snapshot();
    }());
}

void JobNotifier::GenerationProgress(const LGenerationResult& result) {
    deliver([&] {
        std::unique_lock hold(m_lock);
        m_result.SetStatus(static_cast<int32_t>(result.GetStage()));
        m_result.SetCommandId(static_cast<LCommandId>(kCommandGeneration));
        StepRecord& convert = m_steps[kStepConvert];
        const uint64_t now = Now();
        const uint32_t progress = result.GetProgress();
        if (progress >= 1 && progress <= 100 && progress > convert.progress) {
            convert.progress = progress;
            convert.lastTick = now;
        }
        m_result.GetFailedFiles() = result.GetFailedFiles();
        m_result.SetStep(static_cast<int32_t>(kStepConvert));
        m_result.SetStepProgress(result.GetStageProgress());
        if (result.GetResult() == COMMAND_RESULT_STARTED) {
            convert.progress = 0;
            convert.startTick = now;
            convert.lastTick = now;
        }
        m_result.SetResult(COMMAND_RESULT_PROGRESS);
        m_result.SetError(static_cast<ERROR_CODE>(0));
        return snapshot();
    }());
}

JobNotifier::Snapshot JobNotifier::snapshot() const {
    Snapshot taken{m_result, TotalProgress(m_steps, m_weights),
                   (Now() - m_steps[kStepConvert].startTick) / 1000};
    taken.result.SetProgress(taken.progress);
    taken.result.SetRemainingTime(static_cast<int32_t>(RemainingSeconds(m_steps)));
    return taken;
}

void JobNotifier::Send() {
    deliver([&] {
        std::shared_lock hold(m_lock);
        return snapshot();
    }());
}

void JobNotifier::deliver(Snapshot taken) {
    // The observers get a copy taken with the change it reports: senders on the job's and the engine's
    // threads may change and send at once, and a copy taken later could already hold the other's kind.
    LDiscScribeCommandResult& sent = taken.result;
    if (taken.progress % 5 == 0 && g_lastLoggedProgress.exchange(taken.progress) != taken.progress) {
        LFILE_LOG(
            u"Burning notification: error:%d, progress: %d%%, realElapesedTime: %dsec, remain: %dsec.\n",
            static_cast<int32_t>(sent.GetError()), static_cast<int32_t>(taken.progress),
            static_cast<int32_t>(taken.elapsedSeconds), static_cast<int32_t>(sent.GetRemainingTime()));
    }
    m_observable.Send(sent);
}

LDiscScribeCommandResult JobNotifier::Result() const {
    std::shared_lock hold(m_lock);
    LDiscScribeCommandResult copy = m_result;
    copy.SetProgress(TotalProgress(m_steps, m_weights));
    copy.SetRemainingTime(static_cast<int32_t>(RemainingSeconds(m_steps)));
    return copy;
}

bool DefaultProgressNotifier::Notify(unsigned long stepCode, uint32_t percent) {
    if (stepCode == 0) {
        stepCode = m_lastCode;
    } else {
        m_lastCode = stepCode;
    }
    percent = std::min<uint32_t>(percent, 99);
    const bool inBetween = percent > 0 && percent < 100;
    switch (stepCode) {
    case LAS_STEP_WRITE_FILES:
        if (!m_writingReached) {
            m_writingReached = true;
            // Every slide show and menu is built once writing starts.
            if (m_slideShowsReached) {
                m_notifier.SlideShowsFinished();
            }
            m_notifier.MenusFinished();
            m_notifier.WritingStarted();
            return false;
        }
        break;
    case LAS_STEP_ERASE_DISC:
        if (inBetween) {
            m_notifier.FormatProgress(percent);
        }
        return false;
    case LAS_STEP_FLUSH_BUFFERS:
        if (!m_finalizingReached) {
            m_finalizingReached = true;
            m_notifier.FinalizingStarted();
        } else if (inBetween) {
            m_notifier.FinalizingProgress(percent);
        }
        return false;
    case LAS_STEP_BUILD_MENUS:
        if (!m_menusReached) {
            m_menusReached = true;
            if (!m_slideShowsReached) {
                m_notifier.SlideShowsFinished();
            }
            m_notifier.MenusStarted();
        } else {
            m_notifier.MenuProgress(percent);
        }
        return false;
    case LAS_STEP_BUILD_SLIDESHOWS:
        if (!m_slideShowsReached) {
            m_slideShowsReached = true;
            m_notifier.SlideShowsStarted();
        } else {
            m_notifier.SlideShowProgress(percent);
        }
        return false;
    default:
        break;
    }
    if (m_notifier.AbortRequested() && !m_finalizingReached) {
        return true;
    }
    if (stepCode == LAS_STEP_WRITE_FILES && !m_finalizingReached && inBetween) {
        m_notifier.WritingProgress(percent);
    }
    return false;
}

ProgressRelay::ProgressRelay(IProgressNotifier& notifier, std::shared_ptr<ILAsProjectSession> session)
    : m_notifier(notifier), m_session(std::move(session)) {
    if (m_session) {
        m_session->SetProgressCallback(&ProgressRelay::Progress, this);
    }
}

ProgressRelay::~ProgressRelay() {
    if (m_session) {
        try {
            m_session->ResetProgressCallback();
        } catch (...) {
        }
    }
}

bool ProgressRelay::Progress(double fraction, const void* relay, unsigned long step) {
    if (relay == nullptr) {
        return true;
    }
    const auto* self = static_cast<const ProgressRelay*>(relay);
    return self->m_notifier.Notify(step, static_cast<uint32_t>(fraction * 100.0));
}

} // namespace Velmora::DiscScribe
