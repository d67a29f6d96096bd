// The client object: the channel, its observer, the request sender and the watch thread of the start.
#pragma once

#include "BuildHost/IBuildHost.h"

#include "AuthoringThread.h"
#include "BuildRunner.h"

#include <functional>
#include <memory>

namespace Velmora {

// Gives a host program one object through which it drives a build server in another process.
// Requests go out through the runner over the link. The observer hands each incoming record of the
// right size to the same runner, which releases the waiting caller or tells the listener. The
// runner also holds the client state and the events shared with the watch thread, so calls,
// notifications and heartbeats all meet there.
class ILCrossProcessLink;

class BuildHost : public IBuildHost {
public:
    BuildHost();
    ~BuildHost() override;

    int CheckMainProgram() override;
    // A server that is still authoring gets the terminate request but is left running to finish;
    // an idle one that stays past the terminate time-out is ended.
    int Release() override;
    // A result of 0 does not mean the server is ready: the outcome of the start reaches the
    // listener later. With a null listener the result is also 0, but nothing starts.
    int Start(int dvdType, const char16_t* errorLogPath, int errorLogFlag, IBuildHostListener* listener) override;
    int StartWithWritingMode(int dvdType, const char16_t* errorLogPath, int errorLogFlag, IBuildHostListener* listener,
                             int writingMode) override;
    int StartAuthoring(const char16_t* jobFile, int showProgress) override;
    int GetThemeCount(int* count) override;
    int GetThemeInfo(int index, BuildHostThemeInfo* info) override;
    int GetDriveCount(int* count) override;
    int GetDriveInfo(int index, BuildHostDriveInfo* info) override;
    int SelectDrive(int index) override;
    int GetCurrentDrive(int* index) override;
    int EjectDisc() override;
    int GetMediaType(int* type) override;
    int GetMediaCapacity(int64_t* bytes) override;
    int GetMediaUsedSize(int64_t* bytes) override;
    int GetDashVRMediaUsedSize(int64_t* bytes) override;
    int GetMediaStatus(int* status, int* capability) override;
    int UpdateDeviceChange(int timeOutMs) override;
    int UpdateMediaInformationAsync(int mode) override;
    int GetWritableDiscType(int* type) override;
    int SetWorkFolder(const char16_t* folder) override;
    int GetWorkFolder(char16_t* buffer, int size) override;
    int GetEstimateImageSize(const char16_t* jobFile, int64_t* size, int* fits) override;
    int GetEstimateAuthoringTime(const char16_t* jobFile, int* time) override;
    int GetBitrateModes(int* modes) override;
    int CancelAuthoring() override;
    int ContinueAuthoring() override;
    int GetVideoSystem(int* system) override;
    int GetProgramCounts(int* count, int* free) override;
    // One request carries at most 99 numbers: of 150 passed, the first 99 are sent.
    int DeleteProgram(const int* programNumbers, int count) override;
    int GetProgramInfo(int index, BuildHostProgramInfo* info) override;
    int GetModuleVersion(char16_t* buffer, int size) override;
    int GetFreeProgramCount(int* count) override;
    int StartDirectRecording(const char16_t* jobFile, int flag) override;
    int StopDirectRecording(int64_t endFrame, const BuildHostChapterMark* marks, int count) override;

private:
    using Fill = std::function<void(BuildHostRequest&)>;
    // The state check, the request and its answer (copied into `answer` on success).
    int Call(uint8_t command, const Fill& fill, BuildHostResult* answer, bool anyState = false);
    int CallWaiting(uint8_t command, const Fill& fill, BuildHostResult* answer, bool anyState, uint32_t timeOutMs);
    // A request whose answer carries one int at 8.
    int CallForInt(uint8_t command, int* out);
    int CallForInt64(uint8_t command, int64_t* out);
    int CallForText(uint8_t command, char16_t* buffer, int size);

    // Declared before the runner, which keeps a reference to a link. Members are destroyed in
    // reverse order, so the link outlives the runner and the runner outlives the observer.
    std::unique_ptr<ILCrossProcessLink> m_link;
    ClientSide::BuildRunner m_runner;
    ClientSide::BuildHostObserver m_observer;
    std::unique_ptr<AuthoringThread> m_thread;
};

} // namespace Velmora
