/*
 * Decides which engine holds the writer drive and sends drive queries to the controller that
 * matches the current mode. A query takes the wrapper's lock, looks up the controller table by
 * mode and ends in the drive manager, the DVD writer manager or the null controller. A refresh
 * runs on its own thread, refills the shared caches and then tells the waiting callbacks. Two
 * events carry its state: the idle event is inactive from the making of the refresh thread until
 * its end, and the stop event keeps a refresh from enumerating. Mode switches raise the stop event
 * and wait for idle before they take the lock, which the refresh itself needs.
 */
#include "DriveControllerWrapper.h"

#include "ControllerManager.h"
#include "DvdInformationCaches.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "COM/ComBase.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistryLoader.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelThread.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LDriveInformationWithoutMediaInfoList.h"
#include "Utility/LWritingSetting.h"
#include "VRWriterManager.h"

#include <memory>
#include <new>
#include <vector>

namespace Velmora {

namespace {

constexpr const char16_t* kAuthoringEngineKey =
    u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine";
constexpr const char16_t* kUseAuthoringEngineValue = u"UseAuthorScriptToGetDriveInformation";
// The two filters handed to GetDriveLetterIndexList: the first when every drive is wanted, the
// second when the caller asks for writers alone.
constexpr int kAllDrives = 0;
constexpr int kWriterDrives = 1;

// Read from the settings at each call, so a newly chosen drive takes effect at the next eject or
// speed query.
int WritingDriveLetter() {
    return static_cast<int>(LWritingSetting::GetDriveLetter());
}

} // namespace

// ---- the drive manager's controller

DriveControllerWrapper::PrimoSdkController::PrimoSdkController(ControllerManager& controllers,
                                                               DvdInformationCaches& caches)
    : m_controllers(controllers), m_caches(caches) {}

ILBurnerKeeper& DriveControllerWrapper::PrimoSdkController::Burner() {
    return m_controllers.GetBurnerKeeper();
}

// The result says that the request was passed on, not that a medium came out; the drive manager's
// call gives nothing back to test here.
bool DriveControllerWrapper::PrimoSdkController::Eject() {
    LFILE_LOG(u"Eject\n");
    Burner().Eject(WritingDriveLetter());
    return true;
}

// Rebuilds the caches from nothing. The result tells whether a writable drive was found, so with
// read-only drives alone the caches are filled and the answer is still false.
bool DriveControllerWrapper::PrimoSdkController::EnumerateDrives() {
    LFILE_LOG(u"EnumerateDrives Start\n");
    ILBurnerKeeper& burner = Burner();
    // The drive manager is reset before the letters are asked for, so that the list reflects the
    // drives present now.
    burner.ResetDriveControl();
    m_caches.Clear();
    std::vector<uint32_t> letters;
    burner.GetDriveLetterIndexList(letters, kAllDrives);
    for (const uint32_t letter : letters) {
        LDriveInformation drive = burner.GetDriveInformation(static_cast<int>(letter));
        // The medium is queried separately and put into the drive record before it is cached,
        // because UpdateDriveInformation later reads the medium's state from the cached record.
        drive.SetMediaInfo(burner.GetMediaInformation(static_cast<int>(letter)));
        m_caches.AddDriveInformation(drive);
    }
    LFILE_LOG(u"EnumerateDrives End\n");
    return m_caches.GetWritableDriveCount() > 0;
}

uint32_t DriveControllerWrapper::PrimoSdkController::UpdateMaxWriteSpeed() {
    const uint32_t speed = Burner().GetMaxSpeedToWrite(WritingDriveLetter());
    // The cache is the way this speed reaches other code on a refresh: UpdateDriveInformation
    // ignores the return value.
    m_caches.SetWriteSpeed(static_cast<int32_t>(speed));
    return speed;
}

bool DriveControllerWrapper::PrimoSdkController::GetDriveInformationsWithoutMediaInfo(
    LDriveInformationWithoutMediaInfoList& list, bool all) {
    ILBurnerKeeper& burner = Burner();
    std::vector<uint32_t> letters;
    // Drives are appended to the caller's list, which is not emptied first. No medium is asked
    // about, which spares the per-drive query that EnumerateDrives makes.
    burner.GetDriveLetterIndexList(letters, all ? kAllDrives : kWriterDrives);
    for (const uint32_t letter : letters) {
        list.AddInformation(
            LDriveInformationWithoutMediaInfo(burner.GetDriveInformation(static_cast<int>(letter))));
    }
    LFILE_LOG(u"GetDriveInformationsWithoutMediaInfo End\n");
    return true;
}

// ---- the DVD writer manager's controller

DriveControllerWrapper::DiscScribeManagerController::DiscScribeManagerController(
    ControllerManager& controllers, DvdInformationCaches& caches)
    : m_controllers(controllers), m_caches(caches) {}

bool DriveControllerWrapper::DiscScribeManagerController::Eject() {
    m_controllers.GetDiscScribeManager().Eject();
    return true;
}

// Unlike the drive manager's version, this clears the caches only once the engine has delivered a
// new list. After a failed refresh the earlier drives therefore stay in the caches.
bool DriveControllerWrapper::DiscScribeManagerController::EnumerateDrives() {
    ILDiscScribeManager& writer = m_controllers.GetDiscScribeManager();
    // No writer found counts as a failed refresh (the manager reports its failures itself).
    if (writer.UpdateDriveList() == 0) {
        return false;
    }
    LDriveInformationList drives;
    writer.GetDriveList(drives);
    m_caches.Clear();
    for (unsigned i = 0; i < drives.GetListCount(); ++i) {
        m_caches.AddDriveInformation(drives.GetDriveInformation(i));
    }
    return true;
}

uint32_t DriveControllerWrapper::DiscScribeManagerController::UpdateMaxWriteSpeed() {
    return m_controllers.GetDiscScribeManager().GetMaxWriteSpeed();
}

// ---- the refresh thread

class DriveControllerWrapper::UpdateInformationThread final : public QelThread {
public:
    UpdateInformationThread(DriveControllerWrapper& wrapper, UpdateDriveInformationCallback* callback)
        : QelThread("UpdateInformationThread"), m_wrapper(wrapper), m_callback(callback) {
        // Marks the wrapper busy already at construction, before the thread starts. StartRefresh
        // makes the object under the start lock, so no second request can see an idle wrapper in
        // between.
        m_wrapper.m_idleEvent.SetEventInActive();
    }
    // The thread object goes after its run (or, never started, after the wrapper gave the idle event
    // back): it touches none of the wrapper's events, so a refresh started in the meantime keeps its
    // own stop request.
    ~UpdateInformationThread() override = default;

    void run() override {
        // Everything the thread needs of the wrapper is read before the idle event is given back;
        // after that the wrapper may go.
        LSignalEvent& idle = m_wrapper.m_idleEvent;
        // Stays 0 when COM cannot be entered or the refresh throws; callbacks that joined are then
        // told 0.
        int writable = 0;
        // SUCCEEDED also accepts the answer that COM was already initialised on this thread, which
        // needs its own CoUninitialize as well. On failure the refresh is skipped and no
        // CoUninitialize may follow.
        const bool comEntered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        if (comEntered) {
            // An exception must not leave run(): the idle event would stay inactive and every
            // waiter would block for good.
            try {
                m_wrapper.OnRefreshThreadStarted();
                writable = m_wrapper.UpdateDriveInformation();
                Tell(m_callback, writable);
            } catch (...) {
                LFILE_LOG(u"DriveControllerWrapper - update drive information error!\n");
            }
            CoUninitialize();
        }
        // Destroys a callback that was not told. This happens while the wrapper still counts as
        // busy, so whoever waits for idle finds the callback gone.
        m_callback.reset();
        // The callbacks that joined this refresh are told too. The idle event is given back under the
        // start lock, so that a request either joins in time to be told or starts a refresh of its own.
        for (;;) {
            std::vector<std::unique_ptr<UpdateDriveInformationCallback>> joined;
            {
                std::lock_guard<std::mutex> starting(m_wrapper.m_refreshStart);
                // The list is taken out under the lock but told after it is released. A callback
                // may thus make a new request from inside its notification; if it asks to join, it
                // lands in m_joined and the next pass of the loop tells it.
                joined.swap(m_wrapper.m_joined);
                if (joined.empty()) {
                    idle.SetEventActive();
                    return;
                }
            }
            for (auto& callback : joined) {
                Tell(callback, writable);
            }
        }
    }

private:
    // Takes the owner by reference and empties it, so a callback is told at most once. Exceptions
    // are stopped here so that one failing callback does not keep the rest from being told.
    static void Tell(std::unique_ptr<UpdateDriveInformationCallback>& callback, int writable) {
        if (!callback) {
            return;
        }
        try {
            callback->OnDriveInformationUpdated(writable);
        } catch (...) {
            LFILE_LOG(u"DriveControllerWrapper - drive information callback error!\n");
        }
        // Destroyed also when it failed, so that no callback is lost with its memory.
        try {
            callback.reset();
        } catch (...) {
        }
    }

    DriveControllerWrapper& m_wrapper;
    std::unique_ptr<UpdateDriveInformationCallback> m_callback;
};

// ---- the wrapper

DriveControllerWrapper::DriveControllerWrapper(ControllerManager& controllers, DvdInformationCaches& caches)
    : m_primoController(controllers, caches), m_discScribeController(controllers, caches),
      m_controllers(controllers), m_caches(caches),
      m_useAuthoringEngine(IsAuthorScriptUsedForDriveInformation()) {
    DriveControllerBase* chosen = m_useAuthoringEngine
                                      ? static_cast<DriveControllerBase*>(&m_discScribeController)
                                      : static_cast<DriveControllerBase*>(&m_primoController);
    // Indexed by DriveControlMode, so the order must follow the enum: None, DriveController,
    // AuthoringEngine, Released. Only mode DriveController reaches a real controller; in mode
    // Released, for example, EjectDisc goes to slot 3 and returns false.
    m_controllerTable = {&m_nullController, chosen, &m_nullController, &m_nullController};
    // An active idle event means that no refresh runs, so the first request may start one at once.
    m_idleEvent.SetEventActive();
    m_stopEvent.SetEventInActive();
}

DriveControllerWrapper::~DriveControllerWrapper() {
    // A refresh still running uses this object: wait for it, and for it to have left the start lock.
    StopDriveInformationUpdate();
    std::lock_guard<std::mutex> drained(m_refreshStart);
}

// A missing key or value counts as off; any value other than 0 turns the engine on. The
// constructor reads it once, so a later change has no effect on an existing wrapper.
bool DriveControllerWrapper::IsAuthorScriptUsedForDriveInformation() {
    unsigned long value = 0;
    if (!LRegistryLoader(LString(kAuthoringEngineKey)).Load(LString(kUseAuthoringEngineValue), value)) {
        return false;
    }
    return value != 0;
}

// Takes the lock that a running refresh holds while it enumerates, so this can block until the
// drives have answered.
DriveControllerWrapper::DriveControlMode DriveControllerWrapper::GetDriveControlMode() const {
    QelMonitor monitor(this);
    return m_mode;
}

void DriveControllerWrapper::SetMode(DriveControlMode mode) {
    QelMonitor monitor(this);
    m_mode = mode;
}

bool DriveControllerWrapper::StartDriveControl() {
    SwitchToDvdDriveController();
    return Initialize();
}

void DriveControllerWrapper::SwitchToDvdDriveController() {
    LFILE_LOG(u"SwitchToDvdDriveController Start\n");
    // A quick way out. The lock is given up again after this look, so the mode is tested once more
    // below under the lock that covers the switch.
    if (GetDriveControlMode() == DriveController) {
        return;
    }
    if (m_useAuthoringEngine) {
        // The authoring engine keeps the drive and answers the queries.
        SwitchToAuthoringEngine();
        // Mode AuthoringEngine maps to the null controller. Moving on to DriveController selects
        // the table slot that the constructor filled with the DVD writer manager's controller, so
        // that queries get answers.
        SetMode(DriveController);
        return;
    }
    {
        QelMonitor monitor(this);
        if (m_mode == DriveController) {
            return;
        }
        // Neither the DVD writer's engine calls nor a DVD-VR write may still run when the authoring
        // engine is ended for the drive manager.
        if (ILDiscScribeManager* writer = m_controllers.FindDiscScribeManager()) {
            writer->WaitThradGurdFunctionsFinished();
        }
        m_controllers.GetVRWriterManager().WaitIdle();
        // The session is ended and locked before the drive manager begins, so the two do not hold
        // the drive at the same time.
        m_controllers.QuitAndLockAsProjectSession();
        m_controllers.GetBurnerKeeper().BeginDriveControl();
        // Set last: if a step above throws, the mode is unchanged and a later call goes through
        // the switch again.
        m_mode = DriveController;
    }
    LFILE_LOG(u"SwitchToDvdDriveController Finish\n");
}

void DriveControllerWrapper::SwitchToAuthoringEngine() {
    if (GetDriveControlMode() == AuthoringEngine) {
        return;
    }
    // The stop request is raised before the wait, so a refresh that has not yet looked at it ends
    // without enumerating. Both come before the lock, for the reason given in
    // StopDriveInformationUpdate.
    m_stopEvent.SetEventActive();
    m_idleEvent.Wait();
    QelMonitor monitor(this);
    if (m_mode == AuthoringEngine) {
        return;
    }
    // The reverse of the order in SwitchToDvdDriveController: the drive manager lets go first,
    // then the session is started again.
    m_controllers.GetBurnerKeeper().EndDriveControl();
    m_controllers.RestartAsProjectSession();
    m_mode = AuthoringEngine;
}

// Leaves the drive with neither engine. From here on queries reach the null controller until one
// of the switches sets another mode.
void DriveControllerWrapper::ReleaseDriveControl() {
    if (GetDriveControlMode() == Released) {
        return;
    }
    m_stopEvent.SetEventActive();
    m_idleEvent.Wait();
    QelMonitor monitor(this);
    if (m_mode == Released) {
        return;
    }
    m_controllers.GetBurnerKeeper().EndDriveControl();
    if (ILDiscScribeManager* writer = m_controllers.FindDiscScribeManager()) {
        writer->WaitThradGurdFunctionsFinished();
    }
    m_controllers.QuitAndLockAsProjectSession();
    m_mode = Released;
}

int DriveControllerWrapper::StartRefresh(UpdateDriveInformationCallback* callback, bool joinable,
                                         UpdateInformationThread** made) {
    // Withdraws an earlier stop request, which would otherwise make the new refresh return at
    // once. A stop therefore does not outlast the next start.
    m_stopEvent.SetEventInActive();
    auto* thread = new (std::nothrow) UpdateInformationThread(*this, callback);
    if (thread == nullptr) {
        // Without a thread object nobody has taken the callback over, so it is destroyed here.
        // Once the object exists it owns the callback, and deleting the thread is enough.
        delete callback;
        m_idleEvent.SetEventActive();
        return -1;
    }
    thread->setJoinable(joinable);
    if (!thread->start()) {
        // The thread never ran: nothing refreshes, so the idle event is given back here.
        delete thread;
        m_idleEvent.SetEventActive();
        return -1;
    }
    // Written only after a successful start, so on -1 the caller's pointer keeps its earlier
    // value.
    if (made != nullptr) {
        *made = thread;
    }
    return 0;
}

int DriveControllerWrapper::RefreshDriveInformation() {
    UpdateInformationThread* thread = nullptr;
    {
        // The lock covers the test and the start but not the waits below. The refresh thread takes
        // the same lock to give the idle event back, so waiting with it held would never end.
        std::lock_guard<std::mutex> starting(m_refreshStart);
        if (m_idleEvent.IsActive()) {
            if (StartRefresh(nullptr, true, &thread) != 0) {
                return -1;
            }
        }
    }
    if (thread == nullptr) {
        // Another refresh runs: its result is the one asked for.
        m_idleEvent.Wait();
        return 0;
    }
    // A joinable thread belongs to this method: it is joined first and deleted after, when its run
    // can no longer touch the object.
    thread->join();
    delete thread;
    return 0;
}

int DriveControllerWrapper::RequestDriveInformationUpdate(UpdateDriveInformationCallback* callback,
                                                          bool joinRunning) {
    std::lock_guard<std::mutex> starting(m_refreshStart);
    // Tested under the start lock, the same one under which run() finds the joined list empty and
    // turns idle. A callback added here is therefore sure to be picked up by the running refresh.
    if (!m_idleEvent.IsActive()) {
        if (joinRunning && callback != nullptr) {
            m_joined.emplace_back(callback);
        } else {
            delete callback;
        }
        return 1;
    }
    return StartRefresh(callback, false, nullptr);
}

// The body of a refresh, on the refresh thread. The stop request is looked at once, before the
// lock; enumeration that has begun is carried through.
int DriveControllerWrapper::UpdateDriveInformation() {
    if (m_stopEvent.IsActive()) {
        return 0;
    }
    QelMonitor monitor(this);
    if (m_controllerTable[m_mode]->EnumerateDrives()) {
        uint32_t index = 0;
        LDriveInformation drive;
        // The speed is asked for only when a drive is selected and its medium is ready.
        if (m_caches.GetSelectedDriveInformation(index, drive) &&
            drive.GetMediaInformation().state == LMediaInfo::MEDIA_READY) {
            m_controllerTable[m_mode]->UpdateMaxWriteSpeed();
        }
    } else {
        LFILE_LOG(u"DriveControllerWrapper - enumerateDrives failed.\n");
    }
    // Counts what the caches hold now. If the DVD writer manager's refresh failed, this is the
    // count from the earlier drives, not 0.
    return static_cast<int>(m_caches.GetWritableDriveCount());
}

void DriveControllerWrapper::StopDriveInformationUpdate() {
    m_stopEvent.SetEventActive();
    // Never under the lock: the running refresh takes it.
    m_idleEvent.Wait();
}

// Waits without asking for a stop, so the running refresh completes its work.
void DriveControllerWrapper::WaitDriveInformationUpdate() {
    m_idleEvent.Wait();
}

// Shares the lock with the refresh and the mode switches, so the disc is not ejected in the middle
// of either.
bool DriveControllerWrapper::EjectDisc() {
    QelMonitor monitor(this);
    return m_controllerTable[m_mode]->Eject();
}

bool DriveControllerWrapper::GetDriveInformationsWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list,
                                                                  bool all) {
    QelMonitor monitor(this);
    return m_controllerTable[m_mode]->GetDriveInformationsWithoutMediaInfo(list, all);
}

bool DriveControllerWrapper::Initialize() {
    if (RefreshDriveInformation() != 0) {
        LFILE_LOG(u"DriveControllerWrapper::Initialize - can't get driveInfo.\n");
        return false;
    }
    LDriveInformationList drives;
    // The refresh above has ended by now, so the list comes from its result. Saved indexes are
    // compared with positions in this list.
    m_caches.GetDriveInformationList(drives, false);
    if (drives.IsEmpty()) {
        LFILE_LOG(u"DriveControllerWrapper::Initialize - no writable drive.\n");
        LWritingSetting::SetDriveIndex(LWritingSetting::INVALID_INDEX, LWritingSetting::INVALID_INDEX);
        return false;
    }
    unsigned long letter = LWritingSetting::GetDriveLetter();
    unsigned long index = 0;
    // With no saved letter the saved index decides, and one that is missing or too large falls
    // back to the last drive. With 3 drives and a saved index of 5, index becomes 2 and the letter
    // is taken from that drive.
    if (letter == LWritingSetting::INVALID_INDEX) {
        index = LWritingSetting::GetDriveIndex();
        if (index == LWritingSetting::INVALID_INDEX || index >= drives.GetListCount()) {
            index = drives.GetListCount() - 1;
        }
        letter = drives.GetDriveInformation(static_cast<unsigned>(index)).GetDriveLetterIndexWithoutMedia();
    } else {
        try {
            LDriveInformation found;
            // A saved letter goes before a saved index: the drive is looked up by letter and the
            // index is replaced by its present position.
            index = drives.GetDriveInfoByLetterIndex(static_cast<uint32_t>(letter), found);
        } catch (const NoSuchElementException&) {
            LFILE_LOG(u"DriveControllerWrapper::Initialize - can't find writable drive.\n");
            // Marks the index invalid but passes the letter on, so the choice of drive is kept
            // although it is not in the list now.
            LWritingSetting::SetDriveIndex(LWritingSetting::INVALID_INDEX, letter);
            return false;
        }
    }
    if (!LWritingSetting::SetDriveIndex(index, letter)) {
        LFILE_LOG(u"DriveControllerWrapper::Initialize - drive setting error.\n");
        return false;
    }
    return true;
}

} // namespace Velmora
