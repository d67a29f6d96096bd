// ConvertNotifier: the one result record of a generator, and how the stages report through it.
#pragma once

#include "ConvertObservable.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "QelThread/QelSyncObject.h"

#include <mutex>
#include <optional>
#include <vector>

namespace Velmora {

class LFile;

// Every operation holds the notifier's monitor, so the stages' threads never interleave a change
// and its send. "Send" hands the result to the observable's observers on the calling thread;
// observers must not call back into the notifier. Failures and aborts are held back (pending)
// until NotifyIfChanged sends them.
class ConvertNotifier : public virtual QelSyncObject {
public:
    explicit ConvertNotifier(ConvertObservable& observable);
    ~ConvertNotifier() override;

    // Command id, progress 0, started; sends.
    void Start(LCommandId commandId);
    // Sends progress `percent` of `stage` when it is above the last progress or the stage changed, or
    // (given, 0 to 100) the stage's own percent `stagePercent` rose.
    void Progress(unsigned percent, unsigned stage, int stagePercent = -1);
    // Progress 100, completed; sends.
    void NotifyCompleted();
    // Aborted; sends.
    void NotifyAborted();
    // Aborted, held back.
    void SetAborted();
    // Failed with `code`, held back.
    void SetErrorCode(ERROR_CODE code);
    // Failed with `code` because of `file` (the only failed file from now on), held back.
    void SetError(ERROR_CODE code, const LFile& file);
    bool IsFailed() const;
    bool IsAborted() const;
    // Sends what is held back; a failure with failed files goes out as error 10006.
    void NotifyIfChanged();
    // A copy of the result as it stands.
    LGenerationResult GetResult() const;

private:
    void send();

    ConvertObservable& m_observable;
    LGenerationResult m_result;
    bool m_pending = false;
};

// What one stage's objects tell the notifier: passed on at once, or, while the stage runs ahead of
// its turn, held back (its last progress and its error codes in order) and passed on when its turn
// comes, so the run's result shows the stages in their order. Any thread.
class StageReports {
public:
    explicit StageReports(ConvertNotifier& notifier) : m_notifier(notifier) {}
    StageReports(const StageReports&) = delete;
    StageReports& operator=(const StageReports&) = delete;

    // From now on the reports are held.
    void Hold();
    // Passes on what was held, then every report as it comes.
    void Release();
    // Drops what was held; every report from now on is passed on.
    void Discard();
    void Progress(unsigned percent, unsigned stage, int stagePercent = -1);
    void SetErrorCode(ERROR_CODE code);

private:
    struct HeldProgress {
        unsigned percent;
        unsigned stage;
        int stagePercent;
    };
    ConvertNotifier& m_notifier;
    std::mutex m_mutex; // also keeps what is passed on in the order it came
    bool m_held = false;
    std::optional<HeldProgress> m_progress;
    std::vector<ERROR_CODE> m_errors;
};

} // namespace Velmora
