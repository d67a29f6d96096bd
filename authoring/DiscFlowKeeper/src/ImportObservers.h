// The observers of the import packages - the contents downloader, the video capsule importer and the
// media transcoder - and the sets of them that the root and the editing stage own and register.
#pragma once

#include "CaptureObservers.h"
#include "Events.h"
#include "PackageObservers.h"

#include "Utility/LCommandId.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Velmora {

class ControllerManager;
class LVideoSourceList;
class StageCorvanne;
class StageEditing;

// The one algorithm of the downloader's and the capsule importer's observers over their item reports
// (LContentsDownloadCommandResult or LCapsuleIntakeCommandResult, both command 14000, told apart by
// the record's type): started, progress and done events numbered by a
// task index over the batch, the batch's end, failures and aborts.
class ImportTaskObserver : public PackageObserver {
public:
    // The ids of started, progress, done and batch-done; the command id of the events.
    struct Ids {
        // The downloader's records (else the capsule importer's).
        bool downloads;
        int32_t started;
        int32_t progress;
        int32_t done;
        int32_t batchDone;
        int32_t commandId;
        // The batch also ends after a failed last item (the downloader), or only after a done one.
        bool failureEndsBatch;
    };
    ImportTaskObserver(EventHandler& handler, const Ids& ids) : PackageObserver(handler), m_ids(ids) {}
    void update(QelObservable& observable, void* record) override;

    // The task index now (a copy).
    TaskIndex GetTaskIndex();
    // The next task.
    void AdvanceTaskIndex();

private:
    // What one report of either package says, read through its observable.
    template <class Observable> void Handle(const Observable& report);

    Ids m_ids;
    // Changed by the package's thread and by the facade's download request.
    std::mutex m_mutex;
    TaskIndex m_tasks;
};

// The contents downloader (LContentsDownloadCommandResult); command id 5, events 530 to 533.
class ItemFetcherObserver final : public ImportTaskObserver {
public:
    explicit ItemFetcherObserver(EventHandler& handler);
};

// The video capsule importer (LCapsuleIntakeCommandResult); command id 7, events 534 to 537.
class CapsuleIntakeObserver final : public ImportTaskObserver {
public:
    explicit CapsuleIntakeObserver(EventHandler& handler);
};

// The media transcoder (LClipRecoderResult); command id 6, events 526 to 529, 107 and 109. The batch
// counts the conversions queued in the transcoder when its first report comes. The editing stage owns
// one; the automatic stages make theirs through the controller manager and set its estimate.
class ClipRecoderObserver final : public ConversionObserver {
public:
    ClipRecoderObserver(EventHandler& handler, ControllerManager& controllers)
        : ConversionObserver(handler), m_controllers(controllers) {}
    void update(QelObservable& observable, void* record) override;

    // The next report counts the batch again (a new batch of conversions is being queued).
    void SetRecount() { m_firstResult = true; }
    // The automatic stage's estimate of the batch: its seconds and the conversions it covers.
    void SetConversionEstimate(uint32_t seconds, uint32_t conversions) override;
    TaskIndex GetTaskIndex();

private:
    void EndBatch();
    // One conversion is done: the batch ends or the next one is counted, and the conversion is counted
    // off the estimate (which goes when none is left).
    void NextConversion(bool endsBatch);
    int32_t RemainingSeconds(uint64_t now) const;

    ControllerManager& m_controllers;
    std::mutex m_mutex;
    TaskIndex m_tasks;
    std::atomic<bool> m_firstResult{true};
    uint64_t m_startTick = 0;
    int32_t m_estimateSeconds = 0;
    int32_t m_estimateLeft = 0;
};

// The root's observer of the capsule importer, registered with it while the root lives.
class RootImportObservers {
public:
    RootImportObservers(ControllerManager& controllers, EventHandler& handler);
    ~RootImportObservers();
    RootImportObservers(const RootImportObservers&) = delete;
    RootImportObservers& operator=(const RootImportObservers&) = delete;

private:
    ControllerManager& m_controllers;
    CapsuleIntakeObserver m_capsules;
};

// The editing stage's observers of the transcoder and the downloader: added to their packages when
// the stage is entered, removed when it is left.
class EditingImportObservers {
public:
    EditingImportObservers(ControllerManager& controllers, EventHandler& handler)
        : m_controllers(controllers), m_recoder(handler, controllers), m_fetcher(handler) {}
    void Attach();
    void Detach();
    ClipRecoderObserver& GetClipRecoderObserver() { return m_recoder; }
    ItemFetcherObserver& GetItemFetcherObserver() { return m_fetcher; }

private:
    ControllerManager& m_controllers;
    ClipRecoderObserver m_recoder;
    ItemFetcherObserver m_fetcher;
};

// The editing stage below the root; NoSuchElementException "StageEditing" when the root has none.
StageEditing& EditingStageOf(StageCorvanne& root);

} // namespace Velmora
