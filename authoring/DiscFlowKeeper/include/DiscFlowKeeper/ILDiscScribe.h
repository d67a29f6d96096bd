// ILDiscScribe: the burn page's door to authoring and writing: start, abort and re-check authoring,
// eject, and the list and choice of the writer drive. Lent by ILDiscFlowKeeper::GetDiscScribe for the
// facade's lifetime. After the facade's RequestStop it answers as if no drive were present and starts
// nothing. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include "Utility/LDriveInformation.h"

#include <cstdint>

namespace Velmora {

class LDriveInformationList;
class LDriveInformationWithoutMediaInfoList;

class DISCFLOWKEEPER_API ILDiscScribe {
public:
    // `overwrite`: the disc's contents may be overwritten; `fitToDisc`: the contents are to be fitted to
    // the disc at a lower bit rate.
    virtual void StartAuthoring(bool overwrite, bool fitToDisc) = 0;
    virtual void AbortAuthoring() = 0;
    virtual void RequestEject() = 0;
    virtual void CheckStartAuthoring() = 0;
    // The writable drives.
    virtual uint32_t GetDriveCount() = 0;
    // A copy of writable drive `index`; ArrayIndexOutOfBoundsException past the end; empty when stopped.
    virtual LDriveInformation GetDriveInformation(uint32_t index) = 0;
    virtual void GetDriveList(LDriveInformationList& list, bool allDrives) = 0;
    virtual bool GetDrivesWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list, bool allDrives) = 0;
    virtual void SelectDrive(uint32_t index) = 0;
    // The writing drive's position among the writable drives, -1 when it is not among them.
    virtual int32_t GetSelectedDriveIndex() = 0;
    virtual bool ReservedFalse() = 0;
    virtual int32_t ReservedOne() = 0;
    // KB/s.
    virtual int32_t GetMaxWriteSpeed() = 0;

protected:
    virtual ~ILDiscScribe();
};

} // namespace Velmora
