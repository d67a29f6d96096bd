// A fake authoring client for the control's tests.
#pragma once

#include "BuildHost/IBuildHost.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

// A client whose answers are set by the test: the disc, the drives and themes, the start; it notes
// the calls the control makes and keeps the listener it was started with. Release leaves it to the test.
class FakeBuildHost : public IBuildHost {
public:
    int status = 0, type = 1;
    // The first three are result codes handed straight back by CheckMainProgram, Start and
    // UpdateDeviceChange. The current drive is written through a pointer instead, so -1 arrives
    // together with a success code.
    int mainProgram = 0, startResult = 0, deviceChange = 0, currentDrive = -1;
    std::vector<std::pair<std::u16string, int>> drives; // name, letter index
    std::vector<std::pair<std::u16string, GUID>> themes;
    // Not owned, and null until Start is called; a test uses it to send the control the client's
    // notifications.
    IBuildHostListener* listener = nullptr;
    // Holds, in call order, the names of StartAuthoring, EjectDisc, UpdateDeviceChange and
    // CancelAuthoring; the other methods leave no entry.
    std::vector<std::string> calls;
    int releases = 0;
    int64_t capacity = 4700000000, used = 0, estimate = 0;
    int fits = 1;
    int selected = -1;
    std::u16string authored;

    // The index is noted even when it is refused. With two drives, index 2 returns 269 and
    // `selected` is still 2.
    int SelectDrive(int index) override {
        selected = index;
        return index >= 0 && static_cast<size_t>(index) < drives.size() ? 0 : 269;
    }
    int GetMediaType(int* value) override {
        *value = type;
        return 0;
    }
    int GetMediaStatus(int* value, int* capability) override {
        *value = status;
        *capability = 0;
        return 0;
    }
    int GetMediaCapacity(int64_t* bytes) override {
        *bytes = capacity;
        return 0;
    }
    int GetMediaUsedSize(int64_t* bytes) override {
        *bytes = used;
        return 0;
    }
    // The job file is not looked at; size and fit are whatever the test has set, so the two need
    // not agree.
    int GetEstimateImageSize(const char16_t*, int64_t* size, int* fit) override {
        *size = estimate;
        *fit = fits;
        return 0;
    }
    // The path is copied, so it can be compared after the caller's buffer is gone. It must not be
    // null.
    int StartAuthoring(const char16_t* jobFile, int) override {
        authored = jobFile;
        calls.push_back("StartAuthoring");
        return 0;
    }
    int CheckMainProgram() override { return mainProgram; }
    // Only counts, so a test can check that the control lets go of its client and how often.
    int Release() override {
        ++releases;
        return 0;
    }
    // The listener is kept even when `startResult` reports a failure.
    int Start(int, const char16_t*, int, IBuildHostListener* told) override {
        listener = told;
        return startResult;
    }
    // Unlike Start, this neither keeps the listener nor uses `startResult`.
    int StartWithWritingMode(int, const char16_t*, int, IBuildHostListener*, int) override { return 0; }
    int GetThemeCount(int* count) override {
        *count = static_cast<int>(themes.size());
        return 0;
    }
    // An index outside the list throws from at() rather than returning a code. The name is copied
    // without a terminator, so it has to fit the field and the caller's structure has to start out
    // zeroed; the drive names below work the same way.
    int GetThemeInfo(int index, BuildHostThemeInfo* info) override {
        const auto& theme = themes.at(static_cast<size_t>(index));
        std::copy(theme.first.begin(), theme.first.end(), info->name);
        info->guid = LGuid(theme.second);
        return 0;
    }
    int GetDriveCount(int* count) override {
        *count = static_cast<int>(drives.size());
        return 0;
    }
    int GetDriveInfo(int index, BuildHostDriveInfo* info) override {
        const auto& drive = drives.at(static_cast<size_t>(index));
        std::copy(drive.first.begin(), drive.first.end(), info->displayName);
        info->letterIndex = drive.second;
        return 0;
    }
    int GetCurrentDrive(int* index) override {
        *index = currentDrive;
        return 0;
    }
    int EjectDisc() override {
        calls.push_back("EjectDisc");
        return 0;
    }
    // Reports success but writes nothing, as do the other one-line getters below: the caller's
    // variable keeps the value it had.
    int GetDashVRMediaUsedSize(int64_t*) override { return 0; }
    int UpdateDeviceChange(int) override {
        calls.push_back("UpdateDeviceChange");
        return deviceChange;
    }
    int UpdateMediaInformationAsync(int) override { return 0; }
    int GetWritableDiscType(int*) override { return 0; }
    int SetWorkFolder(const char16_t*) override { return 0; }
    int GetWorkFolder(char16_t*, int) override { return 0; }
    int GetEstimateAuthoringTime(const char16_t*, int*) override { return 0; }
    int GetBitrateModes(int*) override { return 0; }
    int CancelAuthoring() override {
        calls.push_back("CancelAuthoring");
        return 0;
    }
    int ContinueAuthoring() override { return 0; }
    int GetVideoSystem(int*) override { return 0; }
    int GetProgramCounts(int*, int*) override { return 0; }
    int DeleteProgram(const int*, int) override { return 0; }
    int GetProgramInfo(int, BuildHostProgramInfo*) override { return 0; }
    int GetModuleVersion(char16_t*, int) override { return 0; }
    int GetFreeProgramCount(int*) override { return 0; }
    int StartDirectRecording(const char16_t*, int) override { return 0; }
    int StopDirectRecording(int64_t, const BuildHostChapterMark*, int) override { return 0; }
};

} // namespace Velmora
