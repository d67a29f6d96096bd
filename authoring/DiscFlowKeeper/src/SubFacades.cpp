/*
 * Requests take one of two roads. Anything that changes the flow becomes a numbered event for the
 * state machine and returns before it is handled, while questions about drives are answered at
 * once on the caller's thread from the controller manager's objects. The writer side also checks
 * its enabled flag: once that is off, the gated calls do nothing or answer with neutral values.
 * Choosing a drive posts no event; it writes the shared writing setting directly.
 */
#include "SubFacades.h"

#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "StateMachine.h"

#include "DiscRehearsal/ILDvdPreviewManager.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LDriveInformationWithoutMediaInfoList.h"
#include "Utility/LWritingSetting.h"

namespace Velmora {
namespace {
constexpr int32_t kEject = 205;
constexpr int32_t kCheckStartAuthoring = 208;
constexpr int32_t kStartPreview = 300;
constexpr int32_t kStopPreview = 303;
constexpr int32_t kAbort = 108;
} // namespace

ILDiscScribe::~ILDiscScribe() = default;
ILPreviewer::~ILPreviewer() = default;
DiscScribeFacade::~DiscScribeFacade() = default;
PreviewerFacade::~PreviewerFacade() = default;

void DiscScribeFacade::StartAuthoring(bool overwrite, bool fitToDisc) {
    if (m_enabled) {
        m_stateMachine.StartAuthoring(overwrite, fitToDisc);
    }
}

// Not gated by m_enabled, so a running job can still be aborted after Disable.
void DiscScribeFacade::AbortAuthoring() { m_stateMachine.Post(kAbort, 0); }

void DiscScribeFacade::RequestEject() { m_stateMachine.Post(kEject, 0); }

void DiscScribeFacade::CheckStartAuthoring() {
    if (m_enabled) {
        m_stateMachine.Post(kCheckStartAuthoring, 0);
    }
}

uint32_t DiscScribeFacade::GetDriveCount() {
    return m_enabled ? m_controllers.GetDvdInformationCaches().GetWritableDriveCount() : 0;
}

LDriveInformation DiscScribeFacade::GetDriveInformation(uint32_t index) {
    if (!m_enabled) {
        return LDriveInformation();
    }
    return m_controllers.GetDvdInformationCaches().GetDriveInformation(index, false);
}

void DiscScribeFacade::GetDriveList(LDriveInformationList& list, bool allDrives) {
    m_controllers.GetDvdInformationCaches().GetDriveInformationList(list, allDrives);
}

bool DiscScribeFacade::GetDrivesWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list, bool allDrives) {
    return m_controllers.GetDriveControllerWrapper().GetDriveInformationsWithoutMediaInfo(list, allDrives);
}

void DiscScribeFacade::SelectDrive(uint32_t index) {
    DvdInformationCaches& caches = m_controllers.GetDvdInformationCaches();
    if (!m_enabled || index >= caches.GetWritableDriveCount()) {
        return;
    }
    const uint32_t letter = caches.GetDriveInformation(index, false).GetDriveLetterIndexWithoutMedia();
    // The index can be in range while the record has no drive letter; the earlier selection then
    // stays as it was.
    if (letter == static_cast<uint32_t>(-1)) {
        return;
    }
    LWritingSetting::SetDriveIndex(index, letter);
    // The DVD-VR information is dropped after the switch, so none read for the previous drive is
    // taken for the new one's.
    caches.ClearDvdVrInformation();
}

int32_t DiscScribeFacade::GetSelectedDriveIndex() {
    if (!m_enabled) {
        return 0;
    }
    uint32_t index = 0;
    LDriveInformation drive;
    if (!m_controllers.GetDvdInformationCaches().GetSelectedDriveInformation(index, drive)) {
        // -1 means that no drive is selected; a disabled facade answers 0 instead.
        return -1;
    }
    return static_cast<int32_t>(index);
}

int32_t DiscScribeFacade::GetMaxWriteSpeed() {
    return m_enabled ? m_controllers.GetDvdInformationCaches().GetWriteSpeed() : DvdInformationCaches::kDvdSingleSpeed;
}

void PreviewerFacade::StartPreview() { m_stateMachine.Post(kStartPreview, 0); }

ILDvdPreviewPlayer* PreviewerFacade::GetPreviewPlayer() {
    return m_controllers.GetDvdPreviewManager().GetPreviewPlayer();
}

bool PreviewerFacade::StopPreview() {
    m_stateMachine.Post(kStopPreview, 0);
    // True says only that the request was queued, not that the preview has stopped.
    return true;
}

} // namespace Velmora
