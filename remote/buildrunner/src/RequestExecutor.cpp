// The requests of the client carried out, their answers, and the notifications of the workflow.
#include "RequestExecutor.h"

#include "JobFileReader.h"
#include "ThemeIndexFile.h"

#include "CrossProcessLink/ILCrossProcessLink.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "RecDiscScribe/ILDashVRInfo.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "Utility/LAudioFormat.h"
#include "Utility/LBuildHostSetting.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LDvdProgramInfo.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWritingSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

constexpr int kWriteAttempts = 2;
constexpr auto kRetryPause = std::chrono::milliseconds(500);

void LogAttempt(uint8_t command, int32_t result, int attempt) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    LFILE_LOG(u"BuildRunner %02d:%02d:%02d.%04d send %d result %d attempt %d", local.tm_hour, local.tm_min,
              local.tm_sec, milliseconds, static_cast<int>(command), static_cast<int>(result), attempt);
}

void SetGuid(BuildHostResult& record, size_t offset, const LGuid& guid) {
    const GUID& value = guid.GetGuid();
    record.SetInt(offset, static_cast<int32_t>(value.Data1));
    record.SetUnit(offset + 4, value.Data2);
    record.SetUnit(offset + 6, value.Data3);
    for (size_t i = 0; i < 8; ++i) {
        record.bytes[offset + 8 + i] = value.Data4[i];
    }
}

void SetText(BuildHostResult& record, size_t offset, const LString& text) {
    record.SetText(offset, text.GetString());
}

// A disc rebuild's code: success, its time-out, or another failure.
bool IsRebuildSuccess(int code) {
    return code == 0 || code == 345006 || code == 345008 || code == 346000;
}
constexpr int kRebuildTimedOut = 346002;

int32_t MediaTypeCode(int32_t kind) {
    switch (kind) {
    case 5:
    case 6:
        return 2;
    case 7:
        return 3;
    case 8:
        return 4;
    case 9:
        return 5;
    case 10:
        return 10;
    case 11:
        return 1;
    case 12:
        return 0;
    default:
        return 9;
    }
}

} // namespace

RequestExecutor::RequestExecutor(ILCrossProcessLink* link, ILDiscFlowKeeper* facade, QelObserver& writerObserver,
                                 HostWindow& host, WriterFactory makeWriter, CatalogueSource catalogue)
    : m_link(link), m_facade(facade), m_writerObserver(writerObserver), m_host(host),
      m_makeWriter(std::move(makeWriter)), m_catalogue(std::move(catalogue)) {}

RequestExecutor::~RequestExecutor() {
    if (m_writer != nullptr) {
        m_writer->RemoveObserver(&m_writerObserver);
        m_writer->Release();
    }
}

ILRecDiscScribeManager* RequestExecutor::Writer() {
    if (m_writer == nullptr && m_makeWriter) {
        m_writer = m_makeWriter();
    }
    if (m_writer == nullptr) {
        throw OutOfMemoryException("RequestExecutor::Writer");
    }
    return m_writer;
}

void RequestExecutor::RestartEngineProject() {
    m_facade->GetEasyrun()->SwitchToDvdDriveController();
}

int RequestExecutor::CommunicationWrite(BuildHostResult& record) {
    if (m_hostStatus == 0) {
        return ILCrossProcessLink::kFailed;
    }
    const int timeOut = static_cast<int>(LBuildHostSetting::GetBuildHostCommunicationTimeOutMilliSec());
    int result = ILCrossProcessLink::kFailed;
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        LogAttempt(record.Command(), record.Result(), attempt);
        try {
            result = m_link != nullptr ? m_link->Write(record.bytes, static_cast<int>(BuildHostResult::kSize), timeOut)
                                       : ILCrossProcessLink::kFailed;
        } catch (...) {
            record.SetInt(4, kBuildHostWriteFailed);
            result = kBuildHostWriteFailed;
        }
        if (result == 0) {
            return 0;
        }
        LFILE_LOG(u"BuildRunner: sending %d failed with %d", static_cast<int>(record.Command()), result);
        std::this_thread::sleep_for(kRetryPause);
    }
    if (!m_authoringRunning) {
        // The client is gone: an orphaned server ends itself.
        m_host.Post(kHostEnd, 0, 0);
    }
    return result;
}

void RequestExecutor::Execute(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length != BuildHostRequest::kSize) {
        return;
    }
    BuildHostRequest request;
    std::memcpy(request.bytes, bytes, BuildHostRequest::kSize);
    if (m_hostStatus != 0) {
        const unsigned long interval = m_inWriting
                                           ? LBuildHostSetting::GetApplicationAliveCheckIntervalTimeInWritingMilliSec()
                                           : LBuildHostSetting::GetApplicationAliveCheckInteralTimeMilliSec();
        m_host.Send(kHostAliveCheck, interval, 0);
    }
    const uint8_t command = request.Command();
    if (command == kTerminate) {
        m_host.Send(kHostEnd, m_authoringRunning ? 1 : 0, 0);
        return;
    }
    if (command == kHeartBeat || m_facade == nullptr) {
        return;
    }
    BuildHostResult answer(command);
    bool answerNow = false;
    try {
        answerNow = Carry(request, answer);
    } catch (...) {
        answer = BuildHostResult(command, kBuildHostOtherFailure);
        answerNow = true;
    }
    if (answerNow) {
        CommunicationWrite(answer);
    }
}

bool RequestExecutor::Carry(const BuildHostRequest& request, BuildHostResult& answer) {
    ILDiscScribe& scribe = *m_facade->GetDiscScribe();
    switch (request.Command()) {
    case kInitialize:
    case kInitializeWithWritingMode:
        answer = Initialize(request);
        return true;
    case kStartAuthoring:
        answer = StartAuthoring(request);
        return answer.Command() != 0;
    case kGetEstimateImageSize:
        answer = EstimateSize(request);
        return true;
    case kGetEstimateAuthoringTime:
        answer = EstimateTime(request);
        return true;
    case kStartDirectRecording:
        answer = StartDirectRecording(request);
        return true;
    case kStopDirectRecording:
        answer = StopDirectRecording(request);
        return true;
    case kContinueAuthoring:
        answer = ContinueAuthoring();
        return true;
    case kDeleteProgram:
        answer = DeletePrograms(request);
        return true;
    case kGetDashVRMediaUsedSize:
        answer = DvdVrMediaUsedSize();
        return true;
    case kUpdateMediaInformationAsync:
        UpdateMediaInformation(request);
        return false;
    case kGetThemeCount:
        answer.SetInt(8, static_cast<int32_t>(m_facade->GetStyleKeeper().GetSelectedThemeCategory()->GetThemeCount()));
        return true;
    case kGetThemeInfo:
        answer = ThemeInfo(request);
        return true;
    case kGetDriveCount:
        answer.SetInt(8, static_cast<int32_t>(scribe.GetDriveCount()));
        return true;
    case kGetDriveInfo:
        answer = DriveInfo(request);
        return true;
    case kSelectDrive:
        answer = SelectDrive(request);
        return true;
    case kGetCurrentDrive:
        answer.SetInt(8, scribe.GetSelectedDriveIndex());
        return true;
    case kEjectDisc:
        // Answered when the workflow begins to eject.
        scribe.RequestEject();
        return false;
    case kGetMediaType:
        answer = MediaType();
        return true;
    case kGetMediaCapacity: {
        const LMediaInfo media =
            scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex())).GetMediaInformation();
        answer.SetInt64(8, media.capacity);
        return true;
    }
    case kGetMediaUsedSize: {
        const LMediaInfo media =
            scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex())).GetMediaInformation();
        answer.SetInt64(8, media.capacity - media.availableFreeSpace);
        return true;
    }
    case kGetMediaStatus:
        answer = MediaStatus();
        return true;
    case kUpdateDeviceChange:
        return UpdateDeviceChange(answer);
    case kGetWritableDiscType:
        answer.SetInt(8, scribe.ReservedOne());
        return true;
    case kSetWorkFolder:
        m_facade->GetEasyrun()->GetSettings()->SetWorkFolderBase(LFolder(LString(request.GetText(4))));
        return true;
    case kGetWorkFolder: {
        const LString& path = m_facade->GetEasyrun()->GetSettings()->GetWorkBasePath();
        SetText(answer, 8, path);
        answer.SetInt(528, path.GetLength());
        return true;
    }
    case kGetBitrateModes:
        answer.SetInt(8, m_facade->GetEasyrun()->GetSettings()->CanUseTmpgEnc() ? 3 : 1);
        return true;
    case kCancelAuthoring:
        Cancel(true);
        return false;
    case kGetModuleVersion: {
        const LString& version = m_facade->GetModuleVersion();
        SetText(answer, 8, version);
        answer.SetInt(528, version.GetLength());
        return true;
    }
    case kGetVideoSystem: {
        int videoSystem = 0;
        if (m_facade->GetDashVRInfo()->GetDiscAttribute(videoSystem)) {
            answer.SetInt(8, videoSystem);
        } else {
            answer.SetInt(4, 45);
        }
        return true;
    }
    case kGetProgramCounts: {
        unsigned count = 0;
        unsigned remaining = 0;
        if (m_facade->GetDashVRInfo()->GetProgramCounts(count, remaining)) {
            answer.SetInt(8, static_cast<int32_t>(count));
            answer.SetInt(12, static_cast<int32_t>(remaining));
        } else {
            answer.SetInt(4, kBuildHostOtherFailure);
        }
        return true;
    }
    case kGetFreeProgramCount: {
        const int remaining = m_facade->GetDashVRInfo()->GetRemainingPrograms();
        if (remaining == -1) {
            answer.SetInt(4, 522);
        } else {
            answer.SetInt(8, remaining);
        }
        return true;
    }
    case kGetProgramInfo:
        answer = ProgramInfo(request);
        return true;
    default:
        // 30 and ids without an execution: nothing.
        return false;
    }
}

BuildHostResult RequestExecutor::Initialize(const BuildHostRequest& request) {
    BuildHostResult answer(request.Command());
    try {
        m_errorLog = request.GetInt(528) != 0 ? LFile(LString(request.GetText(8)), 0) : LFile();
        const int dvdType = ConfiguredDvdType(request.GetInt(4));
        m_facade->GetEasyrun()->GetSettings()->MenuOperation57(dvdType);
        const LString& indexFile = LBuildHostSetting::GetAuthoringThemeCategoryIndexFilePath();
        std::optional<ThemeIndexEntry> entry;
        try {
            entry = ReadThemeIndexEntry(indexFile, dvdType);
        } catch (...) {
            entry.reset();
        }
        if (entry) {
            ILStyleKeeper& styles = m_facade->GetStyleKeeper();
            const LGuid category = entry->categories.empty() ? LGuid() : entry->categories.front();
            styles.SelectThemeCategoryByGuid(category);
            styles.SelectThemeByGuid(entry->categories.empty() ? LGuid() : entry->defaultTheme);
        }
        m_facade->GetDiscScribe()->SelectDrive(static_cast<uint32_t>(LWritingSetting::GetDriveIndex()));
    } catch (const ArrayIndexOutOfBoundsException&) {
        // No drive of the saved index: Initialize still succeeds.
    } catch (...) {
        answer.SetInt(4, kBuildHostOtherFailure);
        return answer;
    }
    if (request.Command() == kInitializeWithWritingMode && request.GetInt(532) == 2) {
        const int code = m_facade->GetDashVRInfo()->CheckDisc();
        if (!IsRebuildSuccess(code)) {
            answer.SetInt(4, code == kRebuildTimedOut ? kBuildHostInitializeTimeOut : kBuildHostNotInitialized);
        }
    }
    return answer;
}

BuildHostResult RequestExecutor::ThemeInfo(const BuildHostRequest& request) {
    BuildHostResult answer(kGetThemeInfo);
    ILDvdTheme* theme =
        m_facade->GetStyleKeeper().GetSelectedThemeCategory()->GetTheme(static_cast<unsigned>(request.GetInt(4)));
    if (theme == nullptr) {
        throw ArrayIndexOutOfBoundsException("RequestExecutor::ThemeInfo");
    }
    SetGuid(answer, 8, theme->GetGuid());
    SetText(answer, 24, theme->GetName());
    const LFile* still = theme->GetThumbnailPictureFile();
    const LString stillPath = still != nullptr ? still->GetPathName() : LString();
    SetText(answer, 544, stillPath);
    LString thumbnail = stillPath;
    int32_t kind = 1;
    if (theme->IsMotionMenu()) {
        // A moving theme may come without its sample movie (the theme then throws): a still one.
        const LFile* moving = nullptr;
        try {
            moving = theme->GetSampleMovieFile();
        } catch (const NullPointerException&) {
            moving = nullptr;
        }
        if (moving != nullptr) {
            kind = 2;
            if (moving->GetFileName().GetLength() > 0) {
                thumbnail = moving->GetPathName();
            }
        }
    }
    SetText(answer, 1064, thumbnail);
    answer.SetInt(1584, kind);
    return answer;
}

BuildHostResult RequestExecutor::DriveInfo(const BuildHostRequest& request) {
    BuildHostResult answer(kGetDriveInfo);
    LDriveInformation drive;
    try {
        drive = m_facade->GetDiscScribe()->GetDriveInformation(static_cast<uint32_t>(request.GetInt(4)));
    } catch (const ArrayIndexOutOfBoundsException&) {
        answer.SetInt(4, kBuildHostIndexOutOfRange);
        return answer;
    }
    const std::u16string name =
        std::u16string(drive.GetVendorName().GetString()) + u" " + drive.GetProductName().GetString();
    answer.SetText(8, name.c_str());
    const char16_t* letter = drive.GetDriveLetter().GetString();
    char16_t first = letter[0];
    if (first >= u'A' && first <= u'Z') {
        first = static_cast<char16_t>(first - u'A' + u'a');
    }
    if (first >= u'a' && first <= u'z') {
        answer.SetInt(528, first - u'a');
    } else {
        answer.SetInt(528, -1);
        answer.SetInt(4, kBuildHostOtherFailure);
    }
    return answer;
}

BuildHostResult RequestExecutor::SelectDrive(const BuildHostRequest& request) {
    BuildHostResult answer(kSelectDrive);
    try {
        m_facade->GetDiscScribe()->SelectDrive(static_cast<uint32_t>(request.GetInt(4)));
    } catch (const ArrayIndexOutOfBoundsException&) {
        answer.SetInt(4, kBuildHostIndexOutOfRange);
        return answer;
    }
    Writer()->ResetWriteSpeed();
    return answer;
}

BuildHostResult RequestExecutor::MediaType() {
    BuildHostResult answer(kGetMediaType);
    ILDiscScribe& scribe = *m_facade->GetDiscScribe();
    try {
        const LDriveInformation drive = scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex()));
        answer.SetInt(8, MediaTypeCode(drive.GetMediaInformation().type));
    } catch (const ArrayIndexOutOfBoundsException&) {
        answer.SetInt(4, kBuildHostIndexOutOfRange);
    }
    return answer;
}

BuildHostResult RequestExecutor::MediaStatus() {
    BuildHostResult answer(kGetMediaStatus);
    ILDiscScribe& scribe = *m_facade->GetDiscScribe();
    const LMediaInfo media =
        scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex())).GetMediaInformation();
    const bool blank = media.isBlank;
    const int32_t byState = media.state == LMediaInfo::MEDIA_READY ? (blank ? 0 : 3)
                            : media.state == LMediaInfo::MEDIA_NOTPRESENT ? 4
                                                                            : 3;
    int32_t capability = 0;
    int32_t status = byState;
    switch (media.type) {
    case LMediaInfo::MEDIA_TYPE_DVDMINUSRW:
    case LMediaInfo::MEDIA_TYPE_DVDPLUSRW:
    case LMediaInfo::MEDIA_TYPE_DVDRAM:
        capability = media.type == LMediaInfo::MEDIA_TYPE_DVDMINUSRW ? 3
                     : media.type == LMediaInfo::MEDIA_TYPE_DVDPLUSRW ? 1
                                                                       : 2;
        status = blank ? 0 : (scribe.ReservedFalse() ? 1 : 2);
        break;
    case LMediaInfo::MEDIA_TYPE_NOTPRESENT:
        status = 4;
        break;
    case LMediaInfo::MEDIA_TYPE_DVDMINUSR:
    case LMediaInfo::MEDIA_TYPE_DVDMINUSRFORAUTHORING:
    case LMediaInfo::MEDIA_TYPE_DVDPLUSR:
        capability = 1;
        break;
    default:
        break;
    }
    answer.SetInt(8, status);
    answer.SetInt(12, capability);
    return answer;
}

BuildHostResult RequestExecutor::ProgramInfo(const BuildHostRequest& request) {
    BuildHostResult answer(kGetProgramInfo);
    ::ILDashVRInfo& info = *m_facade->GetDashVRInfo();
    LDvdProgramInfo program;
    if (!info.GetProgramInfo(static_cast<unsigned>(request.GetInt(4)), program)) {
        answer.SetInt(4, 44);
        return answer;
    }
    LString title;
    program.GetProgramTitle(title);
    SetText(answer, 8, title);
    LDateTime recorded;
    if (program.GetProgramRecDate(recorded)) {
        const int fields[] = {recorded.GetYear(), recorded.GetMonth(), recorded.GetDayOfWeek(), recorded.GetDay(),
                              recorded.GetHour(), recorded.GetMinute(), recorded.GetSecond(), 0};
        for (size_t i = 0; i < 8; ++i) {
            answer.SetUnit(528 + 2 * i, static_cast<uint16_t>(fields[i]));
        }
    }
    LString station;
    program.GetProgramStation(station);
    SetText(answer, 544, station);
    int videoSystem = 0;
    info.GetDiscAttribute(videoSystem);
    long long milliseconds = 0;
    program.GetProgramDurationByMilSec(static_cast<VIDEO_SYSTEM>(videoSystem), milliseconds);
    answer.SetInt(1064, static_cast<int32_t>(milliseconds / 1000));
    return answer;
}

bool RequestExecutor::UpdateDeviceChange(BuildHostResult& answer) {
    answer = BuildHostResult(kUpdateDeviceChange);
    m_lastAsyncRequest = kUpdateDeviceChange;
    if (!m_facade->GetStateFlag() || m_authoringRunning) {
        return true;
    }
    m_mediaUpdatePending = true;
    m_facade->GetDiscScribe()->CheckStartAuthoring();
    Writer()->ResetWriteSpeed();
    return false;
}

void RequestExecutor::Cancel(bool answer) {
    m_cancelAsked = true;
    if (m_progressDialog && m_host.Send(kHostConfirmCancel, static_cast<uintptr_t>(m_stage.load()), 0) !=
                                kHostCancelConfirmed) {
        return;
    }
    BuildHostResult record(kCancelAuthoring);
    try {
        if (m_jobKind == 1) {
            m_facade->GetEasyrun()->AbortAuthoring();
        } else if (m_jobKind == 2) {
            Writer()->Abort();
        } else {
            record.SetInt(4, kBuildHostOtherFailure);
        }
    } catch (...) {
        record.SetInt(4, kBuildHostOtherFailure);
    }
    if (answer) {
        CommunicationWrite(record);
    }
}

JobReadResult RequestExecutor::ReadJobFile(const BuildHostRequest& request) {
    JobTargets targets{*m_facade,
                       [this]() -> ILRecDiscScribeManager& { return *Writer(); },
                       [this] { PrepareEngine(); },
                       m_writerObserver,
                       m_errorLog,
                       m_catalogue};
    return ReadJob(LString(request.GetText(4)), targets);
}

void RequestExecutor::PrepareEngine() {
    ILEasyrun* easyrun = m_facade->GetEasyrun();
    std::thread quit([easyrun] { easyrun->ReleaseDrives(); });
    quit.join();
}

void RequestExecutor::MarkAuthoringStarted() {
    m_progressDialog = m_progressDialogRequested.load();
    m_stage = 1;
    m_authoringRunning = true;
    m_cancelAsked = false;
    if (m_progressDialogRequested) {
        m_host.Post(kHostShowProgress, 0, 0);
    }
}

BuildHostResult RequestExecutor::StartAuthoring(const BuildHostRequest& request) {
    try {
        {
            std::lock_guard<std::mutex> hold(m_throttleMutex);
            m_throttle.Reset();
        }
        const JobReadResult job = ReadJobFile(request);
        if (job.code != 0) {
            return BuildHostResult(kStartAuthoring, job.code);
        }
        if (job.jobKind == kDvdVideoJob && job.mediaFormat == kMediaAdd) {
            return BuildHostResult(kStartAuthoring, kBuildHostJobFileUnusable);
        }
        BuildHostResult started(kStartAuthoring);
        CommunicationWrite(started);
        m_progressDialogRequested = request.GetInt(524) != 0;
        MarkAuthoringStarted();
        m_jobKind = job.jobKind;
        if (job.jobKind == kDvdVideoJob) {
            m_facade->GetEasyrun()->StartFromSources(job.mediaFormat == kMediaFormat);
        } else {
            Writer()->StartWriting();
        }
        m_inWriting = true;
    } catch (...) {
        return BuildHostResult(kAuthoringFailed, kBuildHostOtherFailure);
    }
    // Answered already.
    return BuildHostResult(0);
}

BuildHostResult RequestExecutor::EstimateSize(const BuildHostRequest& request) {
    BuildHostResult answer(kGetEstimateImageSize);
    const std::u16string path = request.GetText(4);
    answer.SetText(8, path.c_str());
    const JobReadResult job = ReadJobFile(request);
    if (job.code != 0) {
        answer.SetInt(4, job.code);
        return answer;
    }
    ILEasyrun& easyrun = *m_facade->GetEasyrun();
    if (job.jobKind == kDvdVideoJob) {
        if (job.mediaFormat == kMediaAdd) {
            answer.SetInt(4, kBuildHostJobFileUnusable);
            return answer;
        }
        easyrun.GetSettings()->SetFitToDisc(job.adjustBitrate);
        answer.SetInt64(528, static_cast<int64_t>(easyrun.GetSourcesContentsSize()));
        answer.SetInt(536, easyrun.IsSourcesBitRateSufficient() ? 1 : 0);
        return answer;
    }
    RestartEngineProject();
    const int64_t used = job.mediaFormat == kMediaAdd ? DvdVrUsedSize() : 0;
    answer.SetInt64(528, used + static_cast<int64_t>(Writer()->GetRequiredSize()));
    return answer;
}

BuildHostResult RequestExecutor::EstimateTime(const BuildHostRequest& request) {
    BuildHostResult answer(kGetEstimateAuthoringTime);
    const std::u16string path = request.GetText(4);
    answer.SetText(8, path.c_str());
    const JobReadResult job = ReadJobFile(request);
    if (job.code != 0) {
        answer.SetInt(4, job.code);
        return answer;
    }
    ILEasyrun& easyrun = *m_facade->GetEasyrun();
    if (job.jobKind == kDvdVideoJob) {
        if (job.mediaFormat == kMediaAdd) {
            answer.SetInt(4, kBuildHostJobFileUnusable);
            return answer;
        }
        easyrun.GetSettings()->SetFitToDisc(job.adjustBitrate);
        answer.SetInt(528, static_cast<int32_t>(easyrun.EstimateTime()));
        return answer;
    }
    RestartEngineProject();
    ILDiscScribe& scribe = *m_facade->GetDiscScribe();
    ILRecDiscScribeManager& writer = *Writer();
    const int32_t maxSpeed = scribe.GetMaxWriteSpeed();
    if (!writer.IsWriteSpeedSet()) {
        const LMediaInfo media =
            scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex())).GetMediaInformation();
        writer.SetWriteSpeed(static_cast<unsigned>(media.state == LMediaInfo::MEDIA_READY ? maxSpeed : 1385));
    }
    double factor = 1.0;
    const LDriveInformation drive = scribe.GetDriveInformation(static_cast<uint32_t>(LWritingSetting::GetDriveIndex()));
    if (drive.GetMediaInformation().type == LMediaInfo::MEDIA_TYPE_DVDRAM) {
        const int32_t times = maxSpeed / 1385;
        factor = times >= 5 ? 0.5 : times < 3 ? 1.0 : 0.75;
    }
    writer.SetTimeFactor(factor);
    answer.SetInt(528, static_cast<int32_t>(writer.GetEstimatedTime()));
    return answer;
}

BuildHostResult RequestExecutor::StartDirectRecording(const BuildHostRequest& request) {
    const JobReadResult job = ReadJobFile(request);
    if (job.code != 0) {
        return BuildHostResult(kStartDirectRecording, job.code);
    }
    if (job.jobKind != kDvdVrJob) {
        return BuildHostResult(kStartDirectRecording, kBuildHostJobFileUnusable);
    }
    m_jobKind = kDvdVrJob;
    m_authoringRunning = true;
    m_cancelAsked = false;
    Writer()->StartDirectRecording();
    return BuildHostResult(kStartDirectRecording);
}

BuildHostResult RequestExecutor::StopDirectRecording(const BuildHostRequest& request) {
    LVideoSource source;
    const int32_t count = request.GetCount(804);
    for (int32_t i = 0; i < count; ++i) {
        LVideoTime start;
        start.SetFrameIndex(request.GetInt64(12 + 8 * static_cast<size_t>(i)));
        source.SetInPointInfo(LVideoIndexInfo(start, LString(), true, LAudioFormat::AM_STEREO));
    }
    ILRecDiscScribeManager& writer = *Writer();
    writer.SetVideoSourceChapters(source);
    writer.FinishInput();
    return BuildHostResult(kStopDirectRecording);
}

BuildHostResult RequestExecutor::ContinueAuthoring() {
    {
        std::lock_guard<std::mutex> hold(m_throttleMutex);
        m_throttle.Reset();
    }
    if (m_jobKind == kDvdVrJob) {
        ILRecDiscScribeManager& writer = *Writer();
        if (writer.IsAddingMode()) {
            return BuildHostResult(kContinueAuthoring, 523);
        }
        MarkAuthoringStarted();
        PrepareEngine();
        writer.StartWriting();
    } else {
        MarkAuthoringStarted();
        m_facade->GetEasyrun()->SwitchToDvdVr(true, false);
    }
    return BuildHostResult(kContinueAuthoring);
}

BuildHostResult RequestExecutor::DeletePrograms(const BuildHostRequest& request) {
    PrepareEngine();
    m_jobKind = kDvdVrJob;
    ILRecDiscScribeManager& writer = *Writer();
    writer.AddObserver(&m_writerObserver);
    const int32_t count = request.GetCount(400);
    std::vector<uint32_t> numbers;
    for (int32_t i = 0; i < count; ++i) {
        numbers.push_back(request.GetUInt(4 + 4 * static_cast<size_t>(i)));
    }
    if (writer.DeleteProgram(numbers, static_cast<uint32_t>(count), m_facade->GetDashVRInfo())) {
        return BuildHostResult(kDeleteProgram);
    }
    RestartEngineProject();
    return BuildHostResult(kDeleteProgram, 38);
}

BuildHostResult RequestExecutor::DvdVrMediaUsedSize() {
    BuildHostResult answer(kGetDashVRMediaUsedSize);
    try {
        if (m_facade->GetDashVRInfo()->GetRemainingPrograms() == -1) {
            ILDiscScribe& scribe = *m_facade->GetDiscScribe();
            const LMediaInfo media =
                scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex())).GetMediaInformation();
            answer.SetInt64(8, media.capacity - media.availableFreeSpace);
        } else {
            answer.SetInt64(8, DvdVrUsedSize());
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        answer = BuildHostResult(kGetDashVRMediaUsedSize, kBuildHostIndexOutOfRange);
    }
    return answer;
}

void RequestExecutor::UpdateMediaInformation(const BuildHostRequest& request) {
    BuildHostResult outcome(kMediaInformationUpdated);
    try {
        if (m_facade->GetStateFlag() && !m_authoringRunning) {
            m_noUpdateRunning.SetEventInActive();
            m_lastAsyncRequest = kUpdateMediaInformationAsync;
            BuildHostResult started(kUpdateMediaInformationAsync);
            CommunicationWrite(started);
            Writer()->ResetWriteSpeed();
            m_mediaUpdateDone.SetEventInActive();
            m_mediaUpdatePending = true;
            m_facade->GetDiscScribe()->CheckStartAuthoring();
            m_mediaUpdateDone.Wait();
            if (request.GetInt(4) == 2) {
                const int code = m_facade->GetDashVRInfo()->CheckDisc();
                if (!IsRebuildSuccess(code)) {
                    outcome.SetInt(4, code == kRebuildTimedOut ? kBuildHostNoAnswer : kBuildHostOtherFailure);
                }
            }
        }
    } catch (...) {
        outcome.SetInt(4, kBuildHostOtherFailure);
    }
    m_noUpdateRunning.SetEventActive();
    CommunicationWrite(outcome);
}

int64_t RequestExecutor::DvdVrUsedSize() {
    ILDiscScribe& scribe = *m_facade->GetDiscScribe();
    const LDriveInformation drive = scribe.GetDriveInformation(static_cast<uint32_t>(scribe.GetSelectedDriveIndex()));
    const std::u16string root = std::u16string(drive.GetDriveLetter().GetString()) + u"\\";
    unsigned long padding = 50;
    LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\DashVR")).Load(LString(u"DvdPadding"), padding);
    return static_cast<int64_t>(LFolder(LString(root)).GetFolderCapacityByBytes(-1)) +
           static_cast<int64_t>(padding) * 1048576;
}

void RequestExecutor::SetDllStatus(int status) {
    m_hostStatus = status;
    if (status != 0) {
        return;
    }
    if (!m_authoringRunning) {
        m_host.Post(kHostEnd, 0, 0);
        return;
    }
    m_progressDialog = true;
    m_stage = 1;
    m_host.Post(kHostShowProgress, 0, 0);
}

void RequestExecutor::WaitForNoUpdateRunning() {
    m_noUpdateRunning.Wait();
}

void RequestExecutor::BurnImageAgain() {
    if (m_facade != nullptr) {
        m_facade->BurnImageAgain();
    }
}

void RequestExecutor::PostProgress(uint32_t message, const BuildHostResult& record) {
    if (m_progressDialog) {
        m_host.Post(message, static_cast<uintptr_t>(record.GetInt(8)), record.GetInt(12));
    }
}

void RequestExecutor::EndOfAuthoring(uint8_t command) {
    if (m_progressDialog) {
        m_host.Send(kHostAuthoringEnded, command, m_hostStatus);
    }
    m_progressDialog = false;
}

void RequestExecutor::DiscFlowKeeperNotice(const BuildHostResult& received) {
    BuildHostResult record = received;
    switch (record.Command()) {
    case kStandby:
    case kRecordingSize:
    case kRecordingFinished:
        CommunicationWrite(record);
        break;
    case kEjectDisc:
        CommunicationWrite(record);
        m_inWriting = false;
        break;
    case kUpdateDeviceChange:
        if (m_mediaUpdatePending) {
            if (m_lastAsyncRequest == kUpdateMediaInformationAsync) {
                m_mediaUpdateDone.SetEventActive();
            } else {
                CommunicationWrite(record);
            }
            m_mediaUpdatePending = false;
            m_inWriting = false;
        }
        break;
    case kConvertingProgress:
    case kWritingProgress: {
        {
            std::lock_guard<std::mutex> hold(m_throttleMutex);
            if (!m_throttle.Admit(record.GetInt(8), record.GetInt(12))) {
                break;
            }
        }
        CommunicationWrite(record);
        const bool converting = record.Command() == kConvertingProgress;
        m_stage = converting ? 2 : 3;
        PostProgress(converting ? kHostConvertingProgress : kHostWritingProgress, record);
        break;
    }
    case kAuthoringFailed:
        m_authoringRunning = false;
        CommunicationWrite(record);
        if (m_progressDialog) {
            m_host.Send(kHostAuthoringFailed, static_cast<uintptr_t>(record.Result()), m_hostStatus);
        }
        m_progressDialog = false;
        if (m_jobKind == 2) {
            RestartEngineProject();
        }
        m_jobKind = 0;
        m_inWriting = false;
        break;
    case kAuthoringAborted:
        if (m_jobKind == 2) {
            RestartEngineProject();
        }
        if (m_authoringRunning.exchange(false)) {
            CommunicationWrite(record);
        }
        EndOfAuthoring(kAuthoringAborted);
        m_jobKind = 0;
        m_inWriting = false;
        break;
    case kAuthoringCompleted:
        if (m_authoringRunning.exchange(false)) {
            CommunicationWrite(record);
        }
        EndOfAuthoring(kAuthoringCompleted);
        if (m_jobKind == 2) {
            RestartEngineProject();
        }
        m_inWriting = false;
        break;
    case kProgramDeleted:
        RestartEngineProject();
        CommunicationWrite(record);
        break;
    case kRecordingProgress:
        CommunicationWrite(record);
        PostProgress(kHostWritingProgress, record);
        break;
    default:
        break;
    }
}

} // namespace Velmora
