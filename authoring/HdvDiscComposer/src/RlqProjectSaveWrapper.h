// RlqProjectSaveWrapper: the disc's project file RlqHDPj.xml, saved by the project manager.
#pragma once

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class BurnStructManager;
class ILPlanKeeper;

// Observes the project manager from construction to destruction. Serialize runs on the burn thread;
// update comes on the project manager's command thread and only sets the result and the done event.
class RlqProjectSaveWrapper : public QelObserver {
public:
    // How long Serialize waits for the save's result before it gives up.
    static constexpr uint32_t kDefaultTimeOutMilliSec = 300000;

    // Borrows all three; `abort` is the burn's abort event (active = abort).
    RlqProjectSaveWrapper(ILPlanKeeper& project, BurnStructManager& data, const LSignalEvent& abort,
                          uint32_t timeOutMilliSec = kDefaultTimeOutMilliSec);
    ~RlqProjectSaveWrapper() override;
    RlqProjectSaveWrapper(const RlqProjectSaveWrapper&) = delete;
    RlqProjectSaveWrapper& operator=(const RlqProjectSaveWrapper&) = delete;

    // Saves the HD-disc project with the media of disc `discIndex` (none for -1) to `path` and waits,
    // in steps of 250 ms, for the save's result. True only when the save completed; false when the
    // media cannot be listed, the save cannot be queued, it failed, the abort event became active or
    // the time-out passed.
    bool Serialize(const LString& path, int32_t discIndex);

    void update(QelObservable& observable, void* record) override;

private:
    ILPlanKeeper& m_project;
    BurnStructManager& m_data;
    const LSignalEvent& m_abort;
    uint32_t m_timeOut;
    LSignalEvent m_done;
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_succeeded{false};
};

} // namespace Velmora
