// The DVD-VR information sub-facade: the program list, free space and remaining program slots of the
// DVD-VR disc in the writing drive, as the DVD information caches hold them, and the disc check that
// runs through the workflow.
#pragma once

#include "RecDiscScribe/ILDashVRInfo.h"

namespace Velmora {

class ControllerManager;
class StateMachine;

class DashVRInfo final : public ILDashVRInfo {
public:
    // Codes of CheckDisc besides the query status.
    static constexpr int kUnsuitableMedium = 346000;
    static constexpr int kCheckNotStarted = 346001;
    static constexpr int kCheckTimedOut = 346002;
    static constexpr int kNoDrive = 346004;

    DashVRInfo(StateMachine& stateMachine, ControllerManager& controllers)
        : m_stateMachine(stateMachine), m_controllers(controllers) {}
    ~DashVRInfo() override;

    int GetRemainingPrograms() override;
    bool GetProgramCounts(unsigned& count, unsigned& remaining) override;
    bool GetFreeSpace(uint64_t& bytes) override;
    bool GetDiscAttribute(int& videoSystem) override;
    bool GetProgramInfo(unsigned index, LDvdProgramInfo& info) override;
    // Blocks the calling (UI) thread until the event thread has read the disc or the
    // "DashVRInfoCheckTimeOut" has passed.
    int CheckDisc() override;
    void SetDiscInfo(uint32_t freeLow, uint32_t freeHigh, int videoSystem, const LDvdProgramInfoList* programs) override;
    void ClearDiscInfo() override;

private:
    StateMachine& m_stateMachine;
    ControllerManager& m_controllers;
};

} // namespace Velmora
