#include "EasyrunSubStates.h"

#include "CapacityInformationCore.h"
#include "ControllerManager.h"
#include "EasyrunStages.h"
#include "Estimators.h"
#include "Events.h"
#include "ProgressCombiner.h"
#include "VRWriterManager.h"

#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipRecoder/ILClipRecoder.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "LineInIntake/ILAnalogDeviceManager.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LStartBuildHostExe.h"
#include "Utility/LUnique.h"

#include <atomic>

namespace Velmora {

namespace {

constexpr int32_t kCamcorder = 3;
constexpr int32_t kAnalog = 4;
constexpr int32_t kStills = 1;

constexpr int32_t kNothingCaptured = 120008;
constexpr int32_t kTapeTooLong = 120011;
constexpr int32_t kNoWorkSpace = 120001;
constexpr int32_t kTapeDoesNotFit = 120014;
constexpr int32_t kTooManyStills = 120012;
constexpr int32_t kNoStills = 120013;
constexpr int32_t kCaptureFailed = 411000;
constexpr int32_t kCaptureAborted = 411004;
constexpr int32_t kEndedWithError = 411008;
constexpr int32_t kNothingInFiles = 411009;
constexpr int32_t kSegmentsOutOfOrder = 411013;

// Set once the camcorder status checker has answered true, for the rest of the process.
std::atomic<bool> g_statusKnown{false};

ILVideoDeviceManager& Camcorder(ControllerManager& controllers) {
    return controllers.GetVideoDeviceManager();
}

} // namespace

// ---- the base

StageEasyrun& EasyrunSubState::Easyrun() {
    auto* stage = dynamic_cast<StageEasyrun*>(GetStage());
    if (stage == nullptr) {
        throw IllegalStateException("EasyrunSubState::Easyrun");
    }
    return *stage;
}

void EasyrunSubState::Post(int32_t id, int32_t commandId, int32_t error) {
    PostEvent(new EventCorvanne(id, commandId, error));
}

void EasyrunSubState::PostCapture(int32_t id, int32_t commandId, int32_t error) {
    PostEvent(new EventCapturing(id, commandId, error));
}

int32_t EasyrunSubState::EventId(LStage& stage) {
    const EventCorvanne* event = stage.GetCurrentEvent();
    return event != nullptr ? event->GetEventId() : -1;
}

EventCapturing* EasyrunSubState::CaptureEvent(LStage& stage) {
    return dynamic_cast<EventCapturing*>(stage.GetCurrentEvent());
}

// ---- waiting for the devices

bool SubStateWaitEasyrun::IsStatusKnown() {
    return g_statusKnown.load();
}

int SubStateWaitEasyrun::OnEnter(LStage&) {
    Easyrun().ClearRun();
    return 0;
}

void SubStateWaitEasyrun::ReadyStep() {
    if (GetStatusFlag()) {
        return;
    }
    SetStatusFlag(true);
    Post(101);
    Post(210);
}

int SubStateWaitEasyrun::OnEvent(LStage& stage) {
    StageEasyrun& run = Easyrun();
    switch (EventId(stage)) {
    case 100:
        m_started = true;
        Post(111);
        if (run.IsDeviceReady() && run.IsAnalogReady()) {
            ReadyStep();
        }
        if (LStartBuildHostExe::IsStartBuildHostExe()) {
            ReadyStep();
        }
        break;
    case 425:
        run.SetAnalogReady(true);
        run.CamcorderCheck();
        run.SetDeviceReady(true);
        if (m_started) {
            ReadyStep();
        }
        break;
    case 404:
        run.CamcorderCheck();
        break;
    case 417:
        if (!g_statusKnown.load()) {
            try {
                ControllerManager& controllers = GetControllerManager();
                if (CamcorderStatusChecker::CheckCamcorderStatus(Camcorder(controllers),
                                                                 controllers.GetCamLink())) {
                    g_statusKnown = true;
                }
            } catch (const NoSuchElementException&) {
                // No camcorder device manager: nothing to tell the camcorder.
            }
        }
        break;
    case 108:
        PostCancelled(0);
        break;
    case 208:
        RequestRefreshNotice();
        break;
    case 536:
        if (auto* imported = dynamic_cast<EventImporting*>(stage.GetCurrentEvent())) {
            GetControllerManager().GetClipKeeper().MakeCutsAndDivide(imported->Movies());
        }
        break;
    case 550:
        Post(551);
        break;
    default:
        break;
    }
    return 0;
}

// ---- a new project for the run

int SubStatePreparingEasyrun::OnEnter(LStage&) {
    // A new run starts without the writer manager of an earlier DVD-VR recording.
    GetControllerManager().GetVRWriterManager().FinalizeVRWriter();
    GetControllerManager().GetPlanKeeper().NewProjectKeepingName();
    return 0;
}

int SubStatePreparingEasyrun::OnEvent(LStage& stage) {
    if (EventId(stage) == 517) {
        Post(101);
    }
    return 0;
}

// ---- the tape scan

bool SubStateScanning::ScanFlag() {
    return Easyrun().GetScanFlag();
}

void SubStateScanning::RegisterScanResult(const EventCapturing& scan) {
    Easyrun().SetScanResult(scan.GetPointCount(), scan.GetLength());
}

int SubStateScanning::OnEnter(LStage&) {
    const uint32_t flags =
        m_scanMode + (ScanFlag() ? 2u : 0u) + (LCamcorderIntakeSetting::IsRecDateStop() ? 1u : 0u);
    try {
        ILVideoDeviceManager& camcorder = Camcorder(GetControllerManager());
        camcorder.SetCaptureOptions(flags);
        camcorder.GetCaptureOptions();
        if (camcorder.StartTapeScan()) {
            PostEvent(new EventCapturing(418, 0, 1, 0, kCamcorder, 0));
        } else {
            Post(107);
        }
    } catch (const IllegalStateException&) {
        Post(107);
    } catch (const NoSuchElementException&) {
        // No camcorder device manager.
    }
    return 0;
}

int SubStateScanning::OnEvent(LStage& stage) {
    switch (EventId(stage)) {
    case 108:
        try {
            Camcorder(GetControllerManager()).AbortTapeScan();
        } catch (const IllegalStateException&) {
            Post(107);
        } catch (const NoSuchElementException&) {
        }
        PostCancelled(0);
        break;
    case 419:
        if (const EventCapturing* scan = CaptureEvent(stage)) {
            RegisterScanResult(*scan);
        }
        break;
    default:
        break;
    }
    return 0;
}

// ---- collected sources

int SubStateCheckingEasyrunFromVideoSource::OnEnter(LStage&) {
    if (Easyrun().GetMovieCount() != 0) {
        Post(504);
    } else {
        Post(107, 0, kNothingCaptured);
    }
    return 0;
}

// ---- how to capture the scanned tape

int SubStateEasyrunSelectCaptureType::OnEnter(LStage& stage) {
    const EventCapturing* scan = CaptureEvent(stage);
    if (scan == nullptr) {
        PostCapture(107, kCamcorder);
        return 0;
    }
    if (scan->GetLength() > kLongestTapeMs) {
        PostCapture(107, kCamcorder, kTapeTooLong);
        return 0;
    }
    StageEasyrun& run = Easyrun();
    try {
        ControllerManager& controllers = GetControllerManager();
        CapacityInformationCore capacity(controllers);
        const StillsEstimate stills = EstimateCardStills(controllers);
        CaptureTypeQuestion question;
        question.lengthMs = static_cast<uint32_t>(std::max(scan->GetLength(), 0));
        question.points = scan->GetPointCount();
        question.extraBytes = stills.bytes + EstimateEasyrunMenus(controllers, stills.count, capacity);
        question.discCapacity = capacity.GetDiscCapacity();
        question.workSpace = capacity.GetWorkFolderFreeSpace();
        question.deviceFlags = Camcorder(controllers).GetCapabilities();
        question.batchForced = IsBatchCaptureForced();
        question.mpegCapture = LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode();
        const CaptureTypeAnswer answer = DecideCaptureType(question);
        if (answer.result != 4) {
            run.SetBytesNeeded(answer.discBytes);
        }
        if (answer.batchBitRate) {
            run.SetBatchBitRate(answer.bitRate);
        }
        LFILE_LOG(u"SubStateEasyrunSelectCaptureType::OnEnter - type %d, capture bit rate %u\n",
                  answer.result, answer.bitRate);
        switch (answer.result) {
        case 0:
            PostCapture(510, kCamcorder);
            break;
        case 1:
            PostCapture(511, kCamcorder);
            break;
        case 2:
            PostCapture(512, kCamcorder);
            break;
        case 3: {
            auto* event = new EventCapturing(107, kCamcorder, kNoWorkSpace);
            event->SetSize(static_cast<int64_t>(answer.neededBytes));
            PostEvent(event);
            break;
        }
        default:
            PostCapture(107, kCamcorder, kTapeDoesNotFit);
            break;
        }
    } catch (const IllegalStateException&) {
        PostCapture(107, kCamcorder);
    } catch (const NoSuchElementException&) {
        // No camcorder device manager.
    }
    return 0;
}

// ---- capture, then convert

void SubStateEasyrunAutoCapturing::SetCaptureType() {
    ILVideoDeviceManager& camcorder = Camcorder(GetControllerManager());
    camcorder.SetCaptureFormat((camcorder.GetCapabilities() & 4) != 0 ? 1 : 6, 0);
}

void SubStateEasyrunAutoCapturing::Estimate() {
    StageEasyrun& run = Easyrun();
    run.CamcorderEstimate(static_cast<uint32_t>(std::max(run.GetScanLength(), 0)), 476, 1800);
}

bool SubStateEasyrunAutoCapturing::PassesCaptureError(int32_t code) {
    return (code >= 411002 && code <= 411005) || code == 411011;
}

int SubStateEasyrunAutoCapturing::OnEnter(LStage&) {
    Easyrun().ClearRun();
    m_lastSegment = 0;
    try {
        ILVideoDeviceManager& camcorder = Camcorder(GetControllerManager());
        camcorder.SetCaptureFolder(LUnique::GetInstance()->GetCaptureFolder());
        SetCaptureType();
        Estimate();
        if (!camcorder.StartAutoCapture()) {
            Post(107);
        }
    } catch (const IllegalStateException&) {
        Post(107);
    } catch (const NoSuchElementException&) {
    }
    return 0;
}

void SubStateEasyrunAutoCapturing::OnSegment(int32_t other, int32_t next) {
    if (m_lastSegment == other) {
        Camcorder(GetControllerManager()).StopCapture();
        PostCapture(107, kCamcorder, kSegmentsOutOfOrder);
    }
    m_lastSegment = next;
}

int SubStateEasyrunAutoCapturing::OnEvent(LStage& stage) {
    StageEasyrun& run = Easyrun();
    EventCapturing* capture = CaptureEvent(stage);
    try {
        switch (EventId(stage)) {
        case 108:
            Camcorder(GetControllerManager()).StopCapture();
            break;
        case 407:
            if (WatchesSegments()) {
                OnSegment(2, 1);
            }
            break;
        case 408:
            if (WatchesSegments()) {
                OnSegment(1, 2);
            }
            break;
        case 413:
            if (capture != nullptr) {
                run.AppendMovie(capture->Source());
            }
            break;
        case 414:
            if (capture != nullptr && capture->GetErrorCode() == kEndedWithError) {
                PostCapture(107, kCamcorder, kEndedWithError);
            } else if (!ChecksQueuedSize() || run.GetQueuedSize() > 0) {
                run.HandQueueToMovieManager(true);
                if (LUnique::GetInstance()->IsCamcorderCollaborationMode()) {
                    Camcorder(GetControllerManager()).TerminateDevice();
                }
            } else {
                PostCapture(107, kCamcorder, kNothingInFiles);
            }
            break;
        case 424: {
            int32_t code = stage.GetCurrentEvent()->GetErrorCode();
            if (code == kCaptureFailed) {
                code = kCaptureAborted;
            }
            if (PassesCaptureError(code)) {
                PostCapture(107, kCamcorder, code);
            }
            break;
        }
        case 506:
            Post(508);
            break;
        default:
            break;
        }
    } catch (const IllegalStateException&) {
        Post(107);
    } catch (const NoSuchElementException&) {
    }
    return 0;
}

uint32_t SubStateEasyrunDirectCapturing::SystemBitRate(uint32_t videoBitRate) {
    return static_cast<uint32_t>((uint64_t{videoBitRate} + 256000) * 2048 / 2018);
}

void SubStateEasyrunDirectCapturing::SetCaptureType() {
    Camcorder(GetControllerManager())
        .SetCaptureFormat(5, static_cast<int32_t>(SystemBitRate(Easyrun().GetBatchBitRate())));
}

void SubStateEasyrunDirectCapturing::Estimate() {
    StageEasyrun& run = Easyrun();
    run.CamcorderEstimate(static_cast<uint32_t>(std::max(run.GetScanLength(), 0)), 4918, 7500);
}

bool SubStateEasyrunDirectCapturing::PassesCaptureError(int32_t code) {
    return (code >= 411002 && code <= 411005) || code == 411010 || code == 411011;
}

// ---- batch capture, one recording point after the other

int SubStateEasyrunBatchCapturing::OnEnter(LStage& stage) {
    try {
        ILVideoDeviceManager& camcorder = Camcorder(GetControllerManager());
        switch (EventId(stage)) {
        case 511: {
            camcorder.SetCaptureFolder(LUnique::GetInstance()->GetCaptureFolder());
            camcorder.SetCaptureFormat(1, 0);
            bool started = false;
            try {
                started = camcorder.StartBatchCapture(900);
            } catch (const IllegalStateException&) {
                started = false;
            }
            if (!started) {
                Post(107, 0, kCaptureFailed);
            }
            Easyrun().CamcorderEstimate(0, 1, 1);
            const int32_t state = camcorder.ContinueBatchCapture();
            if (started && (state == 1 || state == 2)) {
                Post(107, 0, kCaptureFailed);
            }
            break;
        }
        case 507: {
            const int32_t state = camcorder.ContinueBatchCapture();
            if (state == 2) {
                Post(508);
            } else if (state == 1) {
                Post(107, 0, kCaptureFailed);
            }
            break;
        }
        default:
            break;
        }
    } catch (const IllegalStateException&) {
        Post(107);
    } catch (const NoSuchElementException&) {
    }
    return 0;
}

int SubStateEasyrunBatchCapturing::OnEvent(LStage& stage) {
    try {
        switch (EventId(stage)) {
        case 108:
            Camcorder(GetControllerManager()).StopCapture();
            break;
        case 413:
            if (EventCapturing* capture = CaptureEvent(stage)) {
                LVideoSource movie = capture->Source();
                // The batch file goes once its cuts are made and its last holder lets it go.
                movie.SetFileRemovedAfterDestroy(true);
                Easyrun().AppendMovie(movie, capture->GetSourceFlag());
            }
            break;
        default:
            break;
        }
    } catch (const IllegalStateException&) {
        Post(107);
    } catch (const NoSuchElementException&) {
    }
    return 0;
}

void SubStateEasyrunBatchCreatingCut::Next() {
    StageEasyrun& run = Easyrun();
    if (run.GetMovieCount() != 0) {
        run.HandNextBatchMovie();
    } else {
        Post(507);
    }
}

int SubStateEasyrunBatchCreatingCut::OnEnter(LStage&) {
    Next();
    return 0;
}

int SubStateEasyrunBatchCreatingCut::OnEvent(LStage& stage) {
    switch (EventId(stage)) {
    case 506:
        Next();
        break;
    case 108:
        GetControllerManager().GetClipKeeper().AbortBatchCapture();
        break;
    default:
        break;
    }
    return 0;
}

void SubStateEasyrunBatchCreatingCut::OnExit(LStage& stage) {
    if (EventId(stage) != 109) {
        return;
    }
    try {
        Camcorder(GetControllerManager()).StopCapture();
    } catch (const IllegalStateException&) {
    } catch (const NoSuchElementException&) {
    }
}

// ---- convert, then cut

int SubStateEasyrunCreatingCuts::OnEnter(LStage&) {
    StageEasyrun& run = Easyrun();
    if (run.GetMovieCount() == 0) {
        Post(508);
        return 0;
    }
    run.ComputeTranscodeBitRate();
    run.ConvertNextMovie();
    const StageEasyrun::ContentsFigures figures = run.GetContentsEstimate();
    ProgressCombiner combiner(GetControllerManager().GetProgressCombiner());
    combiner.SetTotalEstimate(figures.seconds);
    combiner.StartConversions(static_cast<uint32_t>(std::max(figures.flaggedSeconds, 0)),
                              figures.conversions);
    return 0;
}

int SubStateEasyrunCreatingCuts::OnEvent(LStage& stage) {
    StageEasyrun& run = Easyrun();
    switch (EventId(stage)) {
    case 506:
        if (run.GetMovieCount() != 0) {
            run.ConvertNextMovie();
        } else {
            Post(508);
        }
        break;
    case 528:
    case 529:
        if (auto* converted = dynamic_cast<EventImporting*>(stage.GetCurrentEvent());
            converted != nullptr && converted->Movies().GetCount() != 0) {
            run.ImportMovie(converted->Movies().GetVideoSource(0));
        }
        break;
    case 108:
        try {
            GetControllerManager().GetClipRecoder().Abort();
        } catch (const NoSuchElementException&) {
        }
        break;
    default:
        break;
    }
    return 0;
}

int SubStateEasyrunCreatingCutsFromAnalog::OnEnter(LStage&) {
    Easyrun().HandQueueToMovieManager(false);
    return 0;
}

int SubStateEasyrunCreatingCutsFromAnalog::OnEvent(LStage& stage) {
    if (EventId(stage) == 506) {
        Post(508);
    }
    return 0;
}

// ---- analog recording

uint64_t SubStateEasyrunLineInIntake::WorkSpaceNeeded(uint32_t lengthMs, uint32_t videoBitRate,
                                                      uint32_t audioBitRate) {
    const uint64_t stream = uint64_t{lengthMs / 1000} * (uint64_t{videoBitRate} + audioBitRate) / 8;
    return (stream + 100000000ULL) * 2;
}

int32_t SubStateEasyrunLineInIntake::StartRecording(const EventCapturing& event) {
    ControllerManager& controllers = GetControllerManager();
    ILAnalogDeviceManager& analog = controllers.GetAnalogDeviceManager();
    const uint32_t lengthMs = static_cast<uint32_t>(std::max(event.GetLength(), 0));
    const int32_t minutes = static_cast<int32_t>(lengthMs / 60000);
    if (const int32_t prepared = analog.CheckReservation(minutes); prepared != 0) {
        return prepared;
    }
    CapacityInformationCore capacity(controllers);
    LMovieBitRates rates;
    if (const int32_t filled =
            analog.SetBitRatesForDuration(rates, minutes, static_cast<uint64_t>(capacity.GetDiscCapacity()));
        filled != 0) {
        return filled;
    }
    const uint64_t stream =
        uint64_t{lengthMs / 1000} * (uint64_t{rates.GetVideoBitRate()} + rates.GetAudioBitRate()) / 8;
    const uint64_t needed = WorkSpaceNeeded(lengthMs, rates.GetVideoBitRate(), rates.GetAudioBitRate());
    if (capacity.GetWorkFolderFreeSpace() < needed) {
        LFILE_LOG(u"No enough capacity to burn DVD with analog capture.(%I64ubytes needed)\n", needed);
        return kNoWorkSpace;
    }
    StageEasyrun& run = Easyrun();
    run.SetBytesNeeded(stream + 200000000ULL);
    run.AnalogEstimate(lengthMs);
    return analog.StartRecording(minutes);
}

int SubStateEasyrunLineInIntake::OnEnter(LStage& stage) {
    const EventCapturing* event = CaptureEvent(stage);
    if (event == nullptr) {
        PostCapture(107, kAnalog);
        return 0;
    }
    try {
        if (const int32_t result = StartRecording(*event); result != 0) {
            PostCapture(107, kAnalog, result);
        }
    } catch (const NoSuchElementException&) {
        // No analog device manager.
    }
    return 0;
}

int SubStateEasyrunLineInIntake::OnEvent(LStage& stage) {
    try {
        ILAnalogDeviceManager& analog = GetControllerManager().GetAnalogDeviceManager();
        switch (EventId(stage)) {
        case 108:
            if (const int32_t stopped = analog.StopRecording(); stopped != 0) {
                PostCapture(107, kAnalog, stopped);
            } else {
                m_stopped = true;
            }
            break;
        case 427:
            if (m_stopped) {
                PostCancelled(kAnalog);
            } else {
                LVideoSource recorded;
                if (const int32_t code = analog.GetCapturedVideoSource(recorded); code == 0) {
                    Easyrun().AppendMovie(recorded);
                    PostCapture(428, kAnalog);
                } else {
                    PostCapture(107, kAnalog, code);
                }
            }
            break;
        default:
            break;
        }
    } catch (const NoSuchElementException&) {
    }
    return 0;
}

void SubStateEasyrunLineInIntake::OnExit(LStage&) {
    try {
        ILAnalogDeviceManager& analog = GetControllerManager().GetAnalogDeviceManager();
        analog.ForgetCapturedFile();
        analog.StopReservationWatch();
    } catch (const NoSuchElementException&) {
    }
    m_stopped = false;
}

// ---- the card's stills

int SubStateImportingStill::OnEnter(LStage&) {
    if (!LEasyrunImportSettings::GetCreatingStillContentes()) {
        Post(509);
        return 0;
    }
    unsigned count = 0;
    int64_t bytes = 0;
    const bool counted = GetControllerManager().GetPhotoKeeper().GetDcimStillsInfo(
        LEasyrunImportSettings::GetStillDriveLetter(), count, bytes);
    if (counted && count > kMostStills) {
        Post(107, kStills, kTooManyStills);
    } else if (counted && count > 0) {
        Easyrun().ImportStills();
    } else {
        Post(107, kStills, kNoStills);
    }
    return 0;
}

int SubStateImportingStill::OnEvent(LStage& stage) {
    ILPhotoKeeper& stills = GetControllerManager().GetPhotoKeeper();
    switch (EventId(stage)) {
    case 108:
        stills.AbortAddStills();
        break;
    case 515:
        try {
            stills.RebuildAllSlideShows();
        } catch (const NoSuchElementException&) {
            // A still list that went away meanwhile has nothing to bring up to date.
        }
        Post(509);
        break;
    default:
        break;
    }
    return 0;
}

// ---- on to authoring

int SubStateEndEasyrun::OnEnter(LStage&) {
    StageEasyrun& run = Easyrun();
    if (run.GetBurningModeValue() == BurningMode::HdDataDisc) {
        Post(1100);
        return 0;
    }
    GetControllerManager().GetStyleKeeper().GenerateDvdStructTree();
    run.MenuStep();
    Post(200);
    return 0;
}

} // namespace Velmora
