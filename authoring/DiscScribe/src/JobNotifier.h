// JobNotifier: the one result record every report of the writer goes through, with the seven-step
// progress model of a job and the remaining time; the progress notifiers that turn the engine's
// progress callbacks into reports.
#pragma once

#include "DiscScribe/LDiscScribeCommandResult.h"

#include "AsBridge/LAsProject.h"
#include "AsLayoutBuilder/ILAsProjectSession.h"
#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelObservable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <shared_mutex>

namespace Velmora {
class LGenerationResult;
}

namespace Velmora::DiscScribe {

// The writer's command ids.
enum : int32_t {
    kCommandWritingStarted = 8002,
    kCommandFormatStarted = 8003,
    kCommandProgress = 8004,
    kCommandFormatProgress = 8005,
    kCommandFinished = 8006,
    kCommandFormatFinished = 8007,
    kCommandAborted = 8008,
    kCommandEject = 8009,
    kCommandGeneration = 8010,
};

// What a job is doing (the result's status); 1 to 6 are the generation's stages.
enum : int32_t {
    kStatusStarted = 0,
    kStatusBuildingImage = 11,
    kStatusEnumerating = 12,
    kStatusFormatting = 16,
    kStatusWriting = 17,
    kStatusFinalizing = 18,
    kStatusEjecting = 19,
};

// The seven steps of a job, in their order.
enum Step : size_t {
    kStepConvert = 0,
    kStepFormat,
    kStepSlideShows,
    kStepMenus,
    kStepImage,
    kStepWriting,
    kStepFinalizing,
    kStepCount
};

struct StepRecord {
    uint32_t estimate = 0;  // seconds
    uint64_t startTick = 0; // milliseconds of the process clock
    uint64_t lastTick = 0;
    uint32_t progress = 0; // percent
};
using StepRecords = std::array<StepRecord, kStepCount>;

// Weight i = estimate i x 100 / total (rounded down) for the first six, the finalizing step the rest
// up to 100; all 0 when every estimate is 0.
std::array<uint32_t, kStepCount> StepWeights(const StepRecords& steps);
// Sum over the steps of progress x weight / 100, each product rounded down.
uint32_t TotalProgress(const StepRecords& steps, const std::array<uint32_t, kStepCount>& weights);
// The whole seconds from the step's start to its last report; 0 for a step that never started.
uint64_t StepSeconds(const StepRecord& step);
// Sum over the steps of the seconds not yet done, at least 60.
uint32_t RemainingSeconds(const StepRecords& steps);

// The manager's observable; observers receive LDiscScribeCommandResult*.
class DiscScribeObservable : public QelObservable {
public:
    ~DiscScribeObservable() override;
    void Send(LDiscScribeCommandResult& result);
};

// Asked by the engine's progress function: true when the engine is to cancel.
class IProgressNotifier {
public:
    virtual ~IProgressNotifier() = default;
    virtual bool Notify(unsigned long stepCode, uint32_t percent) = 0;
};

// One per manager. Changes of the result take the notifier's lock exclusively, a send takes it shared,
// so progress callbacks of the engine's thread and the job's thread never tear a record. Any thread.
class JobNotifier {
public:
    JobNotifier(DiscScribeObservable& observable, LSignalEvent& abortRequest);

    bool AbortRequested() const { return m_abortRequest.IsActive(); }

    // Kind 4 and `code`; sends nothing.
    void SetFailed(int32_t code);
    // The same with the files that made a generation fail.
    void SetFailed(int32_t code, const LErrorFileList& failedFiles);
    void ReportFailure(int32_t code);
    bool IsFailed() const;
    void SetStatus(int32_t status);
    // Before a job starts: status 0 and no failed files of an earlier job.
    void ResetForJob();
    void SetCommandId(int32_t id);
    // Copies the seven records and computes the weights.
    void SetStepEstimates(const StepRecords& steps);
    StepRecord StepAt(Step step) const;

    void FormatStarted();
    void FormatProgress(uint32_t percent);
    void FormatFinished(LCommandResultId kind, int32_t error);
    void SlideShowsStarted();
    void SlideShowProgress(uint32_t percent);
    void SlideShowsFinished();
    void MenusStarted();
    void MenuProgress(uint32_t percent);
    void MenusFinished();
    void ImageStarted();
    void ImageProgress(uint32_t percent);
    void ImageFinished();
    void WritingStarted();
    void WritingProgress(uint32_t percent);
    void WritingFinished(LCommandResultId kind, int32_t error);
    void FinalizingStarted();
    void FinalizingProgress(uint32_t percent);
    void DiscFinished();
    void Aborted();
    void Completed();
    // A started or progress result of the project generator.
    void GenerationProgress(const LGenerationResult& result);

    // Progress and remaining time from the steps, then the result goes to the observers.
    void Send();
    // A copy of the result as it stands.
    LDiscScribeCommandResult Result() const;

private:
    enum class Tick { Keep, Start, Touch };
    // The result as it goes out, with the total progress and the seconds since conversion started.
    struct Snapshot {
        LDiscScribeCommandResult result;
        uint32_t progress = 0;
        uint64_t elapsedSeconds = 0;
    };
    // Under the exclusive lock: the step's progress (when `progress` >= 0) and ticks, command id,
    // status (when >= 0), kind and error (when >= 0); answers the result as it then stands.
    Snapshot change(size_t step, int64_t progress, Tick tick, int32_t commandId, int32_t status,
                    LCommandResultId kind, int64_t error);
    // Under a lock: the result with its progress and remaining time.
    Snapshot snapshot() const;
    // Logs every fifth percent once and hands the result to the observers.
    void deliver(Snapshot taken);

    mutable std::shared_mutex m_lock;
    LDiscScribeCommandResult m_result;
    DiscScribeObservable& m_observable;
    LSignalEvent& m_abortRequest;
    StepRecords m_steps{};
    std::array<uint32_t, kStepCount> m_weights{};
};

// The engine's progress callbacks during the building of a disc (and the slide-show and menu codes of
// an image build): formatting, slide shows, menus, writing and finalizing. Cancels while an abort is
// requested, until finalizing has begun.
class DefaultProgressNotifier : public IProgressNotifier {
public:
    explicit DefaultProgressNotifier(JobNotifier& notifier) : m_notifier(notifier) {}
    bool Notify(unsigned long stepCode, uint32_t percent) override;

private:
    JobNotifier& m_notifier;
    unsigned long m_lastCode = 0;
    bool m_finalizingReached = false;
    bool m_menusReached = false;
    bool m_slideShowsReached = false;
    bool m_writingReached = false;
};

// The engine's progress function of the session's project while a job builds: registered at
// construction, reset (errors ignored) at destruction.
class ProgressRelay {
public:
    ProgressRelay(IProgressNotifier& notifier, std::shared_ptr<ILAsProjectSession> session);
    ~ProgressRelay();
    ProgressRelay(const ProgressRelay&) = delete;
    ProgressRelay& operator=(const ProgressRelay&) = delete;

    // The engine's ProgressFunction: true without a relay, else the notifier's answer for the step
    // and the fraction as whole percent.
    static bool Progress(double fraction, const void* relay, unsigned long step);

private:
    IProgressNotifier& m_notifier;
    std::shared_ptr<ILAsProjectSession> m_session;
};

} // namespace Velmora::DiscScribe
