// The import observers: download and capsule reports numbered over their batch, transcoder reports
// counted against the transcoder's queue, and their registration by the root and the editing stage.
#include "ImportObservers.h"

#include "ControllerManager.h"
#include "EventQueue.h"
#include "ManualStages.h"
#include "ObserverEvents.h"
#include "StageCorvanne.h"

#include "CapsuleIntake/ILCapsuleIntake.h"
#include "CapsuleIntake/LCapsuleIntakeCommandResult.h"
#include "ClipRecoder/ILClipRecoder.h"
#include "ClipRecoder/LClipRecoderResult.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "ItemFetcher/ILItemFetcher.h"
#include "ItemFetcher/LContentsDownloadCommandResult.h"
#include "os/Clock.h"

#include <new>

namespace Velmora {

namespace {

constexpr int32_t kFatal = 107;
constexpr int32_t kCancelled = 109;
constexpr int32_t kTranscodeCommand = 6;

enum ImportStatus : int32_t { kStarted = 0, kProgress = 1, kFailed = 2, kAborted = 3, kDone = 4 };

// Returns null when memory runs out, so a caller must test the event before filling in movies or
// details. A null name leaves the second text unset.
EventImporting* NewImporting(int32_t id, int32_t progress, const TaskIndex& tasks, int32_t commandId,
                             int32_t error, const LString* name) {
    auto* event = new (std::nothrow) EventImporting(id, progress, tasks, commandId, error);
    if (event != nullptr && name != nullptr) {
        event->SetSecondText(*name);
    }
    return event;
}

} // namespace

// ---- downloads and capsules

TaskIndex ImportTaskObserver::GetTaskIndex() {
    std::lock_guard lock(m_mutex);
    return m_tasks;
}

void ImportTaskObserver::AdvanceTaskIndex() {
    std::lock_guard lock(m_mutex);
    m_tasks.Advance();
}

// Runs wholly under the mutex, so events are posted in the order in which the task index changes.
// An unknown status returns before the batch-end check.
template <class Observable> void ImportTaskObserver::Handle(const Observable& report) {
    const int32_t status = report.GetStatus();
    const int32_t remaining = report.GetRemainCount();
    std::lock_guard lock(m_mutex);
    switch (status) {
    case kStarted:
        // The remaining count leaves out the item being reported, so the total is rebuilt from it:
        // at item 2 with 3 remaining it becomes 5. The batch can thus grow while it runs.
        m_tasks.SetTotal(remaining + m_tasks.GetCurrent());
        Post(NewImporting(m_ids.started, 0, m_tasks, m_ids.commandId, 0, &report.GetContentName()));
        break;
    case kProgress:
        m_tasks.SetTotal(remaining + m_tasks.GetCurrent());
        Post(NewImporting(m_ids.progress, report.GetProgress(), m_tasks, m_ids.commandId, 0, &report.GetContentName()));
        break;
    case kFailed:
        // A failure does not advance the index here. If item 2 of 5 fails and nothing else
        // advances it, the next start still counts as 2 and, with 2 remaining, brings the total
        // down to 4.
        Post(NewImporting(kFatal, report.GetProgress(), m_tasks, m_ids.commandId, report.GetErrorCode(), &report.GetContentName()));
        break;
    case kAborted:
        Post(NewImporting(kCancelled, report.GetProgress(), m_tasks, m_ids.commandId, 0, nullptr));
        break;
    case kDone:
        // The done event takes the index of the finished item, so it is built before the advance.
        // The advance happens even when no event could be allocated, or the next item would repeat
        // the number.
        if (EventImporting* done = NewImporting(m_ids.done, report.GetProgress(), m_tasks, m_ids.commandId, 0, nullptr)) {
            done->Movies() = report.GetSources();
            Post(done);
        }
        m_tasks.Advance();
        break;
    default:
        return;
    }
    if (remaining != 0) {
        return;
    }
    // A done last item posts the batch end after its own done event. A failed one does so for the
    // downloader; with the capsule importer it restarts the numbering without a batch-done event.
    if (status == kDone || (status == kFailed && m_ids.failureEndsBatch)) {
        Post(NewImporting(m_ids.batchDone, report.GetProgress(), m_tasks, m_ids.commandId, 0, nullptr));
        m_tasks.Restart();
    } else if (status == kFailed) {
        m_tasks.Restart();
    }
}

void ImportTaskObserver::update(QelObservable&, void* record) {
    auto* base = static_cast<LCommandResult*>(record);
    if (base == nullptr || base->GetCommandId() != CONTENTS_DOWNLOAD_COMMAND) {
        return;
    }
    if (m_ids.downloads) {
        if (const auto* result = dynamic_cast<const LContentsDownloadCommandResult*>(base)) {
            Handle(result->GetInformation());
        }
    } else if (const auto* result = dynamic_cast<const LCapsuleIntakeCommandResult*>(base)) {
        Handle(result->GetInformation());
    }
}

// A failed last download posts 107 and then 533.
ItemFetcherObserver::ItemFetcherObserver(EventHandler& handler)
    : ImportTaskObserver(handler, Ids{true, 530, 531, 532, 533, 5, true}) {}

// A failed last capsule posts 107 without a 537 after it.
CapsuleIntakeObserver::CapsuleIntakeObserver(EventHandler& handler)
    : ImportTaskObserver(handler, Ids{false, 534, 535, 536, 537, 7, false}) {}

// ---- conversions

void ClipRecoderObserver::SetConversionEstimate(uint32_t seconds, uint32_t conversions) {
    std::lock_guard lock(m_mutex);
    m_estimateSeconds = static_cast<int32_t>(seconds);
    m_estimateLeft = static_cast<int32_t>(conversions);
    // Zero means that the clock has not started. The first started report sets it, so time spent
    // waiting before that does not count against the estimate.
    m_startTick = 0;
}

TaskIndex ClipRecoderObserver::GetTaskIndex() {
    std::lock_guard lock(m_mutex);
    return m_tasks;
}

void ClipRecoderObserver::EndBatch() { m_firstResult = true; }

// The caller holds the mutex. With an estimate for 3 conversions, the third one to finish or fail
// clears the seconds and the clock, and later reports carry no remaining time.
void ClipRecoderObserver::NextConversion(bool endsBatch) {
    if (endsBatch) {
        EndBatch();
    } else {
        m_tasks.Advance();
    }
    if (m_estimateLeft > 0 && --m_estimateLeft == 0) {
        m_estimateSeconds = 0;
        m_startTick = 0;
    }
}

int32_t ClipRecoderObserver::RemainingSeconds(uint64_t now) const {
    // Works in whole signed seconds: an estimate of 120 started at 10000 ms and read at 45500 ms
    // gives 120 + 10 - 45 = 85. Past the estimate the result turns negative instead of wrapping.
    return static_cast<int32_t>(static_cast<int64_t>(m_estimateSeconds) + static_cast<int64_t>(m_startTick / 1000) -
                                static_cast<int64_t>(now / 1000));
}

void ClipRecoderObserver::update(QelObservable&, void* record) {
    const auto* result = dynamic_cast<const LClipRecoderResult*>(static_cast<LCommandResult*>(record));
    if (result == nullptr) {
        return;
    }
    ILClipRecoder* recoder = nullptr;
    try {
        recoder = &m_controllers.GetClipRecoder();
    } catch (const NoSuchElementException&) {
        // Without a transcoder the queue counts as empty below.
        recoder = nullptr;
    }
    std::lock_guard lock(m_mutex);
    if (m_firstResult.exchange(false)) {
        // The conversion being reported is not part of the queued count, so one is added: 3 queued
        // gives 1 of 4.
        m_tasks.SetTotal((recoder != nullptr ? recoder->GetQueuedCount() : 0) + 1);
        m_tasks.SetCurrent(1);
    }
    // Read before NextConversion can use up the estimate, so the last conversion it covers still
    // reports its time.
    const bool estimated = m_estimateLeft > 0;
    const uint64_t now = Os::MonotonicMilliseconds();
    const int32_t progress = ObserverEvents::Progress(*result);
    const LString& name = result->GetName();
    EventImporting* event = nullptr;
    switch (result->GetResult()) {
    case COMMAND_RESULT_STARTED:
        event = NewImporting(526, 0, m_tasks, kTranscodeCommand, 0, &name);
        if (estimated) {
            // Later started reports keep the first tick, so the remaining time runs over the whole
            // set of conversions.
            if (m_startTick == 0) {
                m_startTick = now;
            }
            if (event != nullptr) {
                event->Details()[EventCorvanne::kRemainingSecondsWord] = m_estimateSeconds;
            }
        }
        break;
    case COMMAND_RESULT_PROGRESS:
        event = NewImporting(527, progress, m_tasks, kTranscodeCommand, 0, &name);
        if (estimated && event != nullptr) {
            event->Details()[EventCorvanne::kRemainingSecondsWord] = RemainingSeconds(now);
        }
        break;
    case COMMAND_RESULT_COMPLETED: {
        int32_t id = 528;
        // Conversions queued after the batch was counted extend it: at 3 of 3 with 2 more queued
        // the total becomes 5, the event stays 528 and the index moves to 4. With an empty queue
        // 529 closes the batch.
        if (m_tasks.GetCurrent() >= m_tasks.GetTotal()) {
            const int32_t queued = recoder != nullptr ? recoder->GetQueuedCount() : 0;
            if (queued > 0) {
                m_tasks.SetTotal(m_tasks.GetTotal() + queued);
            } else {
                id = 529;
            }
        }
        event = NewImporting(id, progress, m_tasks, kTranscodeCommand, 0, &name);
        if (event != nullptr) {
            event->Movies().AddVideoSource(result->GetVideoSource());
            if (estimated) {
                event->Details()[EventCorvanne::kRemainingSecondsWord] = RemainingSeconds(now);
            }
        }
        NextConversion(id == 529);
        break;
    }
    case COMMAND_RESULT_ABORTED:
        event = NewImporting(kCancelled, progress, m_tasks, kTranscodeCommand, 0, nullptr);
        // An abort ends the batch whatever is left in it, and the next report counts the queue
        // afresh.
        EndBatch();
        m_estimateSeconds = 0;
        m_estimateLeft = 0;
        m_startTick = 0;
        break;
    case COMMAND_RESULT_FAILED: {
        // Only the batch's last conversion reports its failure; earlier ones are counted off.
        const bool last = m_tasks.GetCurrent() >= m_tasks.GetTotal();
        if (last) {
            event = NewImporting(kFatal, progress, m_tasks, kTranscodeCommand, ObserverEvents::Error(*result), &name);
        }
        NextConversion(last);
        break;
    }
    default:
        break;
    }
    Post(event);
}

// ---- registration

RootImportObservers::RootImportObservers(ControllerManager& controllers, EventHandler& handler)
    : m_controllers(controllers), m_capsules(handler) {
    // The importer is given the address of a member, so the observer must be removed before this
    // object goes.
    m_controllers.GetCapsuleIntake().AddObserver(&m_capsules);
}

RootImportObservers::~RootImportObservers() {
    try {
        m_controllers.GetCapsuleIntake().RemoveObserver(&m_capsules);
    } catch (...) {
        // An exception leaving a destructor would end the process, so it is logged instead.
        LFILE_LOG(u"RootImportObservers - the capsule observer cannot be removed\n");
    }
}

void EditingImportObservers::Attach() {
    try {
        m_controllers.GetClipRecoder().AddObserver(&m_recoder);
    } catch (const NoSuchElementException&) {
        // No transcoder (the event thread could not make one): nothing to watch.
    }
    m_controllers.GetItemFetcher().AddObserver(&m_fetcher);
}

void EditingImportObservers::Detach() {
    m_controllers.GetItemFetcher().RemoveObserver(&m_fetcher);
    try {
        m_controllers.GetClipRecoder().RemoveObserver(&m_recoder);
    } catch (const NoSuchElementException&) {
        // The transcoder is gone: it reports to nobody.
    }
}

StageEditing& EditingStageOf(StageCorvanne& root) {
    // Either cast gives null for a missing or different kind of state, and both cases end in the
    // same exception.
    auto* editing = dynamic_cast<BaseCorvanneMainState*>(root.FindState(StageCorvanne::kEditing));
    auto* stage = editing != nullptr ? dynamic_cast<StageEditing*>(editing->GetSubStage()) : nullptr;
    if (stage == nullptr) {
        throw NoSuchElementException("StageEditing");
    }
    return *stage;
}

} // namespace Velmora
