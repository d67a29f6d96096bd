// The DVD-VR information sub-facade over the caches, and the check through MainStateDashVRInfoCheck.
#include "DashVRInfoFacade.h"

#include "ControllerManager.h"
#include "DvdInformationCaches.h"
#include "MainStates.h"
#include "StageCorvanne.h"
#include "StateMachine.h"

#include "Utility/LDriveInformation.h"
#include "Utility/LDvdProgramInfo.h"
#include "Utility/LDvdProgramInfoList.h"

namespace Velmora {

DashVRInfo::~DashVRInfo() = default;

int DashVRInfo::GetRemainingPrograms() {
    unsigned count = 0;
    unsigned remaining = 0;
    return GetProgramCounts(count, remaining) && remaining != 0 ? static_cast<int>(remaining) : -1;
}

bool DashVRInfo::GetProgramCounts(unsigned& count, unsigned& remaining) {
    const DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    count = caches.GetProgramCount();
    if (count == 0) {
        remaining = 0;
        return false;
    }
    const int32_t limit = caches.GetProgramLimit();
    // A disc holding more programs than the limit has no slot left rather than billions.
    remaining = limit > static_cast<int32_t>(count) ? static_cast<unsigned>(limit) - count : 0;
    return true;
}

bool DashVRInfo::GetFreeSpace(uint64_t& bytes) {
    const DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    if (caches.GetProgramCount() == 0) {
        return false;
    }
    bytes = caches.GetFreeSpace();
    return true;
}

bool DashVRInfo::GetDiscAttribute(int& videoSystem) {
    const DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    if (caches.GetProgramCount() == 0) {
        return false;
    }
    videoSystem = caches.GetDiscAttribute();
    return true;
}

bool DashVRInfo::GetProgramInfo(unsigned index, LDvdProgramInfo& info) {
    const DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    if (index >= caches.GetProgramCount()) {
        return false;
    }
    info = caches.GetProgram(index);
    return true;
}

int DashVRInfo::CheckDisc() {
    ClearDiscInfo();
    uint32_t index = 0;
    LDriveInformation drive;
    if (!m_controllers.GetDvdInformationCaches().GetSelectedDriveInformation(index, drive)) {
        return kNoDrive;
    }
    const LMediaInfo& medium = drive.GetMediaInformation();
    const bool rewritable = medium.type == LMediaInfo::MEDIA_TYPE_DVDMINUSRW || medium.type == LMediaInfo::MEDIA_TYPE_DVDRAM;
    if (!rewritable || medium.isBlank) {
        return kUnsuitableMedium;
    }
    MainStateDashVRInfoCheck& check = m_stateMachine.GetRootStage().GetDashVRInfoCheck();
    if (!check.StartCheck()) {
        return kCheckNotStarted;
    }
    if (!check.WaitForDashVRInfoCheckFinished()) {
        return kCheckTimedOut;
    }
    return m_controllers.GetDvdInformationCaches().GetQueryStatus();
}

void DashVRInfo::SetDiscInfo(uint32_t freeLow, uint32_t freeHigh, int videoSystem, const LDvdProgramInfoList* programs) {
    DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    caches.SetFreeSpace(static_cast<uint64_t>(freeHigh) << 32 | freeLow);
    caches.SetDiscAttribute(videoSystem);
    caches.SetPrograms(programs != nullptr ? *programs : LDvdProgramInfoList());
}

void DashVRInfo::ClearDiscInfo() { m_controllers.GetDvdInformationCaches().ClearDvdVrInformation(); }

} // namespace Velmora
