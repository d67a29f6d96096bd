// ILBurnerKeeper: the drive manager through which the burn workflow reaches the DVD drives.
#pragma once

#include "BurnerKeeper/BurnerKeeperExport.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LMediaInfo.h"

#include <cstdint>
#include <vector>

class QelObserver;

namespace Velmora {

// Lists the DVD drives the burning SDK reaches, reads and moves their media, occupies and locks them,
// and runs format and write commands on one worker thread per drive. "letter" is a drive letter index
// (0 = A ... 25 = Z). Every operation except Release runs under the manager's lock; an operation on a
// letter that is not in the drive list returns the value its comment gives.
//
// Observers receive LBurnerKeeperCommandResult records (lent for the call) on the command threads, one
// at a time; an observer must not call the manager from its update while the manager is being ended.
// Release waits until every command has stopped and sent its last result, so nothing is sent after it.
// The creator owns the manager and ends it with Release. Enumeration throws InstantiationException
// when a drive's SDK session cannot be opened (the drives found until then stay in the list).
class BURNERKEEPER_API ILBurnerKeeper {
public:
    virtual void Release() = 0;
    virtual void BeginDriveControl() = 0; // enumerates when the list is empty
    virtual void EndDriveControl() = 0;   // stops running commands and empties the list
    virtual void ResetDriveControl() = 0; // empties the list and enumerates again
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void SetPollingInterval(uint32_t seconds) = 0;
    // Kind 0: every drive; kind 1: the writer drives; other kinds: 0.
    virtual unsigned GetDriveCount(int kind) = 0;
    // Appends the letters of the drives of `kind` (as GetDriveCount) in list order.
    virtual void GetDriveLetterIndexList(std::vector<uint32_t>& letters, int kind) = 0;
    virtual LDriveInformation GetDriveInformation(int letter) = 0; // empty when not listed
    virtual int GetDriveState(int letter) = 0;                     // 4 when not listed
    virtual unsigned GetMaxSpeedToWrite(int letter) = 0;           // KB/s; 1385 when not listed
    virtual LMediaInfo GetMediaInformation(int letter) = 0;        // default record when not listed
    // Milliseconds; 0 when not listed.
    virtual unsigned EstimateFormatTime(int letter, int formatKind) = 0;
    virtual unsigned EstimateWriteTime(int letter, uint64_t bytes) = 0;
    virtual unsigned EstimateFormatAndWriteTime(int letter, uint64_t bytes, int formatKind) = 0;
    // Bytes the folder tree takes on the disc; 0 when the folder is missing or the letter not listed.
    virtual uint64_t GetFolderSizeOnDisc(int letter, const LFolder& folder) = 0;
    virtual int EjectAndWait(int letter) = 0; // 10001 when not listed
    virtual void Eject(int letter) = 0;
    virtual int CloseTrayAndWait(int letter) = 0; // 10001 when not listed
    virtual void CloseTray(int letter) = 0;
    // The occupy and lock steps; 10001 when not listed.
    virtual int OccupyDrive(int letter) = 0;
    virtual int ReleaseDrive(int letter) = 0;
    virtual int TakeExclusiveAccess(int letter) = 0;
    virtual int ReleaseExclusiveAccess(int letter) = 0;
    virtual int LockAutoInsert(int letter) = 0;
    virtual int UnlockAutoInsert(int letter) = 0;
    virtual int LockDrive(int letter) = 0;
    virtual int UnlockDrive(int letter) = 0;
    // Command starts: 0 when the command runs; 3 missing folder, 10001 label over 32 characters or
    // letter not listed (StartWrite), 1 letter not listed (StartFormat, StartFormatAndWrite), 10000
    // busy or held by another application, 330000 when no worker thread could be started.
    virtual int StartWrite(int letter, const LFolder& imageFolder, const LString& volumeLabel,
                           const LString& temporaryFolder) = 0;
    virtual int StartFormat(int letter, int formatKind) = 0;
    virtual int StartFormatAndWrite(int letter, int formatKind, const LFolder& imageFolder,
                                    const LString& volumeLabel, const LString& temporaryFolder) = 0;
    // Asks the running command of the drive to stop; it ends with an aborted result.
    virtual void Abort(int letter) = 0;

protected:
    ILBurnerKeeper() = default;
    ILBurnerKeeper(const ILBurnerKeeper&) {}
    ILBurnerKeeper& operator=(const ILBurnerKeeper&) { return *this; }
    virtual ~ILBurnerKeeper() = default;
};

// A new manager with an empty drive list, or null when it cannot be made. End it with Release.
BURNERKEEPER_API ILBurnerKeeper* CreateBurnerKeeper();

} // namespace Velmora
