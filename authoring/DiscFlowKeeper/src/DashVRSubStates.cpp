#include "DashVRSubStates.h"

#include "BurnSubStates.h"
#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "DvdContentsSizeCalculateVisitor.h"
#include "DvdInformationCaches.h"
#include "Events.h"
#include "PackageObservers.h"
#include "VRWriterManager.h"

#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "LineInIntake/ILAnalogDeviceManager.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "Utility/LWritingSetting.h"

#include <algorithm>

namespace Velmora {
namespace {

constexpr int32_t kWriter = 1;
constexpr int32_t kCamcorder = 3;
constexpr int32_t kAnalog = 4;
constexpr int32_t kTapeTooLong = 120011;
constexpr int32_t kTapeDoesNotFit = 120014;
constexpr int32_t kNoWorkSpace = 120001;
constexpr int32_t kCaptureEnded = 411000;
constexpr int32_t kCaptureStopped = 411004;
constexpr int32_t kCaptureCancelled = 411008;
constexpr int32_t kCaptureLost = 411010;
constexpr int32_t kCaptureLostReported = 411012;
constexpr uint64_t kPointBytes = 68;
constexpr uint64_t kAudioAndMultiplexBitRate = 3072000;

// A capture error the camcorder reports during the recording: the code the user interface is told,
// or 0 when the error ends nothing.
int32_t ReportedCaptureError(int32_t code) {
    if (code == kCaptureEnded) {
        code = kCaptureStopped;
    }
    if ((code >= 411002 && code <= 411005) || code == 411011) {
        return code;
    }
    return code == kCaptureLost ? kCaptureLostReported : 0;
}

uint64_t Milliseconds(int32_t length) {
    return static_cast<uint64_t>(std::max(length, 0));
}

} // namespace

// ---- the base

DashVRStageServices& DashVRSubState::Services() {
    auto* services = dynamic_cast<DashVRStageServices*>(GetStage());
    if (services == nullptr) {
        throw IllegalStateException("DashVRSubState::Services");
    }
    return *services;
}

VRWriterManager& DashVRSubState::Writer() {
    return GetControllerManager().GetVRWriterManager();
}

void DashVRSubState::Post(int32_t id, int32_t commandId, int32_t error) {
    PostEvent(new EventCorvanne(id, commandId, error));
}

void DashVRSubState::PostCapture(int32_t id, int32_t commandId, int32_t error, int64_t size) {
    auto* event = new EventCapturing(id, commandId, error);
    event->SetSize(size);
    PostEvent(event);
}

int32_t DashVRSubState::EventId(LStage& stage) {
    const EventCorvanne* event = stage.GetCurrentEvent();
    return event != nullptr ? event->GetEventId() : 0;
}

EventCapturing* DashVRSubState::CaptureEvent(LStage& stage) {
    return dynamic_cast<EventCapturing*>(stage.GetCurrentEvent());
}

// ---- waiting

int SubStateEasyrunDVDdashVRWait::OnEvent(LStage& stage) {
    switch (EventId(stage)) {
    case 108:
        Post(109, kWriter);
        break;
    case 208:
        RequestRefreshNotice();
        break;
    case 1208:
        Post(204, kWriter);
        break;
    default:
        break;
    }
    return 0;
}

// ---- the tape scan

namespace {
DashVRStageServices& ServicesOf(BaseCorvanneStage* stage) {
    auto* services = dynamic_cast<DashVRStageServices*>(stage);
    if (services == nullptr) {
        throw IllegalStateException("SubStateEasyrunDVDdashVRScanningForQWIRE");
    }
    return *services;
}
} // namespace

bool SubStateEasyrunDVDdashVRScanningForQWIRE::ScanFlag() {
    return ServicesOf(GetStage()).GetScanFlag();
}

void SubStateEasyrunDVDdashVRScanningForQWIRE::RegisterScanResult(const EventCapturing& scan) {
    LFILE_LOG(u"VR Scanning Fin. ==> registerScanResult \n");
    const uint32_t count = scan.GetPointCount();
    GetControllerManager().GetVRWriterManager().SetValue(scan.GetLength());
    LFILE_LOG(u"Rec Point Count = %d \n", static_cast<int>(count));
    // The scan result's list holds the point count first, then the points.
    const std::vector<int32_t>& given = scan.GetRecordingPoints();
    std::vector<int32_t> points;
    for (uint32_t i = 0; i < count; ++i) {
        // A point the record does not carry counts 0.
        const int32_t value = i + 1 < given.size() ? given[i + 1] : 0;
        points.push_back(value);
        LFILE_LOG(u"Rec Point %d  =>  %d \n", static_cast<int>(i), static_cast<int>(value));
    }
    ServicesOf(GetStage()).SetRecordingPoints(count, std::move(points));
}

// ---- from the camcorder

SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(
    std::shared_ptr<CapacityFigures> figures)
    : DashVRSubState(503, u"SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE"),
      m_figures(std::move(figures)) {}

uint32_t SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::SystemBitRate(uint32_t videoBitRate) {
    return static_cast<uint32_t>((uint64_t{videoBitRate} + 256000) * 2048 / 2018);
}

int SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::OnEnter(LStage& stage) {
    GetControllerManager().GetDriveControllerWrapper().ReleaseDriveControl();
    m_capturing = false;
    m_handed = 0;
    m_aborted = false;
    CheckSpace(stage);
    try {
        VRWriterManager& writer = Writer();
        writer.ResetLimits();
        writer.SetFlag(false);
        writer.StartRecording(&Services().GetRecDiscScribeObserver(), true);
        StartCapture();
    } catch (const IllegalStateException&) {
        StopWrite();
    } catch (const NoSuchElementException&) {
        // No camcorder device manager yet: its own events end the recording.
    }
    return 0;
}

// Posts the reason when the tape cannot be recorded; otherwise sets the writer's bit rate for it.
void SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::CheckSpace(LStage& stage) {
    const EventCapturing* scan = CaptureEvent(stage);
    if (scan == nullptr) {
        PostCapture(107, kCamcorder);
        return;
    }
    if (scan->GetLength() > kLongestTapeMs) {
        PostCapture(107, kCamcorder, kTapeTooLong);
        return;
    }
    try {
        const uint64_t length = Milliseconds(scan->GetLength());
        const uint64_t seconds = length / 1000;
        LFILE_LOG(u"SYSTEM BITRATE 2 = %d \n", static_cast<int>(kTapeBitRate));
        const uint64_t onDisc = seconds * kTapeBitRate / 8;
        // Without a writer drive the capacity figures answer the default disc: the check goes on.
        const uint64_t capacity = m_figures->GetDiscCapacity();
        if (onDisc > capacity) {
            PostCapture(107, kCamcorder, kTapeDoesNotFit);
            return;
        }
        const uint64_t workSpace = m_figures->GetWorkFolderFreeSpace();
        const uint32_t rate =
            MovieBitrateCalculator::GetCaptureBitRate(capacity, static_cast<uint32_t>(length));
        const uint64_t needed = ((uint64_t{rate} + kAudioAndMultiplexBitRate) / 8) * seconds +
                                uint64_t{scan->GetPointCount()} * kPointBytes + onDisc + kSpareWorkBytes;
        if (needed > workSpace) {
            PostCapture(107, kCamcorder, kNoWorkSpace, static_cast<int64_t>(needed));
            return;
        }
        Writer().SetBitRate(static_cast<int32_t>(rate));
        LFILE_LOG(u"DIRECT CAPTURE BITRATE = %d \n", static_cast<int>(rate));
    } catch (const IllegalStateException&) {
        PostCapture(107, kCamcorder);
    }
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::StartCapture() {
    ILVideoDeviceManager& camcorder = GetControllerManager().GetVideoDeviceManager();
    camcorder.SetCaptureFolder(LUnique::GetInstance()->GetCaptureFolder());
    VRWriterManager& writer = Writer();
    const uint32_t system = SystemBitRate(static_cast<uint32_t>(writer.GetBitRate()));
    LFILE_LOG(u"SYSTEM BITRATE = %d \n", static_cast<int>(system));
    camcorder.SetCaptureFormat(5, static_cast<int32_t>(system));
    const int32_t seconds = writer.GetValue() / 1000;
    Services().SetCamcorderCaptureEstimate(seconds, 2 * seconds + 300);
    m_capturing = true;
    if (camcorder.StartAutoCapture()) {
        return;
    }
    m_capturing = false;
    StopWrite();
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::StopWrite() {
    Writer().Abort();
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::OnExit(LStage&) {
    m_capturing = false;
    GetControllerManager().GetDriveControllerWrapper().SwitchToDvdDriveController();
}

int SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::OnEvent(LStage& stage) {
    try {
        Handle(stage);
    } catch (const IllegalStateException&) {
        StopWrite();
    } catch (const NoSuchElementException&) {
        // The camcorder device manager is gone: nothing to stop there.
    }
    return 0;
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE::Handle(LStage& stage) {
    ControllerManager& controllers = GetControllerManager();
    EventCapturing* capture = CaptureEvent(stage);
    switch (EventId(stage)) {
    case 107:
        StopWrite();
        if (m_capturing) {
            m_capturing = false;
            controllers.GetVideoDeviceManager().StopCapture();
        }
        break;
    case 108:
        m_aborted = true;
        if (m_capturing) {
            controllers.GetVideoDeviceManager().StopCapture();
        } else {
            StopWrite();
        }
        break;
    case 413:
        if (capture != nullptr) {
            Writer().PassDiscName(capture->Source());
            ++m_handed;
        }
        break;
    case 414:
        m_capturing = false;
        if (!m_aborted && stage.GetCurrentEvent()->GetErrorCode() != kCaptureCancelled) {
            Writer().Signal();
            if (LUnique::GetInstance()->IsCamcorderCollaborationMode()) {
                controllers.GetVideoDeviceManager().TerminateDevice();
            }
        } else {
            StopWrite();
        }
        break;
    case 424: {
        m_capturing = false;
        const int32_t reported = ReportedCaptureError(stage.GetCurrentEvent()->GetErrorCode());
        if (reported != 0) {
            StopWrite();
            Post(112, kCamcorder, reported);
        }
        break;
    }
    case 450:
        if (capture != nullptr) {
            Writer().AddCaptureFile(capture->GetCaptureText());
        }
        break;
    default:
        break;
    }
}

// ---- from the analog input

SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog(
    std::shared_ptr<CapacityFigures> figures)
    : DashVRSubState(504, u"SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog"),
      m_figures(std::move(figures)), m_forMediaCenter(LUnique::GetInstance()->IsForMCE()) {}

int SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::OnEnter(LStage& stage) {
    GetControllerManager().GetDriveControllerWrapper().ReleaseDriveControl();
    m_aborted = false;
    m_capturing = false;
    const EventCapturing* timed = CaptureEvent(stage);
    if (timed == nullptr) {
        PostCapture(107, kAnalog);
        return 0;
    }
    try {
        Start(*timed);
    } catch (const NoSuchElementException&) {
        // No analog device manager: nothing was started.
    }
    return 0;
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::Start(const EventCapturing& timed) {
    const int32_t length = timed.GetLength();
    const int32_t seconds = length / 1000;
    const int32_t minutes = length / 60000;
    ILAnalogDeviceManager& analog = GetControllerManager().GetAnalogDeviceManager();
    int32_t code = analog.CheckReservation(minutes);
    if (code != 0) {
        PostCapture(107, kAnalog, code);
        return;
    }
    LMovieBitRates rates(0, 0);
    code = analog.SetBitRatesForDuration(rates, minutes, static_cast<uint64_t>(m_figures->GetDiscCapacity()));
    if (code != 0) {
        PostCapture(107, kAnalog, code);
        return;
    }
    Services().SetAnalogCaptureEstimate(seconds, 2 * seconds + 300);
    VRWriterManager& writer = Writer();
    writer.ResetLimits();
    writer.SetValue(length);
    writer.SetBitRate(static_cast<int32_t>(rates.GetVideoBitRate()));
    writer.SetFlag(m_forMediaCenter);
    writer.StartRecording(&Services().GetRecDiscScribeObserver(), true);
    code = analog.StartRecording(minutes);
    if (code == 0) {
        m_capturing = true;
        return;
    }
    StopWrite();
    PostCapture(107, kAnalog, code);
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::StopWrite() {
    Writer().Abort();
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::OnExit(LStage&) {
    m_capturing = false;
    ControllerManager& controllers = GetControllerManager();
    Writer().SetFlag(false);
    if (ILAnalogDeviceManager* analog = controllers.FindAnalogDeviceManager()) {
        analog->ForgetCapturedFile();
    }
    controllers.GetDriveControllerWrapper().SwitchToDvdDriveController();
}

int SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::OnEvent(LStage& stage) {
    try {
        Handle(stage);
    } catch (const NoSuchElementException&) {
        // The analog device manager is gone.
    }
    return 0;
}

void SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog::Handle(LStage& stage) {
    ControllerManager& controllers = GetControllerManager();
    switch (EventId(stage)) {
    case 107:
        StopWrite();
        if (m_capturing) {
            m_capturing = false;
            if (controllers.GetAnalogDeviceManager().StopRecording() != 0) {
                m_capturing = true;
            }
        }
        break;
    case 108:
        m_aborted = true;
        if (!m_capturing || controllers.GetAnalogDeviceManager().StopRecording() != 0) {
            StopWrite();
        }
        break;
    case 427:
        m_capturing = false;
        if (m_aborted) {
            // An aborted recording never completes the input: the write ends here.
            StopWrite();
            break;
        }
        {
            LVideoSource recorded;
            if (controllers.GetAnalogDeviceManager().GetCapturedVideoSource(recorded) != 0) {
                StopWrite();
            } else {
                Writer().PassDiscName(recorded);
                Writer().Signal();
            }
        }
        break;
    case 430:
        m_capturing = true;
        if (const EventCapturing* created = CaptureEvent(stage)) {
            Writer().AddCaptureFile(created->GetCaptureText());
        }
        break;
    default:
        break;
    }
}

// ---- from files

int SubStateEasyrunDVDdashVRWritingFromFiles::OnEnter(LStage&) {
    LFILE_LOG(u"Easyrun DVD-VR Writing From Files => OnEnter \n");
    ControllerManager& controllers = GetControllerManager();
    controllers.GetDriveControllerWrapper().ReleaseDriveControl();
    VRWriterManager& writer = Writer();
    DvdInformationCaches& caches = controllers.GetDvdInformationCaches();
    try {
        const LDriveInformation drive =
            caches.GetDriveInformation(static_cast<unsigned>(LWritingSetting::GetDriveIndex()), false);
        writer.SetRateFactor(
            drive.GetMediaInformation().type == LMediaInfo::MEDIA_TYPE_DVDRAM ? kDvdRamRateFactor : 1.0);
        writer.SetLimit(caches.GetWriteSpeed());
    } catch (const std::exception&) {
        // No writer drive known (or no speed for it): the writer chooses.
        writer.ResetLimits();
    }
    writer.SetFlag(false);
    writer.StartRecording(&Services().GetRecDiscScribeObserver(), false);
    return 0;
}

void SubStateEasyrunDVDdashVRWritingFromFiles::OnExit(LStage&) {
    GetControllerManager().GetDriveControllerWrapper().SwitchToDvdDriveController();
}

int SubStateEasyrunDVDdashVRWritingFromFiles::OnEvent(LStage& stage) {
    if (EventId(stage) == 108) {
        try {
            Writer().Abort();
        } catch (const IllegalStateException&) {
            Writer().Abort();
        }
    }
    return 0;
}

} // namespace Velmora
