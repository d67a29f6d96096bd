// DvdDriveController: one listed drive, its burning SDK session and the command running on it.
#pragma once

#include "BurnerKeeperObservable.h"
#include "CommandThread.h"
#include "PrimoSdkWrapper.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LMediaInfo.h"

#include <cstdint>
#include <memory>

namespace Velmora {

// Owned by the manager's drive list and called under the manager's lock. Construction opens the
// drive's SDK session (InstantiationException when it cannot). Destruction while a command runs asks
// it to stop and waits until its thread has freed the drive.
class DvdDriveController {
public:
    DvdDriveController(std::shared_ptr<BurnerKeeperObservable> observable, uint32_t letterIndex);
    virtual ~DvdDriveController();
    DvdDriveController(const DvdDriveController&) = delete;
    DvdDriveController& operator=(const DvdDriveController&) = delete;

    uint32_t GetLetterIndex() const { return letterIndex_; }
    virtual void SetPollingInterval(uint32_t milliseconds) { pollingInterval_ = milliseconds; }
    virtual LDriveInformation GetDriveInformation();
    virtual int GetDriveState();
    virtual unsigned GetMaxSpeedToWrite();
    virtual int GetUnitType();
    virtual LMediaInfo GetMediaInformation();
    virtual unsigned EstimateFormatTime(int formatKind);
    virtual unsigned EstimateWriteTime(uint64_t bytes);
    virtual unsigned EstimateFormatAndWriteTime(uint64_t bytes, int formatKind);
    virtual uint64_t GetFolderSizeOnDisc(const LFolder& folder);
    virtual int EjectAndWait() { return sdk_.EjectAndWait(); }
    virtual void Eject() { sdk_.Eject(); }
    virtual int CloseTrayAndWait() { return sdk_.CloseTrayAndWait(); }
    virtual void CloseTray() { sdk_.CloseTray(); }
    virtual int StartWrite(const LFolder& imageFolder, const LString& volumeLabel,
                           const LString& temporaryFolder);
    virtual int StartFormat(int formatKind);
    virtual int StartFormatAndWrite(int formatKind, const LFolder& imageFolder, const LString& volumeLabel,
                                    const LString& temporaryFolder);
    virtual void Abort();

    PrimoSdkWrapper& Sdk() { return sdk_; }

private:
    int CheckImageArguments(const LFolder& imageFolder, const LString& volumeLabel) const;
    int Launch(const std::function<CommandThread*(const CommandContext&)>& make);

    std::shared_ptr<BurnerKeeperObservable> observable_;
    PrimoSdkWrapper sdk_;
    uint32_t letterIndex_;
    uint32_t pollingInterval_ = 1000;
    std::shared_ptr<DriveSignals> signals_;
    LDriveInformation driveInformation_;
};

} // namespace Velmora
