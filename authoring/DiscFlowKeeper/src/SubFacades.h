// The writer and preview sub-facades: they only post events to the state machine or read the
// controller manager's objects.
#pragma once

#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILPreviewer.h"

#include <atomic>

namespace Velmora {

class ControllerManager;
class StateMachine;

// Owns neither the state machine nor the controllers. Aborting, ejecting, listing drives and
// previewing are not tied to the enabled flag; the other drive queries and the start requests are.
class DiscScribeFacade final : public ILDiscScribe {
public:
    // Both references must outlive the facade, since later calls use them without a check.
    DiscScribeFacade(StateMachine& stateMachine, ControllerManager& controllers)
        : m_stateMachine(stateMachine), m_controllers(controllers) {}
    ~DiscScribeFacade() override;

    void StartAuthoring(bool overwrite, bool fitToDisc) override;
    void AbortAuthoring() override;
    void RequestEject() override;
    void CheckStartAuthoring() override;
    uint32_t GetDriveCount() override;
    LDriveInformation GetDriveInformation(uint32_t index) override;
    void GetDriveList(LDriveInformationList& list, bool allDrives) override;
    bool GetDrivesWithoutMediaInfo(LDriveInformationWithoutMediaInfoList& list, bool allDrives) override;
    void SelectDrive(uint32_t index) override;
    int32_t GetSelectedDriveIndex() override;
    // A fixed answer that does not depend on the enabled flag.
    bool ReservedFalse() override { return false; }
    int32_t ReservedOne() override { return 1; }
    int32_t GetMaxWriteSpeed() override;

    // After the facade's stop request: no authoring starts, no drive is reported.
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }

private:
    StateMachine& m_stateMachine;
    ControllerManager& m_controllers;
    // Atomic so that Disable may run on another thread than the calls that read it. It is no lock:
    // a call that has already passed its check still finishes.
    std::atomic<bool> m_enabled{true};
};

// Has no enabled flag, so preview requests are still posted after the writer facade was disabled.
class PreviewerFacade final : public ILPreviewer {
public:
    PreviewerFacade(StateMachine& stateMachine, ControllerManager& controllers)
        : m_stateMachine(stateMachine), m_controllers(controllers) {}
    ~PreviewerFacade() override;

    void StartPreview() override;
    void Reserved() override {}
    ILDvdPreviewPlayer* GetPreviewPlayer() override;
    bool StopPreview() override;

private:
    StateMachine& m_stateMachine;
    ControllerManager& m_controllers;
};

} // namespace Velmora
