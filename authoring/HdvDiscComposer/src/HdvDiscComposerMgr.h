// HdvDiscComposerMgr: the composer manager, its observable and the worker threads' base.
#pragma once

#include "HdvDiscComposer/IHdvDiscComposerMgr.h"

#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelSyncObject.h"
#include "QelThread/QelThread.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class HdvDiscComposerMgr;

// The manager's observable; notifications are made under its own lock, one at a time.
class HdvDiscComposerObservable : public QelObservable {
public:
    // Marks the observable changed and hands `record` to every observer, holding the lock meanwhile.
    void Notify(void* record);

private:
    QelSyncObject m_lock;
};

// The base of the burn and estimation threads: made with new, started detached by the manager, and
// deleted when run() returns; the destructor signals the idle event the manager waits for, so a job
// must not touch the manager after its destructor has begun.
class HdvDiscComposerJob : public QelThread {
public:
    ~HdvDiscComposerJob() override;

protected:
    HdvDiscComposerJob(const char* name, LSignalEvent& idle) : QelThread(name), m_idle(idle) {}

private:
    LSignalEvent& m_idle;
};

// Makes the two worker threads. A null answer means no thread could be made.
class HdvDiscComposerJobMaker {
public:
    virtual ~HdvDiscComposerJobMaker() = default;
    virtual HdvDiscComposerJob* MakeBurnJob(HdvDiscComposerMgr& manager, ILDvdStructManager& structure,
                                            ILPlanKeeper& project) = 0;
    virtual HdvDiscComposerJob* MakeEstimationJob(HdvDiscComposerMgr& manager, ILDvdStructManager& structure,
                                                  uint64_t mode) = 0;
};

// The product's threads.
std::unique_ptr<HdvDiscComposerJobMaker> MakeHdvDiscComposerJobMaker();

class HdvDiscComposerMgr : public IHdvDiscComposerMgr {
public:
    HdvDiscComposerMgr(ILBurnerKeeper& burnerKeeper, std::unique_ptr<HdvDiscComposerJobMaker> jobs);
    HdvDiscComposerMgr(const HdvDiscComposerMgr&) = delete;
    HdvDiscComposerMgr& operator=(const HdvDiscComposerMgr&) = delete;
    ~HdvDiscComposerMgr() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    int32_t Burn(ILDvdStructManager& structure, ILPlanKeeper& project, bool overwriteAllowed,
                 int32_t unused) override;
    int32_t ContinueBurning(bool overwriteAllowed) override;
    bool CancelBurning() override;
    bool GetProgress(LHdvDiscComposerBurnCommandResult& record) override;
    int32_t GetEstimationInfo(ILDvdStructManager& structure, const uint64_t* mode) override;
    bool CancelEstimating() override;

    // What only the worker threads use.
    // The burn record and the burn's progress block are written holding this lock, and notified
    // holding it; GetProgress copies the record under it.
    std::recursive_mutex& GetBurnLock() { return m_burnLock; }
    virtual LHdvDiscComposerBurnCommandResult& GetBurnResult() { return m_burnResult; }
    virtual LHdvDiscComposerEstCommandResult& GetEstimationResult() { return m_estimationResult; }
    virtual void NotifyBurnResult() { m_observable.Notify(&m_burnResult); }
    virtual void NotifyEstimationResult() { m_observable.Notify(&m_estimationResult); }
    virtual LSignalEvent& GetBurnIdleEvent() { return m_burnIdle; }
    virtual LSignalEvent& GetEstimationIdleEvent() { return m_estimationIdle; }
    virtual LSignalEvent& GetAbortEvent() { return m_abort; }
    virtual LSignalEvent& GetContinueEvent() { return m_continue; }
    virtual ILBurnerKeeper& GetBurnerKeeper() { return m_burnerKeeper; }
    virtual bool IsOverwriteAllowed() const { return m_overwriteAllowed; }
    virtual void ClearOverwriteAllowed() { m_overwriteAllowed = false; }

private:
    void stopRunningJobs();
    // Starts `job` with `idle` reset; a job that cannot be made or started leaves `idle` signalled and
    // answers false.
    static bool startJob(HdvDiscComposerJob* job, LSignalEvent& idle);

    ILBurnerKeeper& m_burnerKeeper;
    HdvDiscComposerObservable m_observable;
    std::recursive_mutex m_burnLock;
    LHdvDiscComposerBurnCommandResult m_burnResult{kHdvDiscComposerBurnCommand};
    LHdvDiscComposerEstCommandResult m_estimationResult{kHdvDiscComposerEstimateCommand};
    LSignalEvent m_abort;
    LSignalEvent m_burnIdle;
    LSignalEvent m_estimationIdle;
    LSignalEvent m_continue;
    bool m_overwriteAllowed = false;
    std::unique_ptr<HdvDiscComposerJobMaker> m_jobs;
};

} // namespace Velmora
