// The root of the workflow's state tree: the main states, the workflow bytes the facade sets before a
// burn and the states read, and the burning mode.
#pragma once

#include "StateCore.h"

namespace Velmora {

class StageCorvanne : public BaseCorvanneStage {
public:
    static constexpr int32_t kInitializing = 0;
    static constexpr int32_t kTerminated = 10;

    // OutOfMemoryException "StageCorvanne::StageCorvanne" when a state cannot be added.
    StageCorvanne(ControllerManager& controllers, EventHandler& sink);
    ~StageCorvanne() override;

    bool IsBurnOptionB() override { return m_optionB; }
    bool IsBurnOptionA() override { return m_optionA; }
    bool IsBurnOptionC() override { return m_optionC; }
    bool GetStatusFlag() override { return m_statusFlag; }
    void SetStatusFlag(bool flag) override { m_statusFlag = flag; }

    void SetBurnOptionA(bool on) { m_optionA = on; }
    void SetBurnOptionB(bool on) { m_optionB = on; }
    void SetBurnOptionC(bool on) { m_optionC = on; }
    bool IsRefreshPending() const { return m_refreshPending; }
    void SetRefreshPending(bool pending) { m_refreshPending = pending; }
    BurningMode& GetBurningMode() { return m_burningMode; }

private:
    bool m_optionA = false;
    bool m_optionB = false;
    bool m_optionC = false;
    bool m_statusFlag = false;
    bool m_refreshPending = false;
    BurningMode m_burningMode;
};

} // namespace Velmora
