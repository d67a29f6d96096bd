// DiscScribeManager: the writer manager behind ILDiscScribeManager.
#pragma once

#include "DiscScribe/ILDiscScribeManager.h"

#include "AuthoringJobs.h"
#include "DvdDrive.h"
#include "JobNotifier.h"

#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelSyncObject.h"

namespace Velmora::DiscScribe {

// See ILDiscScribeManager. The manager's lock is its QelSyncObject base.
class DiscScribeManager : public ILDiscScribeManager, public virtual QelSyncObject {
public:
    DiscScribeManager(ILDvdStructManager& structManager, ILAssetItemManager& itemManager, ILEffectKeeper& effectKeeper);
    // Waits until a running job has ended (it asks for no abort) and clears the drive list.
    ~DiscScribeManager() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void Abort() override;
    void Burn(uint64_t projectSize, int32_t targetBitrate, bool formatWhenNeeded, const LString& volumeName,
              bool fitToDisc) override;
    void BuildDvdImage(uint64_t projectSize, int32_t targetBitrate, bool fitToDisc) override;
    void Eject() override;
    uint32_t UpdateDriveList() override;
    uint32_t GetMaxWriteSpeed() override;
    void WaitThradGurdFunctionsFinished() override;
    uint32_t GetDriveCount() override;
    void GetDriveList(LDriveInformationList& list) override;

    // True while no job runs.
    bool IsIdle() const { return m_idle.IsActive(); }

private:
    void finishPreviousJob();
    // Starts `job` on its own thread; false (the job deleted, the manager idle) when no thread can be had.
    bool startJob(AbstractAuthoringThread* job);
    JobContext context();

    ILDvdStructManager& m_structManager;
    ILAssetItemManager& m_itemManager;
    ILEffectKeeper& m_effectKeeper;
    LSignalEvent m_idle;
    LSignalEvent m_abortRequest;
    DiscScribeObservable m_observable;
    JobNotifier m_notifier;
    DvdDriveList m_drives;
};

} // namespace Velmora::DiscScribe
