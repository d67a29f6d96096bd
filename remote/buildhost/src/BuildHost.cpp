// The client's operations: the start of the server, the requests and their answers, the release.
#include "BuildHost.h"

#include "ClientSettings.h"

#include "CrossProcessLink/ILCrossProcessLink.h"

#include "Utility/LBuildHostSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"

#include "os/NamedMutex.h"

#include <algorithm>
#include <new>

namespace Velmora {
namespace {

// Carries out the client's operations, most of which fill a request record, pass it through
// CallWaiting to the runner and copy the answer's payload to the caller when the result is 0.
// Starting only creates the watch thread, which launches the server; requests are refused until
// the runner's state allows them. The runner is shared by these calls, the watch thread and the
// channel's observer, so construction and destruction follow a fixed order.
ILCrossProcessLink* MakeLink() {
    ILCrossProcessLink* link = CreateCommunicator();
    if (link == nullptr) {
        throw OutOfMemoryException("BuildHost::BuildHost");
    }
    return link;
}

// At most size - 1 units of `text` and a NUL.
void CopyText(char16_t* buffer, size_t size, const std::u16string& text) {
    // Size 0 has to leave here, since size - 1 below would wrap to a huge count.
    if (buffer == nullptr || size == 0) {
        return;
    }
    // A buffer of 4 units given "2.4.1" receives "2.4" and the NUL.
    const size_t count = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
}

// Keeps an entry count within a record's array: -1 becomes 0 and 150 becomes 99.
int Clamped(int count) {
    return std::clamp(count, 0, kBuildHostMaxEntries);
}

} // namespace

IBuildHostListener::~IBuildHostListener() = default;
IBuildHost::~IBuildHost() = default;

// The nothrow form gives null only when the object's own memory is short; an exception from the
// constructor still reaches the caller.
IBuildHost* CreateBuildHost() {
    return new (std::nothrow) BuildHost();
}

BuildHost::BuildHost() : m_link(MakeLink()), m_runner(*m_link), m_observer(m_runner) {
    // The observer is attached before the channel opens, so that no early message goes unheard. A
    // failed Open is only logged, and the client is still created.
    m_link->AddObserver(&m_observer);
    if (m_link->Open(1, kBuildHostChannelName, kBuildHostChannelCapacity) != ILCrossProcessLink::kSuccess) {
        LFILE_LOG(u"BuildHost: the channel could not be opened");
    }
}

// The order matters. Exit wakes the watch thread so that the join can end, then the channel is
// silenced and closed, and the runner forgets the listener and the thread before the thread object
// is freed. Freeing that object waits for the server or detaches it according to the runner's
// state, so the runner must still exist then. The link goes after it because the runner was built
// on it.
BuildHost::~BuildHost() {
    m_runner.Exit().Set();
    if (m_thread) {
        m_thread->join();
    }
    m_link->RemoveObserver(&m_observer);
    m_link->Close();
    m_runner.SetListener(nullptr, nullptr);
    m_thread.reset();
    m_link.reset();
}

int BuildHost::CheckMainProgram() {
    // Being able to open the named mutex is taken as the sign that the main program runs; nothing
    // is created here.
    Os::NamedMutex mutex;
    return mutex.Open(LBuildHostSetting::BUILD_HOST_MUTEX_NAME) ? kBuildHostMainProgramRunning : kBuildHostSuccess;
}

// The terminate request has to go out while the channel is still open, as the destructor closes it
// and then waits for the server to end. The result is kept in a local because no member may be
// touched after the delete, and the caller's pointer is dead from then on.
int BuildHost::Release() {
    int result = kBuildHostSuccess;
    if (m_runner.State() != ClientSide::kNotInitialized) {
        result = m_runner.Send(BuildHostRequest(kTerminate));
    }
    delete this;
    return result;
}

int BuildHost::Start(int dvdType, const char16_t* errorLogPath, int errorLogFlag, IBuildHostListener* listener) {
    return StartWithWritingMode(dvdType, errorLogPath, errorLogFlag, listener, 0);
}

int BuildHost::StartWithWritingMode(int dvdType, const char16_t* errorLogPath, int errorLogFlag,
                                    IBuildHostListener* listener, int writingMode) {
    if (CheckMainProgram() != kBuildHostSuccess) {
        return kBuildHostMainProgramRunning;
    }
    // The thread object stays after its run has ended, so a second start gets 257 even when the
    // first one failed through OnFailed. Only a thread that could not be started is dropped below,
    // which leaves room for another try.
    if (m_thread) {
        return kBuildHostWrongState; // a client starts one server
    }
    // The parameters are stored before the thread exists, so they are in place by the time the
    // server can run.
    m_runner.SetStartParameters(dvdType, errorLogPath, errorLogFlag, writingMode);
    m_thread = std::make_unique<AuthoringThread>(listener, m_runner);
    if (!m_thread->start()) {
        m_thread.reset();
        return kBuildHostOtherFailure;
    }
    // Success here says only that the watch thread runs; failures of the server's start-up come
    // later through the listener.
    return kBuildHostSuccess;
}

// The state is checked first, so a refused call neither runs `fill` nor sends anything. `fill`
// runs before this returns, which lets the callers' lambdas capture their arguments by reference.
// The record starts zeroed, so fields that `fill` leaves alone go out as 0.
int BuildHost::CallWaiting(uint8_t command, const Fill& fill, BuildHostResult* answer, bool anyState,
                           uint32_t timeOutMs) {
    if (int state = m_runner.CheckState(anyState); state != kBuildHostSuccess) {
        return state;
    }
    BuildHostRequest request(command);
    if (fill) {
        fill(request);
    }
    return m_runner.Request(request, timeOutMs, answer);
}

int BuildHost::Call(uint8_t command, const Fill& fill, BuildHostResult* answer, bool anyState) {
    return CallWaiting(command, fill, answer, anyState, ClientSettings::SynchronousFunctionTimeOut());
}

// The payload of an answer starts at 8, behind the command and the result. On failure `out` keeps
// its old value.
int BuildHost::CallForInt(uint8_t command, int* out) {
    BuildHostResult answer;
    const int result = Call(command, nullptr, &answer);
    if (result == kBuildHostSuccess && out != nullptr) {
        *out = answer.GetInt(8);
    }
    return result;
}

int BuildHost::CallForInt64(uint8_t command, int64_t* out) {
    BuildHostResult answer;
    const int result = Call(command, nullptr, &answer);
    if (result == kBuildHostSuccess && out != nullptr) {
        *out = answer.GetInt64(8);
    }
    return result;
}

int BuildHost::CallForText(uint8_t command, char16_t* buffer, int size) {
    BuildHostResult answer;
    const int result = Call(command, nullptr, &answer);
    // A negative size must not reach the cast, where it would become a huge buffer length.
    if (result == kBuildHostSuccess && size > 0) {
        // The length the server sends beside the text is not needed: the text ends at its NUL.
        CopyText(buffer, static_cast<size_t>(size), answer.GetText(8));
    }
    return result;
}

int BuildHost::StartAuthoring(const char16_t* jobFile, int showProgress) {
    // Its answer of success sets the authoring state and the in-writing flag as it arrives.
    return Call(kStartAuthoring, [&](BuildHostRequest& request) {
        request.SetText(4, jobFile);
        // The text field takes 2 * 260 = 520 bytes from 4, so the flag follows at 524.
        request.SetInt(524, showProgress);
    }, nullptr);
}

int BuildHost::GetThemeCount(int* count) {
    return CallForInt(kGetThemeCount, count);
}

int BuildHost::GetThemeInfo(int index, BuildHostThemeInfo* info) {
    BuildHostResult answer;
    const int result = Call(kGetThemeInfo, [&](BuildHostRequest& request) { request.SetInt(4, index); }, &answer);
    if (result == kBuildHostSuccess && info != nullptr) {
        // The GUID fills 8 to 23: three little-endian numbers, then eight bytes taken as they
        // stand. The texts follow 520 bytes apart at 24, 544 and 1064, and the kind at 1584 is the
        // last word of the 1588-byte answer.
        GUID guid{};
        guid.Data1 = answer.GetUInt(8);
        guid.Data2 = answer.GetUnit(12);
        guid.Data3 = answer.GetUnit(14);
        for (size_t i = 0; i < 8; ++i) {
            guid.Data4[i] = answer.bytes[16 + i];
        }
        info->guid.SetGuid(guid);
        CopyText(info->name, 260, answer.GetText(24));
        CopyText(info->stillThumbnailPath, 260, answer.GetText(544));
        CopyText(info->thumbnailPath, 260, answer.GetText(1064));
        info->thumbnailKind = answer.GetInt(1584);
    }
    return result;
}

int BuildHost::GetDriveCount(int* count) {
    return CallForInt(kGetDriveCount, count);
}

int BuildHost::GetDriveInfo(int index, BuildHostDriveInfo* info) {
    BuildHostResult answer;
    const int result = Call(kGetDriveInfo, [&](BuildHostRequest& request) { request.SetInt(4, index); }, &answer);
    if (result == kBuildHostSuccess && info != nullptr) {
        CopyText(info->displayName, 260, answer.GetText(8));
        info->letterIndex = answer.GetInt(528);
    }
    return result;
}

int BuildHost::SelectDrive(int index) {
    return Call(kSelectDrive, [&](BuildHostRequest& request) { request.SetInt(4, index); }, nullptr);
}

int BuildHost::GetCurrentDrive(int* index) {
    return CallForInt(kGetCurrentDrive, index);
}

int BuildHost::EjectDisc() {
    return Call(kEjectDisc, nullptr, nullptr);
}

int BuildHost::GetMediaType(int* type) {
    return CallForInt(kGetMediaType, type);
}

int BuildHost::GetMediaCapacity(int64_t* bytes) {
    return CallForInt64(kGetMediaCapacity, bytes);
}

int BuildHost::GetMediaUsedSize(int64_t* bytes) {
    return CallForInt64(kGetMediaUsedSize, bytes);
}

int BuildHost::GetDashVRMediaUsedSize(int64_t* bytes) {
    return CallForInt64(kGetDashVRMediaUsedSize, bytes);
}

int BuildHost::GetMediaStatus(int* status, int* capability) {
    BuildHostResult answer;
    const int result = Call(kGetMediaStatus, nullptr, &answer);
    if (result == kBuildHostSuccess) {
        if (status != nullptr) {
            *status = answer.GetInt(8);
        }
        if (capability != nullptr) {
            *capability = answer.GetInt(12);
        }
    }
    return result;
}

int BuildHost::UpdateDeviceChange(int timeOutMs) {
    // A negative time-out becomes 0; cast directly, -1 would mean a wait of about 49 days.
    return CallWaiting(kUpdateDeviceChange, nullptr, nullptr, false, timeOutMs < 0 ? 0 : static_cast<uint32_t>(timeOutMs));
}

int BuildHost::UpdateMediaInformationAsync(int mode) {
    return Call(kUpdateMediaInformationAsync, [&](BuildHostRequest& request) { request.SetInt(4, mode); }, nullptr);
}

int BuildHost::GetWritableDiscType(int* type) {
    return CallForInt(kGetWritableDiscType, type);
}

int BuildHost::SetWorkFolder(const char16_t* folder) {
    return Call(kSetWorkFolder, [&](BuildHostRequest& request) { request.SetText(4, folder); }, nullptr);
}

int BuildHost::GetWorkFolder(char16_t* buffer, int size) {
    return CallForText(kGetWorkFolder, buffer, size);
}

int BuildHost::GetEstimateImageSize(const char16_t* jobFile, int64_t* size, int* fits) {
    BuildHostResult answer;
    const int result =
        Call(kGetEstimateImageSize, [&](BuildHostRequest& request) { request.SetText(4, jobFile); }, &answer);
    // Each output may be null on its own. The size takes eight bytes from 528, which puts `fits`
    // at 536.
    if (result == kBuildHostSuccess) {
        if (size != nullptr) {
            *size = answer.GetInt64(528);
        }
        if (fits != nullptr) {
            *fits = answer.GetInt(536);
        }
    }
    return result;
}

int BuildHost::GetEstimateAuthoringTime(const char16_t* jobFile, int* time) {
    BuildHostResult answer;
    const int result =
        Call(kGetEstimateAuthoringTime, [&](BuildHostRequest& request) { request.SetText(4, jobFile); }, &answer);
    if (result == kBuildHostSuccess && time != nullptr) {
        *time = answer.GetInt(528);
    }
    return result;
}

int BuildHost::GetBitrateModes(int* modes) {
    return CallForInt(kGetBitrateModes, modes);
}

// Allowed in any state, since it is needed while authoring, when other requests get 257. The
// writing flag is cleared even when the request got no answer or could not be written, which
// returns the heartbeat to its normal interval; only 256 leaves it alone.
int BuildHost::CancelAuthoring() {
    const int result = Call(kCancelAuthoring, nullptr, nullptr, true);
    if (result != kBuildHostNotInitialized) {
        m_runner.SetWriting(false);
    }
    return result;
}

int BuildHost::ContinueAuthoring() {
    const int result = Call(kContinueAuthoring, nullptr, nullptr);
    // 256 and 257 mean the request was refused, so the flag stays. Any other result sets it, a
    // missing answer included.
    if (result != kBuildHostNotInitialized && result != kBuildHostWrongState) {
        m_runner.SetWriting(true);
    }
    return result;
}

int BuildHost::GetVideoSystem(int* system) {
    return CallForInt(kGetVideoSystem, system);
}

int BuildHost::GetProgramCounts(int* count, int* free) {
    // Zeroed before the call, so the caller reads 0 rather than an old value when the request
    // fails.
    if (count != nullptr) {
        *count = 0;
    }
    if (free != nullptr) {
        *free = 0;
    }
    BuildHostResult answer;
    const int result = Call(kGetProgramCounts, nullptr, &answer);
    if (result == kBuildHostSuccess) {
        if (count != nullptr) {
            *count = answer.GetInt(8);
        }
        if (free != nullptr) {
            *free = answer.GetInt(12);
        }
    }
    return result;
}

int BuildHost::DeleteProgram(const int* programNumbers, int count) {
    // A null array counts as no entries, and the request is still sent with a count of 0.
    const int entries = programNumbers != nullptr ? Clamped(count) : 0;
    return Call(kDeleteProgram, [&](BuildHostRequest& request) {
        for (int i = 0; i < entries; ++i) {
            request.SetInt(4 + 4 * static_cast<size_t>(i), programNumbers[i]);
        }
        // The numbers fill 4 to 399, so a hundredth would land at 4 + 4 * 99 = 400, on the count
        // itself; the clamp prevents that.
        request.SetInt(400, entries);
    }, nullptr);
}

int BuildHost::GetProgramInfo(int index, BuildHostProgramInfo* info) {
    BuildHostResult answer;
    const int result = Call(kGetProgramInfo, [&](BuildHostRequest& request) { request.SetInt(4, index); }, &answer);
    if (result == kBuildHostSuccess && info != nullptr) {
        // The caller's field holds 64 characters and a NUL, so a longer title is cut, and the
        // station below likewise. The date's eight units take 528 to 543, between the two text
        // fields.
        CopyText(info->title, 65, answer.GetText(8));
        for (size_t i = 0; i < 8; ++i) {
            info->recordingDate[i] = answer.GetUnit(528 + 2 * i);
        }
        CopyText(info->station, 65, answer.GetText(544));
        info->durationSeconds = answer.GetInt(1064);
    }
    return result;
}

int BuildHost::GetModuleVersion(char16_t* buffer, int size) {
    return CallForText(kGetModuleVersion, buffer, size);
}

int BuildHost::GetFreeProgramCount(int* count) {
    if (count != nullptr) {
        *count = 0;
    }
    // The zero set above stays when this fails, because CallForInt writes only on success.
    return CallForInt(kGetFreeProgramCount, count);
}

int BuildHost::StartDirectRecording(const char16_t* jobFile, int flag) {
    return Call(kStartDirectRecording, [&](BuildHostRequest& request) {
        request.SetText(4, jobFile);
        request.SetInt(524, flag);
    }, nullptr);
}

int BuildHost::StopDirectRecording(int64_t endFrame, const BuildHostChapterMark* marks, int count) {
    const int entries = marks != nullptr ? Clamped(count) : 0;
    return Call(kStopDirectRecording, [&](BuildHostRequest& request) {
        request.SetInt64(4, endFrame);
        for (int i = 0; i < entries; ++i) {
            // Only the frame index of a mark is sent, so the marks are packed 8 bytes apart behind
            // the end frame. Ninety-nine of them end at 12 + 8 * 99 = 804, where the count stands.
            request.SetInt64(12 + 8 * static_cast<size_t>(i), marks[i].frameIndex);
        }
        request.SetInt(804, entries);
    }, nullptr);
}

} // namespace Velmora
