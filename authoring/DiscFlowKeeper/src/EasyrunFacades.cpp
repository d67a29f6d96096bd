/*
 * Turns the calls of the automatic mode into settings, checks and events for the state machine. A
 * start typically copies the burn options into the machine, checks the medium and the stills, and
 * then posts the event that sets the workflow going; a refusal is posted as an event too, as the
 * start methods return nothing. EasyrunSettings passes values on to the settings classes and the
 * page keeper, and keeps just a few itself. The collected video sources are shared by the
 * estimates and by StartFromSources. Estimates are worked out at once on the calling thread and
 * returned directly.
 */
#include "EasyrunFacades.h"

#include "CapacityInformationCore.h"
#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "EasyrunStages.h"
#include "Estimators.h"
#include "EventCatalogue.h"
#include "Events.h"
#include "StageCorvanne.h"
#include "StateMachine.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "COM/ComBase.h"
#include "CamLink/ILCamLink.h"
#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "FormatShifter/LMpegTranscodeSetting.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"

namespace Velmora {

ILEasyrun::~ILEasyrun() = default;
ILEasyrunSettings::~ILEasyrunSettings() = default;

namespace {

constexpr int32_t kDvdVideo = BurningMode::DvdVideo;
constexpr int32_t kDvdVr = BurningMode::DvdVr;
constexpr int32_t kHdDataDisc = BurningMode::HdDataDisc;
constexpr int32_t kCamLinkTimeout = 2000;
constexpr int32_t kDriveInformationUpdated = 902;

} // namespace

// ---- the settings

EasyrunSettings::EasyrunSettings(StateMachine& machine, ControllerManager& controllers)
    : m_machine(machine), m_controllers(controllers),
      m_stillDriveLetter(LEasyrunImportSettings::GetStillDriveLetter()) {}

void EasyrunSettings::SetWorkFolderBase(const LFolder& folder) {
    LUnique::GetInstance()->SetWorkAndCaptureFolderBase(folder);
}

const LFolder& EasyrunSettings::GetWorkFolder() {
    return LUnique::GetInstance()->GetWorkAndCaptureFolder();
}

const LString& EasyrunSettings::GetWorkBasePath() {
    return LUnique::GetInstance()->GetWorkAndCaptureBasePath();
}

bool EasyrunSettings::SetBurningMode(int32_t mode) {
    return m_machine.SetBurningMode(mode);
}

int32_t EasyrunSettings::GetBurningMode() {
    return m_machine.GetBurningMode();
}

void EasyrunSettings::SetNtscTemporarily() {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
}

bool EasyrunSettings::IsVideoSystemNtsc() {
    return LVideoSystemSetting::IsVideoSystemNtsc();
}

void EasyrunSettings::ResetVideoSystem() {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(false);
}

void EasyrunSettings::SetPalTemporarily() {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(false);
}

bool EasyrunSettings::IsVideoSystemPal() {
    return LVideoSystemSetting::IsVideoSystemPal();
}

bool EasyrunSettings::CanUseTmpgEnc() {
    return LMpegTranscodeSetting::CanUseTmpegEnc();
}

// When the encoder cannot be used, neither the member nor the conversion setting changes.
// Otherwise both are set together, and DisableTmpgEnc clears both, so that estimates and
// conversion agree.
bool EasyrunSettings::EnableTmpgEnc() {
    if (!CanUseTmpgEnc()) {
        return false;
    }
    m_tmpgEnc = true;
    LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(true);
    return true;
}

void EasyrunSettings::DisableTmpgEnc() {
    m_tmpgEnc = false;
    LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(false);
}

void EasyrunSettings::MenuOperation50(const LString& title) {
    m_controllers.GetPageKeeper().SetDvdTitle(title);
}

const LString& EasyrunSettings::GetMenuTitle() {
    return m_controllers.GetPageKeeper().GetDvdTitle();
}

void EasyrunSettings::MenuOperation57(int32_t value) {
    m_controllers.GetPageKeeper().SetCreatorKind(value);
}

// The option is the reverse of the page keeper's flag: on means that the disc does not play the
// movie first. GetMenuOption reverses it back, so the pair must be changed together.
void EasyrunSettings::SetMenuOption(bool on) {
    m_controllers.GetPageKeeper().SetFirstPlayMovie(!on);
}

bool EasyrunSettings::GetMenuOption() {
    return !m_controllers.GetPageKeeper().IsFirstPlayMovie();
}

void EasyrunSettings::SetCreatingVideoContents(bool on) {
    LEasyrunImportSettings::SetCreatingVideoContents(on);
}

bool EasyrunSettings::GetCreatingVideoContents() {
    return LEasyrunImportSettings::GetCreatingVideoContentes();
}

void EasyrunSettings::SetCreatingStillContents(bool on) {
    LEasyrunImportSettings::SetCreatingStillContents(on);
}

bool EasyrunSettings::GetCreatingStillContents() {
    return LEasyrunImportSettings::GetCreatingStillContentes();
}

void EasyrunSettings::SetStillDriveLetter(const LString& letter) {
    LEasyrunImportSettings::SetStillDriveLetter(letter);
    m_stillDriveLetter = letter;
}

// Read again on each call, so a letter changed elsewhere is seen. The answer refers to the member,
// which the next call overwrites; copy it to keep an older value.
const LString& EasyrunSettings::GetStillDriveLetter() {
    m_stillDriveLetter = LEasyrunImportSettings::GetStillDriveLetter();
    return m_stillDriveLetter;
}

// ---- the automatic mode

// Posts its event when the asynchronous drive refresh has finished (on the refresh thread).
class Easyrun::MaxSpeedUpdatedCallback final : public DriveControllerWrapper::UpdateDriveInformationCallback {
public:
    // Holds a reference to the machine, which must therefore outlive a refresh that is still
    // running.
    MaxSpeedUpdatedCallback(StateMachine& machine, int32_t event) : m_machine(machine), m_event(event) {}
    void OnDriveInformationUpdated(int) override { m_machine.Post(m_event, 0); }

private:
    StateMachine& m_machine;
    int32_t m_event;
};

Easyrun::Easyrun(StateMachine& machine, ControllerManager& controllers, ILCapacityInformation& capacity)
    : m_machine(machine), m_controllers(controllers), m_capacity(capacity), m_settings(machine, controllers) {
}

// The event is created with new and its pointer handed to the machine; nothing here touches it
// afterwards.
void Easyrun::Post(int32_t id, int32_t commandId, int32_t error) {
    m_machine.Post(new EventCorvanne(id, commandId, error));
}

// For refusals that end the run. A medium that does not suit goes out as event 1209 from
// CheckMedium instead.
void Easyrun::Fail(int32_t code) {
    Post(WorkflowEvent::FatalError, WorkflowCommand::DiscWriting, code);
}

// Drops the old disc structure and the applied theme but keeps the still list. Callers that also
// check the medium do so afterwards, because CheckMedium reads option C back from the root stage.
void Easyrun::Prepare(bool overwrite, bool optionB) {
    m_controllers.GetDvdStructManager().ClearStructureKeepingStillList();
    m_controllers.GetStyleKeeper().ClearAppliedTheme();
    m_machine.SetMuteMenuMusic(m_settings.IsMuteMenuMusic());
    m_machine.SetBurnOptionC(m_settings.GetBurnOptionC());
    m_machine.SetBurnOptionB(optionB);
    m_machine.SetBurnOptionA(overwrite);
}

// The drives are refreshed first, since the caches judge only what they hold. On false the event
// is already posted, so the caller just returns; posting again would report the same refusal
// twice.
bool Easyrun::CheckMedium(bool overwrite, int32_t mode) {
    m_controllers.GetDriveControllerWrapper().RefreshDriveInformation();
    const int32_t code = m_controllers.GetDvdInformationCaches().CheckMediumForWriting(
        m_machine.GetRootStage().IsBurnOptionC(), overwrite, mode);
    if (code == 0) {
        return true;
    }
    Post(1209, WorkflowCommand::DiscWriting, code);
    return false;
}

// Answers 0 when stills are switched off, without looking at the drive. A drive that cannot be
// read counts as one without stills. Exactly kMostStills pictures still pass; one more gives
// kTooManyStills.
int32_t Easyrun::CheckStills() {
    if (!m_settings.GetCreatingStillContents()) {
        return 0;
    }
    unsigned count = 0;
    int64_t bytes = 0;
    if (!m_controllers.GetPhotoKeeper().GetDcimStillsInfo(m_settings.GetStillDriveLetter(), count, bytes) ||
        count == 0) {
        return kNoStills;
    }
    return count > kMostStills ? kTooManyStills : 0;
}

void Easyrun::NameDvdVrDisc() {
    m_machine.SetDvdVrTitle(m_settings.GetMenuTitle());
}

// The DVD-VR conditions come before Prepare, so a refusal for the camcorder or the capture setting
// leaves structure, theme and burn options as they were.
void Easyrun::StartFromCamcorder(bool overwrite, bool force) {
    const int32_t mode = m_machine.GetBurningMode();
    if (mode == kDvdVr) {
        uint32_t flags = 0;
        try {
            flags = m_controllers.GetVideoDeviceManager().GetCapabilities();
        } catch (const IllegalStateException&) {
            // No camcorder: no MPEG capture either.
        } catch (const NoSuchElementException&) {
        }
        // After either exception flags is still 0, so a missing camcorder and one without MPEG
        // capture end with the same code.
        if ((flags & 1) == 0) {
            Fail(kNoMpegCamcorder);
            return;
        }
        if (!LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode()) {
            Fail(kMpegCaptureOff);
            return;
        }
        NameDvdVrDisc();
    }
    Prepare(overwrite, true);
    m_machine.SetScanOption(m_settings.GetSecondOption());
    // With force the whole check is skipped, including the drive refresh inside it.
    if (!force && !CheckMedium(overwrite, mode)) {
        return;
    }
    // DVD-VR leaves here, before the stills are looked at.
    if (mode == kDvdVr) {
        Post(900);
        return;
    }
    // Makes the CheckStills call below answer 0. The setting is not put back, so stills stay off
    // for later starts until they are switched on again.
    if (mode == kHdDataDisc) {
        m_settings.SetCreatingStillContents(false);
    }
    if (const int32_t code = CheckStills()) {
        Fail(code);
        return;
    }
    Post(500);
}

void Easyrun::AbortAuthoring() {
    Post(108);
}

void Easyrun::StartFromAnalog(bool overwrite, int32_t minutes, bool timed, bool force) {
    // A timed capture goes straight to the machine: neither Prepare nor the checks run here, and
    // force has no effect. The minutes are used in this case only.
    if (timed) {
        m_machine.StartTimedCapture(overwrite, minutes);
        return;
    }
    const int32_t mode = m_machine.GetBurningMode();
    if (mode == kDvdVr) {
        NameDvdVrDisc();
    }
    Prepare(overwrite, true);
    if (!force && !CheckMedium(overwrite, mode)) {
        return;
    }
    // Only a DVD-Video disc has its stills checked; in the other modes a missing still drive does
    // not stop the start.
    if (mode == kDvdVideo) {
        if (const int32_t code = CheckStills()) {
            Fail(code);
            return;
        }
    }
    Post(432);
}

// Checks for DVD-Video whatever burning mode is set, and has no force to skip the check.
void Easyrun::StartFromFiles(bool overwrite) {
    Prepare(overwrite, true);
    if (!CheckMedium(overwrite, kDvdVideo)) {
        return;
    }
    if (const int32_t code = CheckStills()) {
        Fail(code);
        return;
    }
    m_machine.StartCapture(overwrite);
}

// Adds to the sources already collected; call ClearSources first to begin a new selection.
void Easyrun::AddSources(const LVideoSourceList& sources) {
    for (unsigned i = 0; i < sources.GetCount(); ++i) {
        m_sources.AddVideoSource(sources.GetVideoSource(i));
    }
}

void Easyrun::ClearSources() {
    m_sources.Clear();
}

// Option B follows the fit-to-disc setting here, where the other starts pass true. The sources
// must be handed over before the machine is started on them, and no medium check is made at this
// point.
void Easyrun::StartFromSources(bool overwrite) {
    Prepare(overwrite, m_settings.IsFitToDisc());
    m_machine.HandCaptureSources(m_sources);
    // Posts 502 after the estimate, or 107 with code 6 when the work folder is too small.
    m_machine.StartEasyrunFromSources(m_settings.IsFitToDisc(), m_settings.IsTmpgEncEnabled());
}

// Answers `none` without building anything when there are no sources. Otherwise the capacity and
// the estimator are made anew for each call and live only while `ask` runs, so it must return a
// plain value and keep no reference to them.
template <class Answer, class Ask> Answer Easyrun::Estimate(Answer none, Ask ask) {
    if (m_sources.GetCount() == 0) {
        return none;
    }
    CapacityInformationCore capacity(m_controllers);
    const ContentsEstimator estimator(m_sources, capacity, m_controllers.GetClipKeeper());
    return ask(estimator);
}

uint64_t Easyrun::GetSourcesTotalSize() {
    return Estimate<uint64_t>(0, [](const ContentsEstimator& estimator) { return estimator.GetTotalSize(); });
}

uint64_t Easyrun::GetSourcesContentsSize() {
    return Estimate<uint64_t>(0, [this](const ContentsEstimator& estimator) {
        return estimator.GetContentsSize(m_capacity.GetDiscCapacity());
    });
}

uint32_t Easyrun::EstimateTime() {
    // Tested before Estimate does the same, so that without sources the burner is not asked and
    // the cached write speed stays as it is.
    if (m_sources.GetCount() == 0) {
        return 0;
    }
    DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    // The estimator is given the caches, so the speed has to be stored before it runs. It stays
    // there after the estimate, for other readers of the caches too.
    caches.SetWriteSpeed(static_cast<int32_t>(m_controllers.GetBurnerKeeper().GetMaxSpeedToWrite(
        static_cast<int>(LWritingSetting::GetDriveLetter()))));
    return Estimate<uint32_t>(0, [&](const ContentsEstimator& estimator) {
        int flaggedSeconds = 0;
        uint32_t notAccepted = 0;
        // Without a writer drive the writing counts no time; the estimate is the conversion's.
        return estimator.EstimateTime(caches, flaggedSeconds, notAccepted, m_settings.IsFitToDisc(),
                                      m_settings.IsTmpgEncEnabled(), true);
    });
}

bool Easyrun::IsSourcesBitRateSufficient() {
    // With no sources the answer is true: there is nothing whose bit rate could be too low.
    return Estimate<bool>(true, [this](const ContentsEstimator& estimator) {
        return estimator.IsBitRateSufficient(m_capacity.GetDiscCapacity());
    });
}

void Easyrun::SwitchToDvdVr(bool overwrite, bool force) {
    // Cleared before the check below, which would otherwise refuse any medium with 120007 while
    // option C is on.
    m_machine.SetBurnOptionC(false);
    m_machine.SetBurnOptionA(overwrite);
    // In another burning mode only 1207 is posted; neither the medium nor the drives are looked
    // at.
    if (m_machine.GetBurningMode() != kDvdVr) {
        Post(1207);
        return;
    }
    if (force || CheckMedium(overwrite, kDvdVr)) {
        // Dropped, and nothing posted, while a refresh runs.
        m_controllers.GetDriveControllerWrapper().RequestDriveInformationUpdate(
            new MaxSpeedUpdatedCallback(m_machine, kDriveInformationUpdated));
    }
}

int32_t Easyrun::SendCamcorderError() {
    return m_controllers.GetCamLink().SendError(0, kCamLinkTimeout);
}

int32_t Easyrun::ClearErrorOnDevice() {
    return m_controllers.GetCamLink().SendStatus(0, kCamLinkTimeout);
}

int32_t Easyrun::CamLinkOperation11() {
    return m_controllers.GetCamLink().IsConnected();
}

bool Easyrun::ReleaseDrives() {
    // Serves as a test of the calling thread: on one already set up as single-threaded, COM
    // refuses the change of mode, and false is returned with the drives untouched. Success, which
    // includes S_FALSE on a thread already multithreaded, has to be balanced by CoUninitialize.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        return false;
    }
    CoUninitialize();
    m_controllers.GetDriveControllerWrapper().ReleaseDriveControl();
    return true;
}

void Easyrun::SwitchToDvdDriveController() {
    m_controllers.GetDriveControllerWrapper().SwitchToDvdDriveController();
}

// Does not call Prepare, so the structure and the burn options stay as earlier calls left them. If
// the check refuses, it has posted 1209 and 1100 is not sent.
void Easyrun::StartHdDataDisc(bool overwrite, bool force) {
    if (force || CheckMedium(overwrite, kHdDataDisc)) {
        Post(1100);
    }
}

void Easyrun::EndHdDataDisc() {
    Post(1108);
}

// Only the yes or no counts; the number that comes with the answer is ignored.
void Easyrun::HdDataDiscAnswer(int32_t, bool yes) {
    Post(yes ? 1104 : 1103);
}

} // namespace Velmora
