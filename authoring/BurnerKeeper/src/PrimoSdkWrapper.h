// PrimoSdkWrapper: one drive's session with the burning SDK, as the drive controllers use it.
#pragma once


#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "QelThread/QelSyncObject.h"
#include "Utility/LMediaInfo.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Velmora {

class LFolder;

// The session of one drive (letter index 0 = A ... 25 = Z) with the burning SDK. The first session
// of the process opens the SDK and the last one ends it (when the SDK asked for that). Every int
// result is a system error code: 0, 1, 3, 10000, 10001, 330000, 330008, 330017, 335001, 335002.
// The session's lock (its QelSyncObject base) is recursive and taken by every operation that reaches
// the SDK; AbortRunning may be called from any thread and cuts short the unit-status waits of a poll
// that holds the lock. Construction throws InstantiationException ("PrimoSdkWrapper::PrimoSdkWrapper")
// when the SDK cannot be opened or gives no handle.
class PrimoSdkWrapper : public QelSyncObject {
public:
    enum : uint32_t {
        OPERATION_IDLE = 0x10001,
        OPERATION_ERASING = 0x20001,
        OPERATION_WRITE_STARTED = 0x20002,
        OPERATION_WRITING = 0x20003,
        OPERATION_CLOSING = 0x20004,
        OPERATION_ABORTING = 0x20005,
        OPERATION_ERASE_DONE = 0x40001,
        OPERATION_WRITE_DONE = 0x40002,
        OPERATION_ABORTED = 0x40003,
        OPERATION_FAILED = 0x40004,
    };
    enum : int {
        ERROR_DRIVE_BUSY = 10000,
        ERROR_BAD_PARAMETER = 10001,
        ERROR_DISCSCRIBE_GENERAL = 330000,
        ERROR_DISCSCRIBE_MEDIA_IS_FULL = 330008,
        ERROR_MEDIA_NOT_READY = 330017,
        ERROR_SDK_NOT_OPEN = 335001,
        ERROR_NOMINAL_CAPACITY = 335002,
    };
    static constexpr unsigned MIN_WRITE_SPEED = 1385;  // KB/s, one DVD speed step
    static constexpr unsigned MAX_WRITE_SPEED = 44320; // KB/s
    static constexpr size_t IDENTIFICATION_BYTES = 256;

    explicit PrimoSdkWrapper(uint32_t driveIndex);
    ~PrimoSdkWrapper() override;
    PrimoSdkWrapper(const PrimoSdkWrapper&) = delete;
    PrimoSdkWrapper& operator=(const PrimoSdkWrapper&) = delete;

    // "VENDOR PRODUCT REV" in the ANSI code page into `buffer` (IDENTIFICATION_BYTES bytes).
    int GetUnitIdentification(char* buffer);
    int GetUnitType(int& mediaKind);
    bool IsUnitReady();
    bool IsDiscInfoReadable();
    bool IsHeldByAnotherApplication();
    int GetMediaInformation(LMediaInfo& info);
    unsigned GetMaxSpeedToWrite();
    // The bytes the folder tree takes on a disc (no SDK call).
    static uint64_t GetFolderSizeOnDisc(const LString& folderPath);

    int EraseMedium(int formatKind);
    int NewImage(const LString& volumeLabel, const LString& temporaryFolder);
    int WriteImage(const LString& imageFolder, uint64_t& totalFileSize, uint32_t& imageSectors);
    int CloseImage();
    int PollRunningStatus(uint32_t& status, uint32_t& currentSector, uint32_t& totalSectors);
    int AbortRunning();

    int EjectAndWait();
    int Eject();
    int CloseTrayAndWait();
    int CloseTray();

    int OccupyDrive();
    int ReleaseDrive();
    int TakeExclusiveAccess();
    int ReleaseExclusiveAccess();
    int LockAutoInsert();
    int UnlockAutoInsert();
    int LockDrive();
    int UnlockDrive();

    uint32_t GetOperationStatus() const;
    // The pause between the unit-status checks after a failed operation (5000 ms); tests shorten it.
    static void SetUnitStatusRetryDelay(uint32_t milliseconds);

private:
    bool IsOpen() const;
    uint32_t* Unit() { return &unit_; }
    int MapResult(uint32_t sdkResult) const;
    int MoveMedium(uint32_t code, bool logged);
    int ExclusiveBlock(uint32_t action);
    int TrayLock(bool lock);
    uint64_t AddFolderTree(const LFolder& folder, bool addSelf, const std::string& prefix);
    void CheckUnitAfterEnd(uint32_t& status, int& result);
    void ReadSpeeds();

    uint32_t handle_ = 0;
    bool hasHandle_ = false;
    uint32_t driveIndex_;
    uint32_t unit_;
    uint32_t operationStatus_ = OPERATION_IDLE;
    std::array<std::vector<uint32_t>, 3> cdSpeeds_;
    std::array<std::vector<uint32_t>, 3> dvdSpeeds_;
    LMediaInfo cachedMedium_;
    int cachedResult_ = 0;
    bool cacheValid_ = false;
    bool locked_ = false;
    LSignalEvent abortRequested_;
};

} // namespace Velmora
