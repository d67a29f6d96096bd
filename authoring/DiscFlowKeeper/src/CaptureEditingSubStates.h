// The capture sub-states of the editing stage: editing the movies with manual camcorder and analog
// capture, and choosing the medium of an analog recording. Event thread only.
#pragma once

#include "CaptureObservers.h"
#include "StateCore.h"

#include "Utility/LVideoSourceList.h"

#include <cstdint>

namespace Velmora {

// The movie page: captured movies wait in a pending list until a capture ends and are then handed to
// the movie manager as cuts with super chapters.
class SubStateEditingMovie final : public BaseCorvanneSubState {
public:
    explicit SubStateEditingMovie(EventHandler& sink) : m_camcorderIntake(sink), m_lineIn(sink) {}
    int32_t GetStateId() override { return 201; }
    LString GetStateName() override { return LString(u"SubStateEditingMovie"); }
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;

    // 0 while the disc's video system may still change, 1 for NTSC movies, 2 for PAL ones.
    int GetStructureMode() const { return m_structureMode; }
    unsigned GetPendingCount() const { return m_pending.GetCount(); }

private:
    void OpenCamcorder();
    void HandOver();
    void ReadStructureMode();
    void OnSegment(int wrongMode, int nextMode);
    void Post(int32_t id, int32_t commandId, int32_t error = 0);

    CamcorderIntakeObserver m_camcorderIntake;
    LineInIntakeObserver m_lineIn;
    LVideoSourceList m_pending;
    bool m_camcorderStart = false;
    bool m_firstOfStart = false;
    bool m_manualCapture = false;
    bool m_hold = false;
    int m_structureMode = 0;
};

// The analog recording asks the user for the medium: the device is closed while the user chooses.
class SubStateChoosingMedia final : public BaseCorvanneSubState {
public:
    explicit SubStateChoosingMedia(EventHandler& sink) : m_lineIn(sink) {}
    int32_t GetStateId() override { return 204; }
    LString GetStateName() override { return LString(u"SubStateChoosingMedia"); }
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;

private:
    void Choose();

    LineInIntakeObserver m_lineIn;
};

} // namespace Velmora
