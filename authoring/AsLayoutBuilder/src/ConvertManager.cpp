// ConvertManager: the estimate table per kind, and the starts, aborts and end of the runs.
#include "ConvertManager.h"

#include "ConvertNotifier.h"
#include "ConvertThread.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelThread.h"
#include "os/Event.h"

#include <memory>

namespace Velmora {
namespace {

// The stills stage's estimate when the original pictures go onto the disc.
constexpr unsigned long kOriginalStillsSeconds = 300;
// A structure counts as large from this many media units plus twice its still lists.
constexpr unsigned kLargeStructureUnits = 100;

// Wait can come back false even with an unlimited timeout, so it is repeated until the event is
// really set. Returning early would let the caller touch the stages while a run still uses them.
void WaitWithoutLimit(ConvertedEvent& event) {
    while (!event.Wait(Os::kWaitForever)) {
    }
}

} // namespace

// The finished event is left set, so the first stopRunningThread passes its wait at once. Only the
// abort event is cleared, because Start refuses to run while it is set.
ConvertManager::ConvertManager(ConvertNotifier& notifier, ILDvdStructManager& structure, ILAssetItemManager& items,
                               ILEffectKeeper& effects, const ConvertStageFactory& makeStages)
    : m_notifier(notifier), m_structure(structure),
      m_stages(makeStages(ConvertStageContext{notifier, structure, items, effects, m_abortEvent})) {
    // Events are made set: idle, and no stop requested.
    m_abortEvent.Reset();
}

ConvertManager::~ConvertManager() {
    QelMonitor monitor(this);
    // The wait happens with the monitor held, which works only because a running thread never
    // takes this monitor. The stages may go only after it, since the run works on them.
    stopRunningThread();
    // Reverse order of construction.
    m_stages.openEstimateLog = nullptr;
    m_stages.project.reset();
    m_stages.transitions.reset();
    m_stages.stills.reset();
    m_stages.contents.reset();
    m_stages.audioTimeline.reset();
    m_stages.music.reset();
}

// Expects the caller to hold the monitor. When nothing runs, the finished event is already set and
// this falls straight through. The abort event is cleared last, so that the old run can still see
// the request and the next one does not start out aborted.
void ConvertManager::stopRunningThread() {
    m_abortEvent.Set();
    WaitWithoutLimit(m_finishedEvent);
    m_abortEvent.Reset();
}

bool ConvertManager::IsLargeStructure() {
    QelMonitor monitor(this);
    // Added up in 64 bits so that large counts cannot wrap. 40 media units and 30 still lists give
    // 100, which is large; 41 and 29 give 99, which is not.
    const unsigned long long units =
        static_cast<unsigned long long>(m_structure.GetTotalMediaUnitCount()) + 2ull * m_structure.GetStillListCount();
    return units >= kLargeStructureUnits;
}

LCommandId ConvertManager::ModeOf(ConvertKind kind) {
    switch (kind) {
    case ConvertKind::DVD_BURN:
    case ConvertKind::SNUGFIT_DVD_BURN:
        return ASLAYOUTBUILDER_BURNING;
    case ConvertKind::QUICK_PREVIEW:
        // Start gets here with the monitor held and IsLargeStructure takes it again, so the
        // monitor has to admit its owner a second time.
        return IsLargeStructure() ? static_cast<LCommandId>(6002) : static_cast<LCommandId>(6001);
    case ConvertKind::ELABORATE_PREVIEW:
        break;
    }
    return static_cast<LCommandId>(6001);
}

void ConvertManager::fillEstimate(ConvertKind kind, int targetBitrate) {
    // The values are gathered in a local and stored at the end, so a stage that throws leaves the
    // previous estimate whole.
    StageTimeEstimate estimate;
    auto& seconds = estimate.seconds;
    const bool quick = kind == ConvertKind::QUICK_PREVIEW;
    const bool quickSmall = quick && !IsLargeStructure();

    seconds[StageTimeEstimate::BACKGROUND_MUSIC] =
        quick ? m_stages.music->EstimateForQuickPreview() : m_stages.music->EstimateForBurning();
    seconds[StageTimeEstimate::AUDIO_TIMELINE] =
        quickSmall ? m_stages.audioTimeline->EstimateAudioOnly() : m_stages.audioTimeline->EstimateFull();
    if (kind == ConvertKind::SNUGFIT_DVD_BURN) {
        seconds[StageTimeEstimate::VIDEO] = m_stages.contents->EstimateForSnugfitBurning(targetBitrate);
    } else if (quickSmall) {
        seconds[StageTimeEstimate::VIDEO] = m_stages.contents->EstimateForQuickPreview(targetBitrate);
    } else {
        // Besides DVD_BURN this serves the elaborate preview and the quick preview of a large
        // structure.
        seconds[StageTimeEstimate::VIDEO] = m_stages.contents->EstimateForBurning(targetBitrate);
    }
    const bool burning = kind == ConvertKind::DVD_BURN || kind == ConvertKind::SNUGFIT_DVD_BURN;
    seconds[StageTimeEstimate::STILLS] =
        burning && m_stages.stills->WillCopyOriginalStills() ? kOriginalStillsSeconds : 0;
    seconds[StageTimeEstimate::MENUS_AND_TRANSITIONS] = quick ? 0 : m_stages.transitions->Estimate();
    seconds[StageTimeEstimate::PROJECT_GENERATION] = m_stages.project->Estimate(!quick);
    m_estimate = estimate;
}

unsigned long long ConvertManager::Estimate(ConvertKind kind, int targetBitrate) {
    QelMonitor monitor(this);
    fillEstimate(kind, targetBitrate);
    return m_estimate.Total();
}

void ConvertManager::Start(ConvertKind kind, LAsProject* project, int targetBitrate) {
    QelMonitor monitor(this);
    // Has to come before stopRunningThread, which clears the abort event and would make the
    // manager startable again after Abort.
    if (m_abortEvent.IsSet()) {
        return;
    }
    // The old run must have ended before the estimate is refilled, because the thread reads it
    // through GetEstimate.
    stopRunningThread();
    const LCommandId mode = ModeOf(kind);
    fillEstimate(kind, targetBitrate);
    // Cleared only after the estimates succeeded. If they throw, the event is still set and the
    // next stop does not wait for a thread that was never made.
    m_finishedEvent.Reset();
    auto thread = std::make_unique<ConvertThread>(mode, *this, project);
    thread->setJoinable(false);
    if (thread->start()) {
        // The thread owns itself now; its end sets the finished event.
        (void)thread.release();
        return;
    }
    // Without a thread the run fails at once; destroying the thread object sets the finished event.
    thread.reset();
    LFILE_LOG(u"ConvertManager::Start - no conversion thread.\n");
    m_notifier.Start(mode);
    m_notifier.SetErrorCode(ASLAYOUTBUILDER_ERROR_UNKNOWN);
    m_notifier.NotifyIfChanged();
}

void ConvertManager::Abort() {
    QelMonitor monitor(this);
    // Set before the stages are asked to stop and not cleared here, which is what makes later
    // calls of Start return at once.
    m_abortEvent.Set();
    m_stages.project->Abort();
    m_stages.transitions->Abort();
    m_stages.contents->Abort();
    m_stages.audioTimeline->Abort();
    m_stages.music->Abort();
    QelThread::sleep(1);
}

} // namespace Velmora
