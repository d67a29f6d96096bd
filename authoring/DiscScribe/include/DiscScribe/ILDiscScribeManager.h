// ILDiscScribeManager: the DVD writer: image folders, discs authored straight from the project, the
// writer drives the authoring engine sees, and eject.
#pragma once

#include "DiscScribe/DiscScribeExport.h"
#include "DiscScribe/LDiscScribeCommandResult.h"

#include "CoreKit/LString.h"
#include "Utility/LDriveInformationList.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;

// Made by CreateDiscScribeManager, ended with Release. One writer job runs at a time on a thread of
// its own; starting a job while one runs stops that one first. Observers receive
// LDiscScribeCommandResult records (as void*) on the job's thread (or the engine's, for progress)
// and on the caller's thread for failures of a start, Eject and UpdateDriveList. Every operation but
// Abort, GetDriveCount and GetDriveList excludes the others of its kind (the manager lock).
class DISCSCRIBE_API ILDiscScribeManager {
public:
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Asks the running job (and its project generation) to stop; does not wait.
    virtual void Abort() = 0;
    // Generates the project and authors it onto the selected drive's disc, erasing a disc that is not
    // blank first when `formatWhenNeeded` is set. Returns once the job has started.
    virtual void Burn(uint64_t projectSize, int32_t targetBitrate, bool formatWhenNeeded, const LString& volumeName,
                      bool fitToDisc) = 0;
    // Generates the project and builds it into the DVD image folder of the process. Returns once the
    // job has started.
    virtual void BuildDvdImage(uint64_t projectSize, int32_t targetBitrate, bool fitToDisc) = 0;
    // Ejects the selected drive's disc; the outcome is reported under command id 8009.
    virtual void Eject() = 0;
    // Reads the engine's writer drives again and selects the saved writer letter: the number of
    // writers found, 0 on a failure (which is reported).
    virtual uint32_t UpdateDriveList() = 0;
    // The selected drive's highest write speed in kilobytes per second; 1385 when it cannot be read.
    virtual uint32_t GetMaxWriteSpeed() = 0;
    // Returns when no other locked operation of the manager runs.
    virtual void WaitThradGurdFunctionsFinished() = 0;
    virtual uint32_t GetDriveCount() = 0;
    // Clears `list`, then appends every writer drive in drive-letter order.
    virtual void GetDriveList(LDriveInformationList& list) = 0;

protected:
    ILDiscScribeManager() = default;
    ILDiscScribeManager(const ILDiscScribeManager&) {}
    ILDiscScribeManager& operator=(const ILDiscScribeManager&) { return *this; }
    virtual ~ILDiscScribeManager();
};

// A new idle manager with an empty drive list over the borrowed structure, media and effect managers;
// null when memory cannot be had.
DISCSCRIBE_API ILDiscScribeManager* CreateDiscScribeManager(ILDvdStructManager& structManager,
                                                            ILAssetItemManager& itemManager,
                                                            ILEffectKeeper& effectKeeper);

} // namespace Velmora
