// RlqProjectSaveWrapper: queuing the HD-disc project save and waiting for its result.
#include "RlqProjectSaveWrapper.h"

#include "BurnStructManager.h"

#include "ActionRunner/CommandExecutionException.h"
#include "CoreKit/Log.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "PlanKeeper/PlanKeeperCommandId.h"
#include "Utility/ILHdDiscMediaInfoList.h"

#include <memory>

namespace Velmora {

namespace {
// Turns the project manager's asynchronous save into a blocking call. Serialize queues the save
// and sleeps on m_done, while update, called by the observed manager, picks out the save's result
// and wakes it. m_waiting marks the time in which a result counts, and m_succeeded carries the
// outcome from update back to Serialize.
constexpr uint32_t kWaitStep = 250;
}

RlqProjectSaveWrapper::RlqProjectSaveWrapper(ILPlanKeeper& project, BurnStructManager& data,
                                             const LSignalEvent& abort, uint32_t timeOutMilliSec)
    : m_project(project), m_data(data), m_abort(abort), m_timeOut(timeOutMilliSec) {
    m_project.AddObserver(this);
}

RlqProjectSaveWrapper::~RlqProjectSaveWrapper() {
    m_project.RemoveObserver(this);
    m_done.SetEventActive();
}

bool RlqProjectSaveWrapper::Serialize(const LString& path, int32_t discIndex) {
    m_succeeded = false;
    m_done.SetEventInActive();
    std::unique_ptr<ILHdDiscMediaInfoList> media(ILHdDiscMediaInfoList::Create());
    if (!media) {
        return false;
    }
    if (discIndex != -1 && !m_data.FillDiscMediaInfoList(*media, static_cast<uint32_t>(discIndex))) {
        LFILE_LOG(u"RlqProjectSaveWrapper::Serialize() no media of disc %d\n", discIndex);
        return false;
    }
    int queued = 0;
    // Set before the save is queued: the result may come on the other thread before SaveHdvProject
    // returns, and update would drop it.
    m_waiting = true;
    try {
        queued = m_project.SaveHdvProject(*media, path);
    } catch (const CommandExecutionException&) {
        m_waiting = false;
        LFILE_LOG(u"RlqProjectSaveWrapper::Serialize() SaveHdvProject Error\n");
        return false;
    }
    media.reset();
    if (queued == 0) {
        // The processor numbers every submission from 1: nothing was queued.
        m_waiting = false;
        return false;
    }
    // Abort and time-out are looked at after a wait of 250 ms has run out. With 300000 ms the loop
    // gives up after the 1200th wait, when waited is 299750.
    for (uint32_t waited = 0; !m_done.WaitByTimeout(kWaitStep); waited += kWaitStep) {
        if (m_abort.IsActive() || waited + kWaitStep >= m_timeOut) {
            m_waiting = false;
            LFILE_LOG(u"RlqProjectSaveWrapper::Serialize() gave up waiting for the save\n");
            return false;
        }
    }
    m_waiting = false;
    return m_succeeded;
}

void RlqProjectSaveWrapper::update(QelObservable&, void* record) {
    const auto* result = static_cast<const LPlanKeeperCommandResult*>(record);
    if (result == nullptr || !m_waiting || result->GetCommandId() != PLANKEEPER_SAVE_PROJECT) {
        return;
    }
    if (result->GetResult() == COMMAND_RESULT_COMPLETED) {
        // Stored before the event is set, so that Serialize finds the outcome when it wakes.
        m_succeeded = true;
        m_done.SetEventActive();
    } else if (result->GetResult() == COMMAND_RESULT_FAILED) {
        // m_succeeded stays false here; results other than completed and failed leave Serialize
        // waiting.
        m_done.SetEventActive();
    }
}

} // namespace Velmora
