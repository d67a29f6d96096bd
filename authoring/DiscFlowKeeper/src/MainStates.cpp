/*
 * Implements the root's main states, which carry the program through editing, authoring, burning,
 * previewing and disc checks, and the factory that makes them by id. The states react in OnEnter,
 * OnEvent and OnExit and answer by posting numbered events instead of calling each other. A drive
 * refresh, for one, runs through the drive wrapper and comes back as the event that was asked for.
 * Shared marks tie the phases together: the structure's auxiliary flag can be set on the way in
 * and is cleared on the way out, and a refresh put off during previewing is picked up when editing
 * is entered.
 */
#include "MainStates.h"

#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "EasyrunStages.h"
#include "Events.h"
#include "ManualStages.h"
#include "StageCorvanne.h"
#include "VRWriterManager.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LDvdProgramInfoList.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/Clock.h"

#include <algorithm>
#include <memory>

namespace Velmora {

namespace {

constexpr const char16_t* kAuthoringEngineKey = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine";
constexpr const char16_t* kDashVrKey = u"Kovo Corporation\\Reelcraft 2\\2.4\\DashVR";
constexpr unsigned long kDefaultCheckTimeOut = 60000;
constexpr int32_t kCannotLoad = 10004;
constexpr int32_t kProjectFileUnreadable = 460002;
constexpr int32_t kProjectLoadFailed = 460001;

// Set by event 754 and never cleared while the process runs.
std::atomic<bool> g_camcorderMark{false};

const char16_t* YesNo(bool value) { return value ? u"true" : u"false"; }

const char16_t* MediaTypeName(int32_t type) {
    static const char16_t* const names[] = {u"CD-R",   u"CD-RW",  u"CD-RAM",  u"CD-ROM",     u"DLT",
                                            u"DVD-R",  u"DVD-R for Authoring", u"DVD-RW", u"DVD+R",
                                            u"DVD+RW", u"DVD-RAM", u"DVD-ROM", u"NOTPRESENT", u"UNKNOWN"};
    // The range must match the table: it has 14 names, so 13 is the last index, and a negative or
    // larger type is reported as UNKNOWN.
    return type >= 0 && type <= 13 ? names[type] : u"UNKNOWN";
}

StageCorvanne* RootOf(BaseCorvanneState& state) { return dynamic_cast<StageCorvanne*>(state.GetStage()); }

// When the structure had no changes as the work began, its modified marks are cleared with the mark.
void ClearCleanStartMark(ILDvdStructManager& structure) {
    if (structure.GetAuxiliaryFlag()) {
        // If the structure was unmodified when authoring began and authoring changed it, the flag
        // is set and those changes are no longer marked. If it was already modified,
        // MarkCleanStart left the flag alone, so earlier edits stay marked.
        structure.ClearModified();
        structure.SetAuxiliaryFlag(false);
    }
}

void MarkCleanStart(ILDvdStructManager& structure) {
    if (!structure.IsModified()) {
        structure.SetAuxiliaryFlag(true);
    }
}

// The image folder stays when the machine value asks for it.
void RemoveImageFolder() {
    unsigned long keep = 0;
    // A value that cannot be read counts as 0, so by default the folder is removed.
    if (!LRegistryLoader(LString(kAuthoringEngineKey)).Load(LString(u"RemainDvdImage"), keep)) {
        keep = 0;
    }
    if (keep != 0) {
        return;
    }
    LString path(LUnique::GetInstance()->GetDvdImageFolder().GetPath());
    path.Append(u"/DVDVolume");
    LFolder(path).DestroyFolder();
}

} // namespace

void LogDriveAndMediaInfo(const LDriveInformation& drive) {
    const LMediaInfo& medium = drive.GetMediaInformation();
    LString text;
    LString line;
    text.Append(u"\nDrive Info:\n");
    line.Format(u"\t Vender Name: \"%s\"\n", drive.GetVendorName().Text());
    text.Append(line.Text());
    line.Format(u"\t Product Name: \"%s\"\n", drive.GetProductName().Text());
    text.Append(line.Text());
    line.Format(u"\t Product Version: \"%s\"\n", drive.GetProductVersion().Text());
    text.Append(line.Text());
    line.Format(u"\t Drive Letter: \"%s\"\n", drive.GetDriveLetter().Text());
    text.Append(line.Text());
    text.Append(u"Media Info:\n");
    line.Format(u"\t type: %s\n", MediaTypeName(medium.type));
    text.Append(line.Text());
    line.Format(u"\t blank: %s\n", YesNo(medium.isBlank));
    text.Append(line.Text());
    line.Format(u"\t erasable: %s\n", YesNo(medium.isErasable));
    text.Append(line.Text());
    line.Format(u"\t formattable: %s\n", YesNo(medium.isFormattable));
    text.Append(line.Text());
    line.Format(u"\t writable: %s\n", YesNo(medium.isWritable));
    text.Append(line.Text());
    line.Format(u"\t doubleLayer: %s\n", YesNo(medium.isDoubleLayer));
    text.Append(line.Text());
    line.Format(u"\t capacity: %I64u\n", static_cast<uint64_t>(medium.capacity));
    text.Append(line.Text());
    line.Format(u"\t free space: %I64u\n", static_cast<uint64_t>(medium.availableFreeSpace));
    text.Append(line.Text());
    // The text is passed as an argument, not as the format, so a percent sign in a drive's name
    // prints as it is.
    LFILE_LOG(u"%s", text.Text());
}

// ---- the base of every main state

// Posts the event through the main state once the refresh it was handed to has ended.
class CorvanneMainState::InfoUpdatedCallback final : public DriveControllerWrapper::UpdateDriveInformationCallback {
public:
    InfoUpdatedCallback(CorvanneMainState& state, int32_t event) : m_state(state), m_event(event) {}
    // The integer passed in is ignored: the event goes out whatever its value, so a state waiting
    // for it can go on. The state is held by reference and must outlive the refresh.
    void OnDriveInformationUpdated(int) override { m_state.Post(m_event); }

private:
    CorvanneMainState& m_state;
    int32_t m_event;
};

void CorvanneMainState::RequestRefreshNotice() {
    // A refresh event of 0 means that the state wants no notice. The call below is virtual, so the
    // fallback of MainStateEasyrun applies here too.
    if (m_refreshEvent != 0) {
        PostWhenDriveInfoUpdated(m_refreshEvent);
    }
}

int CorvanneMainState::PostWhenDriveInfoUpdated(int32_t event) {
    // A refresh already running tells this state too when it ends: a start check waiting for its 210
    // must not wait for ever because the previous check's refresh had not quite ended.
    return GetControllerManager().GetDriveControllerWrapper().RequestDriveInformationUpdate(
        new InfoUpdatedCallback(*this, event), true);
}

void CorvanneMainState::Post(int32_t event) { PostEvent(new EventCorvanne(event, 0, 0)); }

void CorvanneMainState::EjectProcedure() {
    // 206 goes out before the disc moves and 207 once EjectDisc has returned. The cached DVD-VR
    // data is cleared in between, since it describes the disc being taken out.
    Post(206);
    ControllerManager& controllers = GetControllerManager();
    controllers.GetDvdInformationCaches().ClearDvdVrInformation();
    controllers.GetDriveControllerWrapper().EjectDisc();
    Post(207);
}

EventCorvanne* CorvanneMainState::CurrentEvent() { return GetStage() != nullptr ? GetStage()->GetCurrentEvent() : nullptr; }

int32_t CorvanneMainState::CurrentEventId() {
    EventCorvanne* event = CurrentEvent();
    return event != nullptr ? event->GetEventId() : -1;
}

namespace {

// The main states whose own work is the eject request and, for some, the end of a disc.
class EjectingMainState : public CorvanneMainState {
public:
    EjectingMainState(int32_t id, const char16_t* name, bool measuring, int32_t refreshEvent, bool endsDiscs)
        : CorvanneMainState(id, name, measuring, refreshEvent), m_endsDiscs(endsDiscs) {}
    int OnEvent(LStage& stage) override {
        BaseCorvanneMainState::OnEvent(stage);
        const int32_t id = CurrentEventId();
        // 205 is taken here and does not reach OnOwnEvent; 1205 does reach it in states that end
        // no discs.
        if (id == 205) {
            EjectProcedure();
        } else if (id == 1205 && m_endsDiscs) {
            Post(1206);
        } else {
            OnOwnEvent(id);
        }
        return 0;
    }

protected:
    virtual void OnOwnEvent(int32_t) {}

private:
    bool m_endsDiscs;
};

class MainStateInitializing final : public CorvanneMainState {
public:
    MainStateInitializing() : CorvanneMainState(StageCorvanne::kInitializing, u"MainStateInitializing") {}
};

class MainStateTerminated final : public CorvanneMainState {
public:
    MainStateTerminated() : CorvanneMainState(StageCorvanne::kTerminated, u"MainStateTerminated") {}
};

class MainStateEditing final : public EjectingMainState {
public:
    MainStateEditing(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(2, u"MainStateEditing", true, 0, false) {
        SetSubStage(new StageEditing(this, controllers, sink));
    }
    int OnEnter(LStage& stage) override {
        BaseCorvanneMainState::OnEnter(stage);
        // Previewing puts off a refresh by setting the pending mark. It is caught up here and the
        // mark is cleared, so the next entry does not repeat it.
        if (StageCorvanne* root = RootOf(*this); root != nullptr && root->IsRefreshPending()) {
            PostWhenDriveInfoUpdated(210);
            root->SetRefreshPending(false);
        }
        return 0;
    }

protected:
    void OnOwnEvent(int32_t id) override {
        if (id == 208) {
            PostWhenDriveInfoUpdated(210);
        }
    }
};

class MainStateEasyrun final : public EjectingMainState {
public:
    MainStateEasyrun(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(3, u"MainStateEasyrun", true, 210, false) {
        SetSubStage(new StageEasyrun(this, controllers, sink));
    }
    int PostWhenDriveInfoUpdated(int32_t event) override {
        const int started = CorvanneMainState::PostWhenDriveInfoUpdated(event);
        // Results other than 0 and 1 are taken to mean that no callback will come, so the event is
        // posted at once. A result of 2 with event 210 posts 210 and returns 0, and whoever waits
        // for it can go on.
        if (started != 0 && started != 1) {
            Post(event);
            return 0;
        }
        return started;
    }

protected:
    void OnOwnEvent(int32_t id) override {
        // Once 754 has come, 208 starts no refresh here. The mark is global to the process, so it
        // also holds for states made later.
        if (id == 208 && !g_camcorderMark.load()) {
            PostWhenDriveInfoUpdated(210);
        } else if (id == 754) {
            g_camcorderMark = true;
        }
    }
};

class MainStateEasyrunDVDdashVR final : public EjectingMainState {
public:
    MainStateEasyrunDVDdashVR(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(4, u"MainStateEasyrunDVDdashVR", true, 0, true) {
        SetSubStage(new StageEasyrunDVDdashVR(this, controllers, sink));
    }
    int OnEnter(LStage& stage) override {
        LFILE_LOG(u"Easyrun DVD-VR => OnEnter - Start \n");
        try {
            LogDriveAndMediaInfo(GetControllerManager().GetDvdInformationCaches().GetDriveInformation(
                static_cast<unsigned>(LWritingSetting::GetDriveIndex()), false));
        } catch (const ArrayIndexOutOfBoundsException&) {
            // No writer drive: nothing to describe.
        }
        BaseCorvanneMainState::OnEnter(stage);
        LFILE_LOG(u"Easyrun DVD-VR => OnEnter - Finish \n");
        return 0;
    }
};

class MainStateAuthoring final : public EjectingMainState {
public:
    MainStateAuthoring(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(5, u"MainStateAuthoring", false, 210, true) {
        SetSubStage(new StageAuthoring(this, controllers, sink));
    }
    int OnEnter(LStage& stage) override {
        BaseCorvanneMainState::OnEnter(stage);
        // Tested after the base entry, so a structure changed during that entry counts as modified
        // and gets no mark.
        MarkCleanStart(GetControllerManager().GetDvdStructManager());
        return 0;
    }
    void OnExit(LStage& stage) override {
        BaseCorvanneMainState::OnExit(stage);
        // Comes after the base exit, so marks left by the exit work are cleared too.
        ClearCleanStartMark(GetControllerManager().GetDvdStructManager());
        if (StageCorvanne* root = RootOf(*this)) {
            // A refresh still pending is dropped, so editing does not ask for one on its next
            // entry.
            root->SetRefreshPending(false);
        }
    }
};

class MainStateEasyrunAuthoring final : public EjectingMainState {
public:
    MainStateEasyrunAuthoring(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(6, u"MainStateEasyrunAuthoring", false, 220, true) {
        SetSubStage(new StageEasyrunAuthoring(this, controllers, sink));
    }
    void OnExit(LStage& stage) override {
        BaseCorvanneMainState::OnExit(stage);
        if (StageCorvanne* root = RootOf(*this)) {
            root->SetRefreshPending(false);
        }
    }
};

class MainStateBurning final : public EjectingMainState {
public:
    MainStateBurning(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(7, u"MainStateBurning", true, 210, true) {
        SetSubStage(new StageBurning(this, controllers, sink));
    }
    int OnEnter(LStage& stage) override {
        BaseCorvanneMainState::OnEnter(stage);
        MarkCleanStart(GetControllerManager().GetDvdStructManager());
        return 0;
    }
    void OnExit(LStage& stage) override {
        BaseCorvanneMainState::OnExit(stage);
        ClearCleanStartMark(GetControllerManager().GetDvdStructManager());
        RemoveImageFolder();
    }
};

class MainStateEasyrunBurning final : public EjectingMainState {
public:
    MainStateEasyrunBurning(ControllerManager& controllers, EventHandler& sink)
        : EjectingMainState(8, u"MainStateEasyrunBurning", true, 210, true) {
        SetSubStage(new StageBurning(this, controllers, sink));
    }
    void OnExit(LStage& stage) override {
        BaseCorvanneMainState::OnExit(stage);
        RemoveImageFolder();
    }
};

class MainStateWaitingToAuthor final : public CorvanneMainState {
public:
    MainStateWaitingToAuthor() : CorvanneMainState(13, u"MainStateWaitingToAuthor", true, 210) {}
    int OnEnter(LStage&) override {
        // Entering does nothing but build the structure tree; this state's OnEnter and OnEvent do
        // not call the base handlers.
        GetControllerManager().GetStyleKeeper().GenerateDvdStructTree();
        return 0;
    }
    int OnEvent(LStage&) override {
        if (CurrentEventId() == 208) {
            PostWhenDriveInfoUpdated(210);
        }
        return 0;
    }
};

} // namespace

// ---- previewing

MainStatePreviewing::MainStatePreviewing(ControllerManager& controllers, EventHandler& sink)
    : CorvanneMainState(9, u"MainStatePreviewing", false, 0) {
    SetSubStage(new StagePreviewing(this, controllers, sink));
}

int MainStatePreviewing::OnEnter(LStage& stage) {
    m_burnRequested = false;
    // Switched before the base entry and switched back after the base exit, so the base's work at
    // both ends runs with the authoring engine in place.
    GetControllerManager().GetDriveControllerWrapper().SwitchToAuthoringEngine();
    return BaseCorvanneMainState::OnEnter(stage);
}

void MainStatePreviewing::OnExit(LStage& stage) {
    BaseCorvanneMainState::OnExit(stage);
    GetControllerManager().GetDriveControllerWrapper().SwitchToDvdDriveController();
    // A load requested by 550 is answered with 551 when previewing ends, unless 200 asked for a
    // burn meanwhile; then the load request is dropped.
    if (!m_burnRequested && m_loadRequested) {
        Post(551);
    }
    m_loadRequested = false;
}

int MainStatePreviewing::OnEvent(LStage& stage) {
    BaseCorvanneMainState::OnEvent(stage);
    switch (CurrentEventId()) {
    case 200:
        m_burnRequested = true;
        break;
    case 205:
        EjectProcedure();
        break;
    case 208:
        if (StageCorvanne* root = RootOf(*this)) {
            // No refresh is started while the authoring engine is switched in; the mark hands it
            // on to the next entry into editing.
            root->SetRefreshPending(true);
        }
        break;
    case 550:
        m_loadRequested = true;
        break;
    default:
        break;
    }
    return 0;
}

// ---- the DVD-VR disc check

MainStateDashVRInfoCheck::MainStateDashVRInfoCheck() : CorvanneMainState(14, u"MainStateDashVRInfoCheck") {
    m_finished.SetEventInActive();
}

MainStateDashVRInfoCheck::~MainStateDashVRInfoCheck() {
    m_shuttingDown = true;
    m_finished.SetEventActive();
}

int MainStateDashVRInfoCheck::OnEnter(LStage&) {
    ControllerManager& controllers = GetControllerManager();
    // The drive is released so that the VR writer can read the disc, and the switch after the read
    // takes it back whatever the status was.
    controllers.GetDriveControllerWrapper().ReleaseDriveControl();
    uint64_t freeSpace = 0;
    int attribute = 0;
    LDvdProgramInfoList programs;
    const int32_t status = controllers.GetVRWriterManager().ReadDiscPrograms(freeSpace, attribute, programs);
    DvdInformationCaches& caches = controllers.GetDvdInformationCaches();
    caches.SetQueryStatus(status);
    if (status != 0) {
        // A failed read wipes the cached data, so figures of an earlier disc are not taken for
        // this one's.
        caches.ClearDvdVrInformation();
    } else {
        caches.SetFreeSpace(freeSpace);
        caches.SetDiscAttribute(attribute);
        // Programs read before stay: the limit says the list is filled.
        if (caches.GetProgramLimit() == 0) {
            // The limit is set together with the programs: once it is nonzero, a second check adds
            // no duplicates to the list, while free space and attribute are refreshed by each
            // successful read.
            caches.SetProgramLimit(
                static_cast<int32_t>(controllers.GetVRWriterManager().GetMaxProgramCount()));
            for (unsigned i = 0; i < programs.GetCount(); ++i) {
                caches.AddProgram(programs.GetProgramInfo(i));
            }
        }
    }
    controllers.GetDriveControllerWrapper().SwitchToDvdDriveController();
    // 904 reports the end of the check, successful or not; the waiter is released later, by
    // OnExit.
    Post(904);
    return 0;
}

// The signal is given on leaving, so a released waiter finds this state already being left.
void MainStateDashVRInfoCheck::OnExit(LStage&) { m_finished.SetEventActive(); }

bool MainStateDashVRInfoCheck::StartCheck() {
    if (m_shuttingDown) {
        return false;
    }
    // A check that timed out before must not refuse this one: the signal is reset first.
    m_finished.SetEventInActive();
    // Posted after the reset: the other way round, a quick check could signal first and have its
    // signal wiped, and the waiter would run into the timeout.
    Post(903);
    return true;
}

bool MainStateDashVRInfoCheck::WaitForDashVRInfoCheckFinished() {
    unsigned long timeout = kDefaultCheckTimeOut;
    // A missing value or an exception from the registry gives the default of 60000 ms. It is
    // assigned again because a failed load may have changed the variable.
    try {
        if (!LRegistry(LString(kDashVrKey)).Load(LString(u"DashVRInfoCheckTimeOut"), timeout)) {
            timeout = kDefaultCheckTimeOut;
        }
    } catch (...) {
        timeout = kDefaultCheckTimeOut;
    }
    // Waited in slices against the process clock, which a test clock may replace.
    const uint64_t deadline = Os::MonotonicMilliseconds() + timeout;
    // A check that finished before the wait began counts at once, even with a timeout of 0.
    bool came = m_finished.IsActive();
    while (!came) {
        const uint64_t now = Os::MonotonicMilliseconds();
        if (now >= deadline) {
            break;
        }
        // The last slice is cut to the time left: with 120 ms to go the waits are about 50, 50 and
        // 20 ms.
        came = m_finished.WaitByTimeout(static_cast<unsigned long>(std::min<uint64_t>(deadline - now, 50)));
    }
    if (!came) {
        LFILE_LOG(u"MainStateDashVRInfoCheck::WaitForDashVRInfoCheckFinished TIMEOUT\n");
    }
    // Reset after either outcome, so the next wait does not see an old signal.
    m_finished.SetEventInActive();
    return came;
}

// ---- project loading

void MainStateProjectLoading::SetLoadParameters(int32_t mode, const LString& path, const LString& title) {
    // To be called before the state is entered. The values last for one load, as OnExit and a
    // failed load empty the path and title. A mode other than 0 selects the loader that takes no
    // title.
    m_mode = mode;
    m_path = path;
    m_title = title;
}

int MainStateProjectLoading::OnEnter(LStage&) {
    // Kept so that a failure can be reported under the command that asked for the load.
    EventCorvanne* entering = CurrentEvent();
    // Starts as a failure, so an empty path ends in 10004 without an exception.
    int32_t code = kCannotLoad;
    try {
        if (!m_path.IsEmpty()) {
            ControllerManager& controllers = GetControllerManager();
            if (m_mode != 0) {
                controllers.GetPlanKeeper().LoadProject(m_path);
                // Loading may leave the structure marked as modified; the flag makes OnExit clear
                // those marks. With mode 0 the flag is left as it was.
                controllers.GetDvdStructManager().SetAuxiliaryFlag(true);
            } else {
                controllers.GetPlanKeeper().LoadProjectNoReset(m_path, m_title);
            }
            code = 0;
        }
    } catch (const IllegalStateException&) {
        code = kCannotLoad;
    } catch (const FileOpenErrorException&) {
        code = kProjectFileUnreadable;
    } catch (...) {
        code = kProjectLoadFailed;
    }
    if (code != 0) {
        LFILE_LOG(u"MainStateProjectLoading::OnEnter - can't load project(%d)\n", code);
        m_path = LString();
        m_title = LString();
        PostEvent(new EventCorvanne(107, entering != nullptr ? entering->GetCommandId() : 0, code));
    }
    return 0;
}

void MainStateProjectLoading::OnExit(LStage&) {
    m_path = LString();
    m_title = LString();
    ControllerManager& controllers = GetControllerManager();
    // The slide shows are rebuilt before the marks are cleared, so with the flag set, changes made
    // by rebuilding do not count as edits either.
    if (CurrentEventId() == 519) {
        controllers.GetPhotoKeeper().RebuildAllSlideShows();
    }
    ClearCleanStartMark(controllers.GetDvdStructManager());
}

// ---- the factory of the root

BaseCorvanneMainState* MakeMainState(int32_t id, ControllerManager& controllers, EventHandler& sink) {
    // Id 1 has no state, so it ends in the exception like negative ids and those above 15.
    switch (id) {
    case 0:
        return new MainStateInitializing();
    case 2:
        return new MainStateEditing(controllers, sink);
    case 3:
        return new MainStateEasyrun(controllers, sink);
    case 4:
        return new MainStateEasyrunDVDdashVR(controllers, sink);
    case 5:
        return new MainStateAuthoring(controllers, sink);
    case 6:
        return new MainStateEasyrunAuthoring(controllers, sink);
    case 7:
        return new MainStateBurning(controllers, sink);
    case 8:
        return new MainStateEasyrunBurning(controllers, sink);
    case 9:
        return new MainStatePreviewing(controllers, sink);
    case 10:
        return new MainStateTerminated();
    case 11: {
        // The state exists before its stage because the stage takes a pointer to it. The
        // unique_ptr frees the state if making the stage throws, and release passes ownership to
        // the caller.
        auto state = std::make_unique<CorvanneMainState>(11, u"MainStateHDVDataEasyrun");
        state->AdoptSubStage(new StageHDVDataEasyrun(state.get(), controllers, sink));
        return state.release();
    }
    case 12: {
        auto state = std::make_unique<EjectingMainState>(12, u"MainStateHDVDataEasyrunBurning", true, 210, false);
        state->AdoptSubStage(new StageHDVDataEasyrunBurning(state.get(), controllers, sink));
        return state.release();
    }
    case 13:
        return new MainStateWaitingToAuthor();
    case 14:
        return new MainStateDashVRInfoCheck();
    case 15:
        return new MainStateProjectLoading();
    default:
        throw IllegalArgumentException("StageCorvanne::StageCorvanne");
    }
}

} // namespace Velmora
