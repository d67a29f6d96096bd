// The writer manager: job starts, the drive list, eject and the write speed.
#include "DiscScribeManager.h"

#include "AsLayoutBuilder/ILAsProjectSession.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "Utility/LWritingSetting.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>

namespace Velmora {

// Starts writer jobs and answers drive queries. Burn and BuildDvdImage take the manager's lock,
// end the previous job, open an engine session and hand it to a new job thread; failures at the
// start reach the caller through the notifier, not a return value. One idle event joins the two
// sides: startJob clears it and the destruction of the job sets it. Abort takes no lock, so it can
// reach a job that a locked call is waiting for.
ILDiscScribeManager::~ILDiscScribeManager() = default;

ILDiscScribeManager* CreateDiscScribeManager(ILDvdStructManager& structManager, ILAssetItemManager& itemManager,
                                             ILEffectKeeper& effectKeeper) {
    // Lack of memory gives the caller null, which it has to check for; any other exception from
    // the constructor passes through. The object is given back with Release, which deletes it.
    try {
        return new DiscScribe::DiscScribeManager(structManager, itemManager, effectKeeper);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora

namespace Velmora::DiscScribe {
namespace {

const char16_t* YesNo(bool value) { return value ? u"yes" : u"no"; }

// The process's engine session; IllegalStateException when the engine does not start or the session
// is locked while the burning library has the drives.
std::shared_ptr<ILAsProjectSession> EngineSession() {
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    // A null session becomes an exception here, so the callers have a single failure path to
    // handle.
    if (!session) {
        throw IllegalStateException("Could not Initialize Authorscript");
    }
    return session;
}

// `format` must hold exactly one %s for a narrow string: the stamp is the only argument passed.
void LogLocalTime(const char16_t* format) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%04d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    LFILE_LOG(format, static_cast<const char*>(stamp));
}

} // namespace

DiscScribeManager::DiscScribeManager(ILDvdStructManager& structManager, ILAssetItemManager& itemManager,
                                     ILEffectKeeper& effectKeeper)
    : m_structManager(structManager), m_itemManager(itemManager), m_effectKeeper(effectKeeper),
      m_notifier(m_observable, m_abortRequest) {
    // No job exists yet, so the event has to start active: finishPreviousJob and the destructor
    // would otherwise wait for a job that never ran.
    m_idle.SetEventActive();
    m_abortRequest.SetEventInActive();
}

DiscScribeManager::~DiscScribeManager() {
    // A running job holds references to the notifier, the events and the drive list of this
    // object, so none of them may go before the job has been destroyed.
    m_idle.Wait();
    try {
        m_drives.Clear();
    } catch (...) {
    }
}

void DiscScribeManager::Release() { delete this; }

void DiscScribeManager::AddObserver(QelObserver* observer) { m_observable.addObserver(observer); }

void DiscScribeManager::RemoveObserver(QelObserver* observer) { m_observable.removeObserver(observer); }

void DiscScribeManager::Abort() {
    // The event is set before the generator is asked to stop, so the request is already visible
    // when the generator's end wakes the job.
    m_abortRequest.SetEventActive();
    AbortCurrentGeneration();
}

JobContext DiscScribeManager::context() {
    // The job gets references, not copies. They stay valid because the destructor waits for the
    // idle event.
    return JobContext{m_notifier, m_idle, m_abortRequest, m_structManager, m_itemManager, m_effectKeeper};
}

void DiscScribeManager::finishPreviousJob() {
    // An active idle event means the last job is destroyed, not merely finished with its work.
    // Otherwise that job is told to abort and the caller blocks here, holding the manager's lock,
    // until it is gone.
    if (!m_idle.IsActive()) {
        m_abortRequest.SetEventActive();
        m_idle.Wait();
    }
    // Also an abort asked for while no job ran must not stop the next job.
    m_abortRequest.SetEventInActive();
    // The reset comes after the wait, so the old job can no longer report through the notifier
    // that the new job will use.
    m_notifier.ResetForJob();
}

bool DiscScribeManager::startJob(AbstractAuthoringThread* job) {
    // This has to come before start: a short job could end and set the event first, and clearing
    // it afterwards would leave the manager busy for good, with the next job start waiting
    // forever.
    m_idle.SetEventInActive();
    job->setJoinable(false);
    // Once start succeeds the job may already have deleted itself, so `job` must not be touched
    // after this call.
    if (!job->start()) {
        delete job; // makes the manager idle again
        return false;
    }
    return true;
}

void DiscScribeManager::Burn(uint64_t projectSize, int32_t targetBitrate, bool formatWhenNeeded,
                             const LString& volumeName, bool fitToDisc) {
    LFILE_LOG(u"%s targetBitrate = %d, FitToDisc = %s\n", u"DiscScribeManager::Burn", targetBitrate, YesNo(fitToDisc));
    QelMonitor hold(this);
    finishPreviousJob();
    std::shared_ptr<ILAsProjectSession> session;
    try {
        // The session comes before the drive scan because the scan asks the engine for its
        // devices.
        session = EngineSession();
    } catch (const IllegalStateException&) {
        LFILE_LOG(u"Could not Initialize Authorscript\n");
        m_notifier.ReportFailure(kErrorNoEngine);
        return;
    }
    m_notifier.SetStatus(kStatusEnumerating);
    // Drives are scanned anew for each burn, so the job works from a fresh list with the saved
    // letter selected, not from an earlier selection.
    const int32_t code = DiscScribe::UpdateDriveList(m_drives, static_cast<uint32_t>(LWritingSetting::GetDriveLetter()));
    if (code != 0) {
        LFILE_LOG(u"failed while Enumerating the device and update the list \n");
        session->Quit();
        m_notifier.ReportFailure(code);
        return;
    }
    auto* job = new BurnDvdThread(context(), m_drives, session, fitToDisc, targetBitrate, projectSize, formatWhenNeeded,
                                  volumeName);
    if (!startJob(job)) {
        m_notifier.ReportFailure(kErrorGeneral);
    }
}

void DiscScribeManager::BuildDvdImage(uint64_t projectSize, int32_t targetBitrate, bool fitToDisc) {
    LFILE_LOG(u"%s targetBitrate = %d, FitToDisc = %s\n", u"DiscScribeManager::BuildDvdImage", targetBitrate,
              YesNo(fitToDisc));
    QelMonitor hold(this);
    finishPreviousJob();
    std::shared_ptr<ILAsProjectSession> session;
    try {
        session = EngineSession();
    } catch (const IllegalStateException&) {
        LFILE_LOG(u"Could not Initialize Authorscript\n");
        m_notifier.ReportFailure(kErrorNoEngine);
        return;
    }
    auto* job = new BuildDvdImageThread(context(), session, fitToDisc, targetBitrate, projectSize);
    // On failure startJob has already deleted the job, so only the report is left to do.
    if (!startJob(job)) {
        m_notifier.ReportFailure(kErrorGeneral);
    }
}

void DiscScribeManager::Eject() {
    QelMonitor hold(this);
    LogLocalTime(u"%s Eject Start\n");
    m_notifier.SetCommandId(kCommandEject);
    m_notifier.SetStatus(kStatusEjecting);
    LDriveInformation drive;
    // The drive's engine device ejects, so the engine has to run until it has.
    std::shared_ptr<ILAsProjectSession> session;
    try {
        session = EngineSession();
        // Selected returns a copy, so the eject below does not depend on later changes to the
        // list.
        drive = m_drives.Selected();
    } catch (const std::exception&) {
        LFILE_LOG(u"Could not Initialize Authorscript\n");
        m_notifier.ReportFailure(kErrorNoEngine);
        return;
    }
    LFILE_LOG(u"%s Eject step2 method=2\n", u"DiscScribeManager::Eject");
    // The code starts as a failure so that an exception caught below, such as a device that cannot
    // be selected, is reported as 330018 and not as success.
    int32_t code = kErrorEjectFailed;
    try {
        code = EjectDrive(drive);
    } catch (const std::exception&) {
    }
    LogLocalTime(u"%s Eject End\n");
    if (code != 0) {
        m_notifier.ReportFailure(code);
    } else {
        m_notifier.Completed();
    }
}

uint32_t DiscScribeManager::UpdateDriveList() {
    QelMonitor hold(this);
    m_notifier.SetStatus(kStatusStarted);
    std::shared_ptr<ILAsProjectSession> session;
    try {
        session = EngineSession();
    } catch (const IllegalStateException&) {
        LFILE_LOG(u"Could not Initialize Authorscript\n");
        m_notifier.ReportFailure(kErrorNoEngine);
        return 0;
    }
    m_notifier.SetStatus(kStatusEnumerating);
    const int32_t code = DiscScribe::UpdateDriveList(m_drives, static_cast<uint32_t>(LWritingSetting::GetDriveLetter()));
    if (code != 0) {
        LFILE_LOG(u"failed while Enumerating Velmora::Error = %d\n", code);
        session->Quit();
        m_notifier.ReportFailure(code);
        return 0;
    }
    return static_cast<uint32_t>(m_drives.Count());
}

uint32_t DiscScribeManager::GetMaxWriteSpeed() {
    QelMonitor hold(this);
    try {
        const std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
        if (!session || m_drives.Count() == 0) {
            return kDvdSpeedFactor1;
        }
        // `drive` is declared after `session` and so is destroyed first: the device is deselected
        // while this method still holds the engine session. With no session, no listed drive or
        // any exception the answer is 1385.
        DvdDrive drive(m_drives.Selected().GetDeviceID());
        return drive.HighestWriteSpeed();
    } catch (...) {
        return kDvdSpeedFactor1;
    }
}

void DiscScribeManager::WaitThradGurdFunctionsFinished() {
    // Taking and dropping the lock waits until a locked call on another thread has returned. It
    // does not wait for the job such a call has started, which runs on without the lock.
    LFILE_LOG(u"WaitThradGurdFunctionsFinished start\n");
    { QelMonitor hold(this); }
    LFILE_LOG(u"WaitThradGurdFunctionsFinished finish\n");
}

// Takes only the list's own monitor, so it answers even while Burn holds the manager's lock and
// waits for a job. A count taken during a scan covers the drives added so far.
uint32_t DiscScribeManager::GetDriveCount() { return static_cast<uint32_t>(m_drives.Count()); }

void DiscScribeManager::GetDriveList(LDriveInformationList& list) { m_drives.CopyAll(list); }

} // namespace Velmora::DiscScribe
