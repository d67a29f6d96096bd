// BurnerKeeper: the drive manager, its drive list and the observable its commands report to.
#pragma once

#include "BurnerKeeper/ILBurnerKeeper.h"
#include "BurnerKeeperObservable.h"
#include "DvdDriveController.h"

#include "QelThread/QelSyncObject.h"

#include <memory>
#include <vector>

namespace Velmora {

class BurnerKeeper : public ILBurnerKeeper, public virtual QelSyncObject {
public:
    BurnerKeeper();

    void Release() override;
    void BeginDriveControl() override;
    void EndDriveControl() override;
    void ResetDriveControl() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void SetPollingInterval(uint32_t seconds) override;
    unsigned GetDriveCount(int kind) override;
    void GetDriveLetterIndexList(std::vector<uint32_t>& letters, int kind) override;
    LDriveInformation GetDriveInformation(int letter) override;
    int GetDriveState(int letter) override;
    unsigned GetMaxSpeedToWrite(int letter) override;
    LMediaInfo GetMediaInformation(int letter) override;
    unsigned EstimateFormatTime(int letter, int formatKind) override;
    unsigned EstimateWriteTime(int letter, uint64_t bytes) override;
    unsigned EstimateFormatAndWriteTime(int letter, uint64_t bytes, int formatKind) override;
    uint64_t GetFolderSizeOnDisc(int letter, const LFolder& folder) override;
    int EjectAndWait(int letter) override;
    void Eject(int letter) override;
    int CloseTrayAndWait(int letter) override;
    void CloseTray(int letter) override;
    int OccupyDrive(int letter) override;
    int ReleaseDrive(int letter) override;
    int TakeExclusiveAccess(int letter) override;
    int ReleaseExclusiveAccess(int letter) override;
    int LockAutoInsert(int letter) override;
    int UnlockAutoInsert(int letter) override;
    int LockDrive(int letter) override;
    int UnlockDrive(int letter) override;
    int StartWrite(int letter, const LFolder& imageFolder, const LString& volumeLabel,
                   const LString& temporaryFolder) override;
    int StartFormat(int letter, int formatKind) override;
    int StartFormatAndWrite(int letter, int formatKind, const LFolder& imageFolder,
                            const LString& volumeLabel, const LString& temporaryFolder) override;
    void Abort(int letter) override;

protected:
    ~BurnerKeeper() override;

private:
    DvdDriveController* Find(int letter) const;
    bool IsWriter(DvdDriveController& drive);
    void Enumerate();
    void ClearDrives();
    int OnSdk(int letter, int (PrimoSdkWrapper::*step)());

    std::vector<std::unique_ptr<DvdDriveController>> drives_;
    std::shared_ptr<BurnerKeeperObservable> observable_;
};

} // namespace Velmora
