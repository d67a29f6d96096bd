// IBuildHost: the client of the authoring server. It starts the server program, keeps it alive and
// offers its operations; IBuildHostListener hears what the server reports on its own.
#pragma once

#include "BuildHost/BuildHostExport.h"

#include "Utility/LGuid.h"

#include <cstdint>

namespace Velmora {

// What the client tells its owner. Called on the channel's receive thread, and on the client's watch
// thread for start-up failures; an implementation only hands the news on (posts), and never
// releases the client from here.
class BUILDHOST_API IBuildHostListener {
public:
    virtual ~IBuildHostListener();
    virtual void OnConvertingProgress(int progress, int remainingSeconds) = 0;
    virtual void OnWritingProgress(int progress, int remainingSeconds) = 0;
    // A result code: the server's, or 256, 261, 265, 266, 268, 1536 of the client's start-up.
    virtual void OnFailed(int result) = 0;
    virtual void OnAborted() = 0;
    virtual void OnCompleted() = 0;
    virtual void OnRecordingSize(int first, int second) = 0;
    virtual void OnRecordingProgress(int progress, int remaining) = 0;
    virtual void OnRecordingFinished() = 0;
};

// Out-parameter records of the operations (layouts shared with the caller).
struct BuildHostThemeInfo {
    LGuid guid;
    char16_t name[260];
    char16_t stillThumbnailPath[260];
    char16_t thumbnailPath[260];
    int32_t thumbnailKind; // 2 moving, 1 still
};

struct BuildHostDriveInfo {
    int32_t reserved; // not touched by the client
    char16_t displayName[260];
    int32_t letterIndex; // 0 = A ... 25 = Z
};

struct BuildHostProgramInfo {
    uint8_t reserved[8]; // not touched by the client
    char16_t title[65];
    uint16_t recordingDate[8]; // year, month, day of week, day, hour, minute, second, 0
    char16_t station[65];
    int32_t durationSeconds;
};

struct BuildHostChapterMark {
    uint8_t reserved[144]; // not read by the client
    int64_t frameIndex;
};
static_assert(sizeof(BuildHostChapterMark) == 152);

// Each request operation checks the state (256 before a successful initialise, 257 while authoring
// unless it serves any state), sends its request, waits for the answer with its own id and returns
// its result; outputs are set only when that is 0. 266: no answer in time; 267: the request could not
// be written. One operation at a time.
class BUILDHOST_API IBuildHost {
public:
    virtual int CheckMainProgram() = 0;
    // Sends the terminate request when initialised, then destroys the client; the write's result.
    virtual int Release() = 0;
    virtual int Start(int dvdType, const char16_t* errorLogPath, int errorLogFlag, IBuildHostListener* listener) = 0;
    virtual int StartWithWritingMode(int dvdType, const char16_t* errorLogPath, int errorLogFlag,
                                     IBuildHostListener* listener, int writingMode) = 0;
    virtual int StartAuthoring(const char16_t* jobFile, int showProgress) = 0;
    virtual int GetThemeCount(int* count) = 0;
    virtual int GetThemeInfo(int index, BuildHostThemeInfo* info) = 0;
    virtual int GetDriveCount(int* count) = 0;
    virtual int GetDriveInfo(int index, BuildHostDriveInfo* info) = 0;
    virtual int SelectDrive(int index) = 0;
    virtual int GetCurrentDrive(int* index) = 0;
    virtual int EjectDisc() = 0;
    virtual int GetMediaType(int* type) = 0;
    virtual int GetMediaCapacity(int64_t* bytes) = 0;
    virtual int GetMediaUsedSize(int64_t* bytes) = 0;
    virtual int GetDashVRMediaUsedSize(int64_t* bytes) = 0;
    virtual int GetMediaStatus(int* status, int* capability) = 0;
    virtual int UpdateDeviceChange(int timeOutMs) = 0;
    virtual int UpdateMediaInformationAsync(int mode) = 0;
    virtual int GetWritableDiscType(int* type) = 0;
    virtual int SetWorkFolder(const char16_t* folder) = 0;
    // Copies at most size - 1 characters and a NUL.
    virtual int GetWorkFolder(char16_t* buffer, int size) = 0;
    virtual int GetEstimateImageSize(const char16_t* jobFile, int64_t* size, int* fits) = 0;
    virtual int GetEstimateAuthoringTime(const char16_t* jobFile, int* time) = 0;
    virtual int GetBitrateModes(int* modes) = 0;
    virtual int CancelAuthoring() = 0;
    virtual int ContinueAuthoring() = 0;
    virtual int GetVideoSystem(int* system) = 0;
    virtual int GetProgramCounts(int* count, int* free) = 0;
    // Sends at most the first 99 program numbers.
    virtual int DeleteProgram(const int* programNumbers, int count) = 0;
    virtual int GetProgramInfo(int index, BuildHostProgramInfo* info) = 0;
    virtual int GetModuleVersion(char16_t* buffer, int size) = 0;
    virtual int GetFreeProgramCount(int* count) = 0;
    virtual int StartDirectRecording(const char16_t* jobFile, int flag) = 0;
    // Sends at most the first 99 chapter marks.
    virtual int StopDirectRecording(int64_t endFrame, const BuildHostChapterMark* marks, int count) = 0;
    // Ends the watch thread and closes the channel; the server program is ended unless it is authoring.
    virtual ~IBuildHost();
};

// A new client with its channel open (null when memory is exhausted). Throws OutOfMemoryException
// ("BuildHost::BuildHost") when the channel cannot be made.
BUILDHOST_API IBuildHost* CreateBuildHost();

// Readers of the product's settings that need no server.
class BUILDHOST_API IBuildHostLocalInfo {
public:
    static constexpr int CURRENT_VERSION_STRING_LENGTH = 4;
    static constexpr int VIDEO_SYSTEM_VALUE = -1;

    // "WorkAndCaptureFolder" of the current version's key: at most size - 1 characters and a NUL.
    static bool GetWorkFolder(char16_t* buffer, unsigned long size);
    // "DriveLetterSetting" of General; true when found and not -1.
    static bool GetCurrentDrive(unsigned long* drive);
    // General "VideoMode" when 0 or 1, else "DefaultVideoSetting" when 0 or 1, else -1.
    static int GetVideoSystemSetting();
    // The first three characters of the machine's "CURRENTVERSION"; `buffer` holds 4 units.
    static bool GetCurrentVersion(char16_t* buffer);
};

} // namespace Velmora
