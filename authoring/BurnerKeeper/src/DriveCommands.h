// The steps of the drive commands (format, write), their time estimates and the running progress.
#pragma once


#include "CoreKit/LString.h"
#include "Utility/LMediaInfo.h"

#include <cstdint>

namespace Velmora {

class PrimoSdkWrapper;

// Command step codes.
enum : int {
    COMMAND_SDK_FAILED = 330000,
    COMMAND_MEDIUM_NOT_BLANK = 330004,
    COMMAND_MEDIUM_NOT_WRITABLE = 330005,
    COMMAND_MEDIUM_NOT_ERASABLE = 330006,
    COMMAND_MEDIUM_TOO_SMALL = 330008,
    COMMAND_MEDIUM_NOT_DVD = 330015,
    COMMAND_MEDIUM_ALREADY_BLANK = 335000,
};

// True for the DVD media kinds a drive command takes: 5 and 7 to 11.
bool IsDvdMediaKind(int kind);

// Milliseconds an erase of `medium` takes at `speed` KB/s with `formatKind` (1 quick, else full).
unsigned EstimateFormatMilliseconds(const LMediaInfo& medium, unsigned speed,
                                                     int formatKind);
// Milliseconds a write of `bytes` onto a medium of `mediaKind` takes at `speed` KB/s.
unsigned EstimateWriteMilliseconds(int mediaKind, unsigned speed, uint64_t bytes);

// The format step of one drive. The session is not owned.
class CommandFormat {
public:
    CommandFormat(PrimoSdkWrapper& sdk, int formatKind) : sdk_(&sdk), formatKind_(formatKind) {}
    virtual ~CommandFormat() = default;
    virtual int Prepare();
    virtual int Execute();
    virtual int Finish() { return 0; }
    virtual int EstimateTime();

private:
    PrimoSdkWrapper* sdk_;
    int formatKind_;
};

// The write step of one drive: an image of the folder, with the label, made in the temporary folder.
class CommandWrite {
public:
    CommandWrite(PrimoSdkWrapper& sdk, const LString& imageFolder, const LString& volumeLabel,
                 const LString& temporaryFolder)
        : sdk_(&sdk), volumeLabel_(volumeLabel), temporaryFolder_(temporaryFolder),
          imageFolder_(imageFolder) {}
    virtual ~CommandWrite() = default;
    virtual LString GetImageFolder() const { return imageFolder_; }
    virtual LString GetVolumeLabel() const { return volumeLabel_; }
    virtual LString GetTemporaryFolder() const { return temporaryFolder_; }
    virtual int Prepare();
    virtual int Execute(uint64_t& totalFileSize, uint32_t& imageSectors);
    virtual int Close();
    virtual int EstimateTime(uint64_t bytes);

private:
    PrimoSdkWrapper* sdk_;
    LString volumeLabel_;
    LString temporaryFolder_;
    LString imageFolder_;
};

// Progress, remaining time and phase marks of a running command, on the suite's tick count (the
// replaceable clock). Exported for tests.
class DvdDriveRunningProgress {
public:
    virtual ~DvdDriveRunningProgress() = default;

    void Start(uint32_t estimate);
    void Update();
    // The remaining time as reported: 1000 to 59999 ms read as 60000 ms.
    uint32_t ReportedRemainingTime() const;

    uint64_t totalFileSize = 0;
    uint64_t imageSectors = 0;
    uint32_t estimatedTime = 0;
    uint32_t remainingTime = 0;
    uint32_t percent = 0;
    uint32_t lastTick = 0;
    uint32_t pollingInterval = 0;
    uint32_t formatStart = 0, formatEnd = 0;
    uint32_t preWriteStart = 0, preWriteEnd = 0;
    uint32_t writeStart = 0, writeEnd = 0;
    uint32_t postWriteStart = 0, postWriteEnd = 0;
};

} // namespace Velmora
