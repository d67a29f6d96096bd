// The fifteen main states of the root: what each does itself on entry, on exit and on the events it
// sees after its sub-stage, and the operations the state machine calls on some of them.
#pragma once

#include "StateCore.h"

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class LDriveInformation;

// Writes one log entry with the drive and its medium.
void LogDriveAndMediaInfo(const LDriveInformation& drive);

class CorvanneMainState : public BaseCorvanneMainState {
public:
    CorvanneMainState(int32_t id, const char16_t* name, bool measuring = true, int32_t refreshEvent = 0)
        : m_id(id), m_name(name), m_measuring(measuring), m_refreshEvent(refreshEvent) {}

    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return m_name; }
    bool AllowsContentsMeasuring() override { return m_measuring; }
    // Posts the state's refresh event once the drive information has next been updated.
    void RequestRefreshNotice() override;
    // 0 started, 1 an update already runs (the event follows when it ends), other values: not started.
    virtual int PostWhenDriveInfoUpdated(int32_t event);
    // Takes ownership of the state's sub-stage.
    void AdoptSubStage(BaseCorvanneStage* stage) { SetSubStage(stage); }

protected:
    void Post(int32_t event);
    // Posts 206, forgets the DVD-VR values, ejects, posts 207.
    void EjectProcedure();
    // The event being dispatched by the root, or null.
    EventCorvanne* CurrentEvent();
    int32_t CurrentEventId();

private:
    class InfoUpdatedCallback;

    int32_t m_id;
    LString m_name;
    bool m_measuring;
    int32_t m_refreshEvent;
};

class MainStateDashVRInfoCheck final : public CorvanneMainState {
public:
    MainStateDashVRInfoCheck();
    ~MainStateDashVRInfoCheck() override;
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    // False while shutting down; else resets the finished signal and posts 903.
    bool StartCheck();
    // Waits for the end of the check at most `DashVRInfoCheckTimeOut` ms (60000 when missing).
    bool WaitForDashVRInfoCheckFinished();

private:
    LSignalEvent m_finished;
    std::atomic<bool> m_shuttingDown{false};
};

class MainStateProjectLoading final : public CorvanneMainState {
public:
    MainStateProjectLoading() : CorvanneMainState(15, u"MainStateProjectLoading") {}
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    void SetLoadParameters(int32_t mode, const LString& path, const LString& title);
    int32_t GetLoadMode() const { return m_mode; }
    const LString& GetProjectPath() const { return m_path; }

private:
    int32_t m_mode = 0;
    LString m_path;
    LString m_title;
};

class MainStatePreviewing final : public CorvanneMainState {
public:
    MainStatePreviewing(ControllerManager& controllers, EventHandler& sink);
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;
    bool IsBurnRequested() const { return m_burnRequested; }

private:
    bool m_burnRequested = false;
    bool m_loadRequested = false;
};

// Makes every main state of the root, each with its sub-stage.
BaseCorvanneMainState* MakeMainState(int32_t id, ControllerManager& controllers, EventHandler& sink);

} // namespace Velmora
