#include "EasyrunStages.h"

#include "BurnSubStates.h"
#include "CapacityInformationCore.h"
#include "ControllerManager.h"
#include "DashVRSubStates.h"
#include "DvdInformationCaches.h"
#include "EasyrunSubStates.h"
#include "Estimators.h"
#include "Events.h"
#include "HdSubStates.h"
#include "HdvDiscComposerObserver.h"
#include "HdvDiscComposerWrapper.h"
#include "ManualStages.h"
#include "StageCorvanne.h"
#include "VRWriterManager.h"

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CamLink/ILCamLink.h"
#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipRecoder/ILClipRecoder.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"
#include "HdvDiscComposer/IHdvDiscComposerMgr.h"
#include "LineInIntake/ILAnalogDeviceManager.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "Utility/LBurnTimeEstimator.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LStartBuildHostExe.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"

#include <initializer_list>
#include <map>

namespace Velmora {

namespace {

constexpr uint32_t kRecordingBitRate = 8000000;
constexpr uint32_t kSecondsPerStill = 17;
constexpr int32_t kCamLinkTimeout = 2000;
constexpr int32_t kCamcorder = 3;

// A recording leaf over the disc figures of the stage's controller manager.
template <class State> BaseCorvanneState* MakeMeasuringSubState(BaseCorvanneStage& stage) {
    return new State(CapacityFigures::Of(stage.GetControllerManager()));
}

// Removes an observer from a device manager that may not exist.
template <class Remove> void IgnoringMissing(Remove remove) {
    try {
        remove();
    } catch (const NoSuchElementException&) {
        // The device manager was never made.
    }
}

} // namespace

// ---- the automatic DVD run

StageEasyrun::StageEasyrun(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink), m_camcorderIntake(sink), m_lineIn(sink), m_clips(sink),
      m_photos(sink), m_conversions(controllers.MakeConversionObserver(sink)), m_camcorder(sink) {
    auto s = AddSubStates({{400, &MakeSubState<SubStateWaitEasyrun>},
                           {403, &MakeSubState<SubStateCheckingEasyrunFromVideoSource>},
                           {405, &MakeSubState<SubStateEasyrunLineInIntake>},
                           {401, &MakeSubState<SubStateScanning>},
                           {406, &MakeSubState<SubStateEasyrunSelectCaptureType>},
                           {407, &MakeSubState<SubStateEasyrunAutoCapturing>},
                           {408, &MakeSubState<SubStateEasyrunDirectCapturing>},
                           {409, &MakeSubState<SubStateEasyrunBatchCapturing>},
                           {410, &MakeSubState<SubStateEasyrunBatchCreatingCut>},
                           {404, &MakeSubState<SubStateEasyrunCreatingCuts>},
                           {412, &MakeSubState<SubStateEasyrunCreatingCutsFromAnalog>},
                           {413, &MakeSubState<SubStateImportingStill>},
                           {414, &MakeSubState<SubStateEndEasyrun>},
                           {415, &MakeSubState<SubStatePreparingEasyrun>}},
                          "StageEasyrun::StageEasyrun");
    LState* wait = s[400];
    LState* scanning = s[401];
    LState* fromSources = s[403];
    LState* cuts = s[404];
    LState* analog = s[405];
    LState* select = s[406];
    LState* automatic = s[407];
    LState* direct = s[408];
    LState* batch = s[409];
    LState* batchCut = s[410];
    LState* analogCuts = s[412];
    LState* stills = s[413];
    LState* end = s[414];
    LState* preparing = s[415];
    wait->AddTransitions({502}, fromSources);
    wait->AddTransitions({500}, scanning);
    wait->AddTransitions({501}, analog);
    wait->AddTransitions({503}, stills);
    wait->AddTransitions({105}, preparing);
    preparing->AddTransitions({101}, wait);
    scanning->AddTransitions({419}, select);
    select->AddTransitions({510}, automatic);
    select->AddTransitions({512}, direct);
    select->AddTransitions({511}, batch);
    fromSources->AddTransitions({504}, cuts);
    analog->AddTransitions({428}, analogCuts);
    cuts->AddTransitions({508}, end);
    automatic->AddTransitions({508}, stills);
    direct->AddTransitions({508}, stills);
    analogCuts->AddTransitions({508}, stills);
    batch->AddTransitions({415}, batchCut);
    batchCut->AddTransitions({507}, batch);
    batch->AddTransitions({508}, stills);
    stills->AddTransitions({509}, end);
    end->AddTransitions({204, 1107}, wait);
    for (const auto& [id, state] : s) {
        if (state != wait) {
            state->AddTransitions({107}, wait);
            if (state != preparing) {
                state->AddTransitions({109}, wait);
            }
        }
    }
    SetInitialState(wait);
    try {
        controllers.GetCamLink().AddObserver(&m_camcorder);
        m_camLinkObserved = true;
    } catch (const std::exception&) {
        LFILE_LOG(u"StageEasyrun::StageEasyrun - no camcorder communicator\n");
    }
}

StageEasyrun::~StageEasyrun() {
    // The current sub-state leaves while the stage is still whole; the event it saw last is gone.
    m_event = nullptr;
    try {
        if (LState* current = GetCurrentState()) {
            current->OnExit(*this);
        }
    } catch (const std::exception&) {
        LFILE_LOG(u"StageEasyrun::~StageEasyrun - leaving the sub-state failed\n");
    }
    m_current = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
    }
    if (m_camLinkObserved) {
        try {
            ILCamLink& camLink = GetControllerManager().GetCamLink();
            camLink.RemoveObserver(&m_camcorder);
            camLink.Flush(kCamLinkTimeout);
        } catch (const std::exception&) {
            LFILE_LOG(u"StageEasyrun::~StageEasyrun - camcorder communicator failed\n");
        }
    }
}

void StageEasyrun::OnEnterStage() {
    ControllerManager& controllers = GetControllerManager();
    const bool buildHost = LStartBuildHostExe::IsStartBuildHostExe();
    if (!buildHost) {
        LFILE_LOG(u"Not started BuildHostExe\n");
        controllers.GetVideoDeviceManager().AddObserver(&m_camcorderIntake);
        controllers.GetAnalogDeviceManager().AddObserver(&m_lineIn);
    }
    controllers.GetClipKeeper().AddObserver(&m_clips);
    controllers.GetPhotoKeeper().AddObserver(&m_photos);
    if (m_conversions) {
        controllers.GetClipRecoder().AddObserver(m_conversions.get());
    }
    if (buildHost) {
        return;
    }
    LFILE_LOG(u"Not started BuildHostExe\n");
    ILAnalogDeviceManager& analog = controllers.GetAnalogDeviceManager();
    if (analog.IsDeviceReady()) {
        CamcorderCheck();
        SetDeviceReady(true);
    } else if (analog.OpenDevice() != 0) {
        // No analog device will report: the run need not wait for one.
        SetAnalogReady(true);
        CamcorderCheck();
        SetDeviceReady(true);
    }
}

void StageEasyrun::OnExitStage() {
    ControllerManager& controllers = GetControllerManager();
    if (m_conversions) {
        IgnoringMissing([&] { controllers.GetClipRecoder().RemoveObserver(m_conversions.get()); });
    }
    controllers.GetClipKeeper().RemoveObserver(&m_clips);
    controllers.GetPhotoKeeper().RemoveObserver(&m_photos);
    if (LStartBuildHostExe::IsStartBuildHostExe()) {
        return;
    }
    LFILE_LOG(u"Not started BuildHostExe\n\n");
    IgnoringMissing([&] { controllers.GetAnalogDeviceManager().RemoveObserver(&m_lineIn); });
    LFILE_LOG(u"Not started BuildHostExe\n\n");
    IgnoringMissing([&] { controllers.GetVideoDeviceManager().RemoveObserver(&m_camcorderIntake); });
}

void StageEasyrun::AppendMovie(const LVideoSource& movie, bool mark) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(QueuedMovie{movie, mark});
}

void StageEasyrun::AppendMovies(const LVideoSourceList& movies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (unsigned i = 0; i < movies.GetCount(); ++i) {
        m_queue.push_back(QueuedMovie{movies.GetVideoSource(i), false});
    }
}

unsigned StageEasyrun::GetMovieCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<unsigned>(m_queue.size());
}

void StageEasyrun::CopyQueue(LVideoSourceList& movies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QueuedMovie& entry : m_queue) {
        movies.AddVideoSource(entry.movie);
    }
}

uint64_t StageEasyrun::GetQueuedSize() {
    LVideoSourceList movies;
    CopyQueue(movies);
    uint64_t bytes = 0;
    for (unsigned i = 0; i < movies.GetCount(); ++i) {
        try {
            const int64_t size = movies.GetVideoSource(i).GetSourceFile().GetFileSize();
            bytes += size > 0 ? static_cast<uint64_t>(size) : 0;
        } catch (const std::exception&) {
            // A file that went away counts nothing.
        }
    }
    return bytes;
}

void StageEasyrun::ClearRun() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_contents = ContentsFigures{};
    m_transcodeBitRate = kTranscodeBitRate;
}

bool StageEasyrun::PopFront(QueuedMovie& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) {
        return false;
    }
    entry = m_queue.front();
    m_queue.pop_front();
    return true;
}

void StageEasyrun::Convert(const LVideoSource& movie, uint32_t bitRate) {
    // The transcoder's picture format is the full-size MPEG-2 of the chosen video system.
    const LResolutionSet& format = LVideoSystemSetting::IsVideoSystemPal()
                                       ? LResolutionSet::MPEG2_PAL_FULL_NORMAL
                                       : LResolutionSet::MPEG2_NTSC_FULL_NORMAL;
    GetControllerManager().GetClipRecoder().Convert(movie, format, static_cast<int32_t>(bitRate));
}

void StageEasyrun::ConvertNextMovie() {
    QueuedMovie entry;
    if (!PopFront(entry)) {
        return;
    }
    if (entry.movie.GetSourceFile().GetExtensionName() == u"dvr-ms") {
        Convert(entry.movie, kRecordingBitRate);
        return;
    }
    ILClipKeeper& clips = GetControllerManager().GetClipKeeper();
    if (clips.CheckVideoSource(entry.movie)) {
        clips.MakeCutsAndDivide(LVideoSourceList(entry.movie));
        return;
    }
    Convert(entry.movie, GetTranscodeBitRate());
}

void StageEasyrun::HandNextBatchMovie() {
    QueuedMovie entry;
    if (PopFront(entry)) {
        GetControllerManager().GetClipKeeper().MakeCutsFromBatchCapture(
            entry.movie, entry.mark, static_cast<int32_t>(GetBatchBitRate()));
    }
}

void StageEasyrun::ImportMovie(const LVideoSource& movie) {
    LVideoSource copy(movie);
    copy.SetCreateNewFolder(true);
    GetControllerManager().GetClipKeeper().MakeCutsAndDivide(LVideoSourceList(copy));
}

void StageEasyrun::HandQueueToMovieManager(bool superChapters) {
    ILClipKeeper& clips = GetControllerManager().GetClipKeeper();
    clips.MakeMovieFolder();
    LVideoSourceList movies;
    CopyQueue(movies);
    if (superChapters) {
        clips.MakeCutsWithSuperChapter(movies);
    } else {
        clips.MakeCutsAndDivide(movies);
    }
}

void StageEasyrun::ComputeTranscodeBitRate() {
    LVideoSourceList movies;
    CopyQueue(movies);
    if (movies.GetCount() == 0) {
        return;
    }
    ControllerManager& controllers = GetControllerManager();
    CapacityInformationCore capacity(controllers);
    const ContentsEstimator estimator(movies, capacity, controllers.GetClipKeeper());
    m_transcodeBitRate = estimator.GetMovieBitRate(capacity.GetDiscCapacity());
}

void StageEasyrun::EstimateContents(bool fitToDisc, bool tmpgEnc, bool format) {
    ControllerManager& controllers = GetControllerManager();
    DvdInformationCaches& caches = controllers.GetDvdInformationCaches();
    caches.SetWriteSpeed(static_cast<int32_t>(controllers.GetBurnerKeeper().GetMaxSpeedToWrite(
        static_cast<int>(LWritingSetting::GetDriveLetter()))));
    LVideoSourceList movies;
    CopyQueue(movies);
    ContentsFigures figures;
    if (movies.GetCount() != 0) {
        CapacityInformationCore capacity(controllers);
        const ContentsEstimator estimator(movies, capacity, controllers.GetClipKeeper());
        figures.seconds = estimator.EstimateTime(caches, figures.flaggedSeconds, figures.conversions,
                                                 fitToDisc, tmpgEnc, format);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_contents = figures;
    }
    if (m_conversions) {
        m_conversions->SetConversionEstimate(figures.seconds, figures.conversions);
    }
}

StageEasyrun::ContentsFigures StageEasyrun::GetContentsEstimate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_contents;
}

uint32_t StageEasyrun::GetStillEstimate() {
    try {
        if (!LEasyrunImportSettings::GetCreatingStillContentes()) {
            return 0;
        }
        unsigned count = 0;
        int64_t bytes = 0;
        if (!GetControllerManager().GetPhotoKeeper().GetDcimStillsInfo(
                LEasyrunImportSettings::GetStillDriveLetter(), count, bytes)) {
            return 0;
        }
        return count * kSecondsPerStill;
    } catch (const std::exception&) {
        return 0;
    }
}

uint32_t StageEasyrun::ConvertSeconds(uint32_t stillSeconds, uint32_t lengthMs, uint32_t divisor1,
                                      uint32_t divisor2) {
    return stillSeconds + lengthMs / divisor1 + lengthMs / divisor2 + 600;
}

uint32_t StageEasyrun::CalculateTotalEstimateTime(uint32_t convertSeconds) {
    DvdInformationCaches& caches = GetControllerManager().GetDvdInformationCaches();
    LMediaInfo medium;
    bool haveDrive = true;
    try {
        medium = caches.GetDriveInformation(static_cast<unsigned>(LWritingSetting::GetDriveIndex()), false)
                     .GetMediaInformation();
    } catch (const ArrayIndexOutOfBoundsException&) {
        // No writer drive: nothing is written, so writing takes no time.
        haveDrive = false;
    }
    const int32_t speed = caches.GetWriteSpeed();
    const uint64_t bytes = GetBytesNeeded();
    const LBurnTimeEstimator burn(medium, static_cast<unsigned>(speed > 0 ? speed : 0), bytes);
    const uint32_t writing =
        haveDrive ? burn.GetFinalizeTime() + burn.GetBurnTime() + burn.GetFormatTime() : 0;
    LConvertTimeEstimateUtility::CompensateTime(convertSeconds);
    LFILE_LOG(u"StageEasyrun::calculateTotalEstimateTime()  ProjectSize = %dMB BurnSpeed = %dKB/sec / "
              u"convertTime = "
              u"%d / BurnTime = %d / Total = %d\n",
              static_cast<int>(bytes / 1048576), speed, static_cast<int>(convertSeconds),
              static_cast<int>(writing), static_cast<int>(writing + convertSeconds));
    return writing + convertSeconds;
}

void StageEasyrun::CamcorderEstimate(uint32_t lengthMs, uint32_t divisor1, uint32_t divisor2) {
    const uint32_t total =
        lengthMs == 0
            ? 0
            : CalculateTotalEstimateTime(ConvertSeconds(GetStillEstimate(), lengthMs, divisor1, divisor2));
    m_camcorderIntake.SetCaptureEstimate(static_cast<int32_t>(lengthMs / 1000), static_cast<int32_t>(total));
}

void StageEasyrun::AnalogEstimate(uint32_t lengthMs) {
    const uint32_t total =
        CalculateTotalEstimateTime(ConvertSeconds(GetStillEstimate(), lengthMs, 7500, 4918));
    m_lineIn.SetCaptureEstimate(static_cast<int32_t>(lengthMs / 1000), static_cast<int32_t>(total));
}

void StageEasyrun::ImportStills() {
    GetControllerManager().GetPhotoKeeper().AddDcimStillsAsync(LEasyrunImportSettings::GetStillDriveLetter());
}

void StageEasyrun::MenuStep() {
    if (IsMuteMenuMusic()) {
        GetControllerManager().GetPageKeeper().SetMuteAllMenuBgm();
    }
}

int32_t StageEasyrun::GetBurningModeValue() {
    BaseCorvanneMainState* owner = GetOwner();
    if (owner == nullptr || owner->GetStateId() != StageCorvanne::kEasyrun) {
        return 0;
    }
    auto* root = dynamic_cast<StageCorvanne*>(owner->GetStage());
    return root != nullptr ? root->GetBurningMode().Get() : 0;
}

bool StageEasyrun::CamcorderCheck() {
    try {
        ILVideoDeviceManager& camcorder = GetControllerManager().GetVideoDeviceManager();
        if (camcorder.IsDeviceInitialized()) {
            return true;
        }
        if (camcorder.InitializeDevice()) {
            try {
                camcorder.SetPreviewVolume(0);
            } catch (const IllegalStateException&) {
                // The device took the number as far as it could.
            }
            PostEvent(new EventCorvanne(405, kCamcorder, 0));
        }
        return false;
    } catch (const NoSuchElementException&) {
        return false;
    } catch (const IllegalStateException&) {
        return false;
    }
}

void StageEasyrun::SetScanResult(uint32_t points, int32_t lengthMs) {
    m_scanPoints = points;
    m_scanLength = lengthMs;
}

// ---- authoring of the automatic DVD

StageEasyrunAuthoring::StageEasyrunAuthoring(BaseCorvanneMainState* owner, ControllerManager& controllers,
                                             EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    AddAuthoringTable(*this, false, "StageEasyrunAuthoring::StageEasyrunAuthoring");
}

// ---- straight onto DVD-VR

StageEasyrunDVDdashVR::StageEasyrunDVDdashVR(BaseCorvanneMainState* owner, ControllerManager& controllers,
                                             EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink), m_camcorderIntake(sink, true), m_lineIn(sink),
      m_writer(sink) {
    auto s =
        AddSubStates({{500, &MakeSubState<SubStateEasyrunDVDdashVRWait>},
                      {502, &MakeSubState<SubStateEasyrunDVDdashVRScanningForQWIRE>},
                      {503, &MakeMeasuringSubState<SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE>},
                      {504, &MakeMeasuringSubState<SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog>},
                      {505, &MakeSubState<SubStateEasyrunDVDdashVRWritingFromFiles>},
                      {803, &MakeSubState<SubStateQueryingToBurnOneMoreDisk>}},
                     "StageEasyrunDVDdashVR::StageEasyrunDVDdashVR");
    LState* wait = s[500];
    LState* scanning = s[502];
    LState* fromCamcorder = s[503];
    LState* fromAnalog = s[504];
    LState* fromFiles = s[505];
    LState* query = s[803];
    wait->AddTransitions({900}, scanning);
    wait->AddTransitions({901}, fromAnalog);
    wait->AddTransitions({902}, fromFiles);
    scanning->AddTransitions({419}, fromCamcorder);
    wait->AddTransitions({1205}, wait);
    wait->AddTransitions({1206}, query);
    for (LState* writing : {fromCamcorder, fromAnalog, fromFiles}) {
        writing->AddTransitions({1206}, query);
    }
    query->AddTransitions({902}, fromFiles);
    query->AddTransitions({204, 109, 107}, wait);
    for (LState* state : {wait, scanning, fromCamcorder, fromAnalog, fromFiles}) {
        state->AddTransitions({107, 110}, wait);
    }
    for (LState* working : {scanning, fromCamcorder, fromAnalog, fromFiles}) {
        working->AddTransitions({109}, wait);
    }
    SetInitialState(wait);
}

StageEasyrunDVDdashVR::~StageEasyrunDVDdashVR() {
    // The writer manager reports to this stage's observer: it goes first.
    GetControllerManager().GetVRWriterManager().FinalizeVRWriter();
}

void StageEasyrunDVDdashVR::SetRecordingPoints(uint32_t count, std::vector<int32_t> points) {
    m_pointCount = count;
    m_points = std::move(points);
}

void StageEasyrunDVDdashVR::SetDiscName(const LString& name) {
    GetControllerManager().GetVRWriterManager().SetDiscName(name);
}

void StageEasyrunDVDdashVR::OnEnterStage() {
    LState* current = GetCurrentState();
    if (current != nullptr && current->GetStateId() != 500) {
        if (current->GetStateId() != 506) {
            LFILE_LOG(u"StageEasyrunDVDdashVR::OnEnterStage - invalid state(ID:%d). \n",
                      current->GetStateId());
        }
        BaseCorvanneState* wait = FindState(500);
        if (wait == nullptr) {
            LFILE_LOG(u"StageEasyrunDVDdashVR::OnEnterStage - error. wait_state couldn't find.\n");
            throw IllegalStateException("StageEasyrunDVDdashVR::OnEnterStage");
        }
        EventCorvanne* remembered = m_event;
        m_event = nullptr;
        m_current = wait;
        wait->OnEnter(*this);
        m_event = remembered;
    }
    ControllerManager& controllers = GetControllerManager();
    controllers.GetVideoDeviceManager().AddObserver(&m_camcorderIntake);
    controllers.GetAnalogDeviceManager().AddObserver(&m_lineIn);
}

void StageEasyrunDVDdashVR::OnExitStage() {
    ControllerManager& controllers = GetControllerManager();
    IgnoringMissing([&] { controllers.GetAnalogDeviceManager().RemoveObserver(&m_lineIn); });
    IgnoringMissing([&] { controllers.GetVideoDeviceManager().RemoveObserver(&m_camcorderIntake); });
}

// ---- HD data discs

StageHDVDataEasyrun::StageHDVDataEasyrun(BaseCorvanneMainState* owner, ControllerManager& controllers,
                                         EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink), m_camcorderIntake(sink) {
    auto s = AddSubStates({{600, &MakeSubState<SubStateHDVDataEasyrunWait>},
                           {601, &MakeSubState<SubStateHDVDataEasyrunScanning>},
                           {602, &MakeSubState<SubStateHDVDataEasyrunAutoCapturing>},
                           {603, &MakeSubState<SubStateHDVDataEasyrunEnd>}},
                          "StageHDVDataEasyrun::StageHDVDataEasyrun");
    LState* wait = s[600];
    LState* scanning = s[601];
    LState* capturing = s[602];
    LState* end = s[603];
    wait->AddTransitions({1000}, scanning);
    scanning->AddTransitions({419}, capturing);
    scanning->AddTransitions({107, 109}, end);
    capturing->AddTransitions({508, 107, 109}, end);
    end->AddTransitions({1002, 1100}, wait);
    SetInitialState(wait);
}

StageHDVDataEasyrun::~StageHDVDataEasyrun() {
    try {
        GetControllerManager().GetCamLink().Flush(kCamLinkTimeout);
    } catch (const std::exception&) {
        LFILE_LOG(u"StageHDVDataEasyrun::~StageHDVDataEasyrun - camcorder communicator failed\n");
    }
}

void StageHDVDataEasyrun::OnEnterStage() {
    GetControllerManager().GetVideoDeviceManager().AddObserver(&m_camcorderIntake);
}

void StageHDVDataEasyrun::OnExitStage() {
    IgnoringMissing(
        [&] { GetControllerManager().GetVideoDeviceManager().RemoveObserver(&m_camcorderIntake); });
}

StageHDVDataEasyrunBurning::StageHDVDataEasyrunBurning(BaseCorvanneMainState* owner,
                                                       ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    auto s = AddSubStates({{700, &MakeSubState<SubStateHDVDataEasyrunBurningWait>},
                           {701, &MakeSubState<SubStateHDVDataEasyrunBurningCheckingMedia>},
                           {702, &MakeSubState<SubStateHDVDataEasyrunBurningCreatingDvd>},
                           {703, &MakeSubState<SubStateHDVDataEasyrunBurningEnd>},
                           {704, &MakeSubState<SubStateHDVDataEasyrunBurningDiscCountEstimating>}},
                          "StageHDVDataEasyrunBurning::StageHDVDataEasyrunBurning");
    LState* wait = s[700];
    LState* checking = s[701];
    LState* creating = s[702];
    LState* end = s[703];
    LState* estimating = s[704];
    wait->AddTransitions({1100}, checking);
    wait->AddTransitions({1108}, estimating);
    wait->AddTransitions({107, 109}, end);
    estimating->AddTransition(1109, &HasEstimateFinished, checking, wait);
    estimating->AddTransitions({107, 109}, end);
    checking->AddTransitions({1101, 1103, 1104}, creating);
    checking->AddTransitions({107, 109}, end);
    creating->AddTransitions({1105}, checking);
    creating->AddTransitions({1106, 107, 109, 106}, end);
    end->AddTransitions({1107}, wait);
    SetInitialState(wait);
}

StageHDVDataEasyrunBurning::~StageHDVDataEasyrunBurning() {
    // The wrapper takes the observer off the creator and releases it; only then does the observer go.
    m_wrapper.reset();
    m_observer.reset();
}

void StageHDVDataEasyrunBurning::OnEnterStage() {
    if (m_observer == nullptr) {
        m_observer.reset(new (std::nothrow) HdvDiscComposerObserver(GetEventSink()));
    }
    if (m_observer != nullptr && m_wrapper == nullptr) {
        m_wrapper.reset(new (std::nothrow) HdvDiscComposerWrapper(GetControllerManager(), *m_observer));
    }
}

void StageHDVDataEasyrunBurning::CancelBurning() {
    if (m_wrapper != nullptr && m_wrapper->GetHdvDiscComposer() != nullptr) {
        m_wrapper->GetHdvDiscComposer()->CancelBurning();
    }
}

int StageHDVDataEasyrunBurning::HasEstimateFinished(LStage& stage) {
    const auto* estimating = dynamic_cast<const FinishingSubState*>(stage.GetCurrentState());
    return estimating != nullptr && estimating->HasFinished() ? 1 : 0;
}

} // namespace Velmora
