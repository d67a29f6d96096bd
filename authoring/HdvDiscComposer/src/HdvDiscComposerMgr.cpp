// HdvDiscComposerMgr: starting, continuing and stopping the burn and estimation threads.
#include "HdvDiscComposerMgr.h"

#include "CoreKit/Log.h"

#include <mutex>
#include <new>

namespace Velmora {

IHdvDiscComposerMgr::~IHdvDiscComposerMgr() = default;

void HdvDiscComposerObservable::Notify(void* record) {
    const std::lock_guard<QelSyncObject> hold(m_lock);
    setChanged();
    notifyObservers(record);
}

HdvDiscComposerJob::~HdvDiscComposerJob() {
    m_idle.SetEventActive();
}

HdvDiscComposerMgr::HdvDiscComposerMgr(ILBurnerKeeper& burnerKeeper, std::unique_ptr<HdvDiscComposerJobMaker> jobs)
    : m_burnerKeeper(burnerKeeper), m_jobs(std::move(jobs)) {
    LFILE_LOG(u"HdvDiscComposerMgr Constructed\n");
    m_burnIdle.SetEventActive();
    m_estimationIdle.SetEventActive();
}

HdvDiscComposerMgr::~HdvDiscComposerMgr() {
    LFILE_LOG(u"HdvDiscComposerMgr Destructed\n");
    m_abort.SetEventActive();
    // A burn that waits for the next disc waits for the continue event only.
    m_continue.SetEventActive();
    m_estimationIdle.Wait();
    m_burnIdle.Wait();
}

void HdvDiscComposerMgr::Release() {
    delete this;
}

void HdvDiscComposerMgr::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void HdvDiscComposerMgr::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

void HdvDiscComposerMgr::stopRunningJobs() {
    if (!m_estimationIdle.IsActive()) {
        m_abort.SetEventActive();
        m_estimationIdle.Wait();
    }
    if (!m_burnIdle.IsActive()) {
        m_abort.SetEventActive();
        m_continue.SetEventActive();
        m_burnIdle.Wait();
    }
}

bool HdvDiscComposerMgr::startJob(HdvDiscComposerJob* job, LSignalEvent& idle) {
    if (job == nullptr) {
        return false;
    }
    idle.SetEventInActive();
    if (!job->start()) {
        delete job; // signals idle again
        return false;
    }
    // From here the thread owns the job and deletes it when its run ends.
    job->detach();
    return true;
}

int32_t HdvDiscComposerMgr::Burn(ILDvdStructManager& structure, ILPlanKeeper& project, bool overwriteAllowed,
                                 int32_t) {
    LFILE_LOG(u"HdvDiscComposerMgr::Burn Called\n");
    stopRunningJobs();
    m_abort.SetEventInActive();
    m_overwriteAllowed = overwriteAllowed;
    {
        const std::lock_guard<std::recursive_mutex> hold(m_burnLock);
        m_burnResult = LHdvDiscComposerBurnCommandResult(kHdvDiscComposerBurnCommand);
    }
    HdvDiscComposerJob* job = nullptr;
    try {
        job = m_jobs->MakeBurnJob(*this, structure, project);
    } catch (const std::bad_alloc&) {
        job = nullptr;
    }
    if (!startJob(job, m_burnIdle)) {
        LFILE_LOG(u"HdvDiscComposerMgr::Burn no burn thread\n");
        const std::lock_guard<std::recursive_mutex> hold(m_burnLock);
        m_burnResult.SetResult(COMMAND_RESULT_FAILED);
        NotifyBurnResult();
    }
    return 0;
}

int32_t HdvDiscComposerMgr::ContinueBurning(bool overwriteAllowed) {
    LFILE_LOG(u"HdvDiscComposerMgr::ContinueBurning Called\n");
    if (m_burnIdle.IsActive() || m_continue.IsActive()) {
        return kHdvDiscComposerFail;
    }
    if (overwriteAllowed) {
        m_overwriteAllowed = true;
    }
    m_continue.SetEventActive();
    return 0;
}

bool HdvDiscComposerMgr::CancelBurning() {
    LFILE_LOG(u"HdvDiscComposerMgr::CancelBurning Called\n");
    if (m_burnIdle.IsActive()) {
        return false;
    }
    m_abort.SetEventActive();
    m_continue.SetEventActive();
    m_burnIdle.Wait();
    return true;
}

bool HdvDiscComposerMgr::GetProgress(LHdvDiscComposerBurnCommandResult& record) {
    LFILE_LOG(u"HdvDiscComposerMgr::GetProgress Called\n");
    const std::lock_guard<std::recursive_mutex> hold(m_burnLock);
    record = m_burnResult;
    return true;
}

int32_t HdvDiscComposerMgr::GetEstimationInfo(ILDvdStructManager& structure, const uint64_t* mode) {
    LFILE_LOG(u"HdvDiscComposerMgr::GetEstimationInfo Called\n");
    stopRunningJobs();
    m_abort.SetEventInActive();
    m_estimationResult = LHdvDiscComposerEstCommandResult(kHdvDiscComposerEstimateCommand);
    HdvDiscComposerJob* job = nullptr;
    try {
        job = m_jobs->MakeEstimationJob(*this, structure, mode != nullptr ? *mode : 0);
    } catch (const std::bad_alloc&) {
        job = nullptr;
    }
    if (!startJob(job, m_estimationIdle)) {
        LFILE_LOG(u"HdvDiscComposerMgr::GetEstimationInfo no estimation thread\n");
        m_estimationResult.SetResult(COMMAND_RESULT_FAILED);
        NotifyEstimationResult();
    }
    return 0;
}

bool HdvDiscComposerMgr::CancelEstimating() {
    LFILE_LOG(u"HdvDiscComposerMgr::CancelEstimating Called\n");
    if (m_estimationIdle.IsActive()) {
        return false;
    }
    m_abort.SetEventActive();
    m_estimationIdle.Wait();
    return true;
}

IHdvDiscComposerMgr* CreateHdvDiscComposerMgr(ILBurnerKeeper& burnerKeeper) {
    try {
        return new HdvDiscComposerMgr(burnerKeeper, MakeHdvDiscComposerJobMaker());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
