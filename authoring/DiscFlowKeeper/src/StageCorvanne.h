// The root of the workflow's state tree: the main states, the workflow bytes the facade sets before a
// burn and the states read, and the burning mode.
#pragma once

#include "RootObservers.h"
#include "StateCore.h"

#include <atomic>
#include <memory>

namespace Velmora {

class MainStateDashVRInfoCheck;
class RootImportObservers;
class MainStateProjectLoading;

class StageCorvanne : public BaseCorvanneStage {
public:
    static constexpr int32_t kInitializing = 0;
    static constexpr int32_t kEditing = 2;
    static constexpr int32_t kEasyrun = 3;
    static constexpr int32_t kEasyrunDvdVr = 4;
    static constexpr int32_t kAuthoring = 5;
    static constexpr int32_t kEasyrunAuthoring = 6;
    static constexpr int32_t kBurning = 7;
    static constexpr int32_t kEasyrunBurning = 8;
    static constexpr int32_t kPreviewing = 9;
    static constexpr int32_t kTerminated = 10;
    static constexpr int32_t kHdDataEasyrun = 11;
    static constexpr int32_t kHdDataEasyrunBurning = 12;
    static constexpr int32_t kWaitingToAuthor = 13;
    static constexpr int32_t kDashVrInfoCheck = 14;
    static constexpr int32_t kProjectLoading = 15;

    // The choosers of 519 (the automatic hub for an HD data-disc project) and 305 (authoring when the
    // preview was left to burn).
    static int IsHdDataDiscMode(LStage& stage);
    static int IsPreviewLeftForBurning(LStage& stage);

    // OutOfMemoryException "StageCorvanne::StageCorvanne" when a state cannot be added; a package
    // whose observer cannot be registered lets the getter's exception pass.
    StageCorvanne(ControllerManager& controllers, EventHandler& sink);
    // Removes the observers from their packages before the states go.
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
    // NoSuchElementException "StageCorvanne::getMainStateEasyrun" without a state 3.
    BaseCorvanneMainState& getMainStateEasyrun();
    MainStateProjectLoading& GetProjectLoading();
    MainStateDashVRInfoCheck& GetDashVRInfoCheck();

private:
    // Written by the user interface's thread, read by the event thread.
    std::atomic<bool> m_optionA{false};
    std::atomic<bool> m_optionB{false};
    std::atomic<bool> m_optionC{false};
    std::atomic<bool> m_statusFlag{false};
    std::atomic<bool> m_refreshPending{false};
    BurningMode m_burningMode;
    RootObservers m_observers;
    // The capsule importer's observer, registered while the root lives.
    std::unique_ptr<RootImportObservers> m_imports;
};

} // namespace Velmora
