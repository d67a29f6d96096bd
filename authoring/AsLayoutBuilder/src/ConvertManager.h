// ConvertManager: the stage objects of a generator, their estimates, and the start and stop of runs.
#pragma once

#include "ConvertStages.h"
#include "ConvertedEvent.h"
#include "StageTimeEstimate.h"

#include "QelThread/QelSyncObject.h"
#include "Utility/LCommandId.h"

class LAsProject;

namespace Velmora {

class ConvertNotifier;
class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;

// The four kinds of project a generator makes.
enum class ConvertKind { DVD_BURN, SNUGFIT_DVD_BURN, QUICK_PREVIEW, ELABORATE_PREVIEW };

// Every public operation holds the manager's monitor; a running thread does not. One run at a time:
// a start stops the running thread (through the abort event) and waits for its end. After Abort the
// abort event stays set and later starts do nothing.
class ConvertManager : public QelSyncObject {
public:
    ConvertManager(ConvertNotifier& notifier, ILDvdStructManager& structure, ILAssetItemManager& items,
                   ILEffectKeeper& effects, const ConvertStageFactory& makeStages = MakeEngineConvertStages);
    // Stops a running thread, waits for its end, then destroys the stages in reverse order.
    ~ConvertManager() override;
    ConvertManager(const ConvertManager&) = delete;
    ConvertManager& operator=(const ConvertManager&) = delete;

    // Fills the estimates for `kind` and starts a thread that generates into `project` (borrowed for
    // the run). Exceptions of the stages' collections reach the caller, and then no thread starts.
    void Start(ConvertKind kind, LAsProject* project, int targetBitrate);
    // Fills the estimates as Start would and returns their total in seconds. Only while no run goes on.
    unsigned long long Estimate(ConvertKind kind, int targetBitrate);
    // Sets the abort event and asks every stage to stop; does not wait.
    void Abort();

    // The mode a start of `kind` runs: 6001, 6002 or 6003.
    LCommandId ModeOf(ConvertKind kind);
    // 100 or more media units in the movie lists plus twice the still lists.
    bool IsLargeStructure();

    // What the conversion thread takes for its run.
    ConvertNotifier& GetNotifier() { return m_notifier; }
    ConvertStages& GetStages() { return m_stages; }
    const StageTimeEstimate& GetEstimate() const { return m_estimate; }
    ConvertedEvent& GetFinishedEvent() { return m_finishedEvent; }
    ConvertedEvent& GetAbortEvent() { return m_abortEvent; }

private:
    void fillEstimate(ConvertKind kind, int targetBitrate);
    void stopRunningThread();

    ConvertNotifier& m_notifier;
    ILDvdStructManager& m_structure;
    // Before the stages: they are made with the abort event and go before it.
    ConvertedEvent m_finishedEvent;
    ConvertedEvent m_abortEvent;
    ConvertStages m_stages;
    StageTimeEstimate m_estimate;
};

} // namespace Velmora
