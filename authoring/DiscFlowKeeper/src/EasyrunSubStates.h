// The sub-states of the automatic DVD run: waiting for the devices, scanning the tape, choosing how to
// capture it, capturing (automatic, direct MPEG, batch, analog), making the cuts, importing the card's
// stills and handing over to authoring. Each starts package work on entry and turns the packages'
// events into the events that move the stage on. Event thread only.
#pragma once

#include "CamcorderStatusChecker.h"
#include "StateCore.h"

#include <cstdint>

namespace Velmora {

class EventCapturing;
class StageEasyrun;

// The base: the stage it works on and the posts it makes.
class EasyrunSubState : public BaseCorvanneSubState {
public:
    EasyrunSubState(int32_t id, const char16_t* name) : m_id(id), m_name(name) {}
    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return LString(m_name); }

protected:
    // IllegalStateException when the stage is not a StageEasyrun.
    StageEasyrun& Easyrun();
    void Post(int32_t id, int32_t commandId = 0, int32_t error = 0);
    void PostCapture(int32_t id, int32_t commandId, int32_t error = 0);
    static int32_t EventId(LStage& stage);
    // The event being dispatched as a capture event, or null.
    static EventCapturing* CaptureEvent(LStage& stage);

private:
    int32_t m_id;
    const char16_t* m_name;
};

class SubStateWaitEasyrun final : public EasyrunSubState {
public:
    SubStateWaitEasyrun() : EasyrunSubState(400, u"SubStateWaitEasyrun") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
    // Set once per process, when the camcorder status checker answered true.
    static bool IsStatusKnown();

private:
    void ReadyStep();
    bool m_started = false;
};

class SubStatePreparingEasyrun final : public EasyrunSubState {
public:
    SubStatePreparingEasyrun() : EasyrunSubState(415, u"SubStatePreparingEasyrun") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateScanning : public EasyrunSubState {
public:
    // The capture stage scans in mode 0; the DVD-VR stage's scanning uses its own mode.
    explicit SubStateScanning(uint32_t scanMode = 0, int32_t id = 401, const char16_t* name = u"SubStateScanning")
        : EasyrunSubState(id, name), m_scanMode(scanMode) {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;

protected:
    // The stage's scan flag; the DVD-VR stage keeps its own.
    virtual bool ScanFlag();
    // Stores the scan's recording points and length.
    virtual void RegisterScanResult(const EventCapturing& scan);

private:
    uint32_t m_scanMode;
};

class SubStateCheckingEasyrunFromVideoSource final : public EasyrunSubState {
public:
    SubStateCheckingEasyrunFromVideoSource() : EasyrunSubState(403, u"SubStateCheckingEasyrunFromVideoSource") {}
    int OnEnter(LStage& stage) override;
};

class SubStateEasyrunSelectCaptureType final : public EasyrunSubState {
public:
    static constexpr int32_t kLongestTapeMs = 7500000;

    SubStateEasyrunSelectCaptureType() : EasyrunSubState(406, u"SubStateEasyrunSelectCaptureType") {}
    int OnEnter(LStage& stage) override;
};

// Capture, then convert; also the direct MPEG capture with its own type, divisors and codes.
class SubStateEasyrunAutoCapturing : public EasyrunSubState {
public:
    SubStateEasyrunAutoCapturing() : EasyrunSubState(407, u"SubStateEasyrunAutoCapturing") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;

protected:
    SubStateEasyrunAutoCapturing(int32_t id, const char16_t* name) : EasyrunSubState(id, name) {}
    virtual void SetCaptureType();
    virtual void Estimate();
    virtual bool PassesCaptureError(int32_t code);
    virtual bool WatchesSegments() { return true; }
    virtual bool ChecksQueuedSize() { return true; }

private:
    void OnSegment(int32_t other, int32_t next);
    int m_lastSegment = 0;
};

class SubStateEasyrunDirectCapturing final : public SubStateEasyrunAutoCapturing {
public:
    SubStateEasyrunDirectCapturing() : SubStateEasyrunAutoCapturing(408, u"SubStateEasyrunDirectCapturing") {}
    // The system bit rate of a direct MPEG capture at a video bit rate.
    static uint32_t SystemBitRate(uint32_t videoBitRate);

protected:
    void SetCaptureType() override;
    void Estimate() override;
    bool PassesCaptureError(int32_t code) override;
    bool WatchesSegments() override { return false; }
    bool ChecksQueuedSize() override { return false; }
};

class SubStateEasyrunBatchCapturing final : public EasyrunSubState {
public:
    SubStateEasyrunBatchCapturing() : EasyrunSubState(409, u"SubStateEasyrunBatchCapturing") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateEasyrunBatchCreatingCut final : public EasyrunSubState {
public:
    SubStateEasyrunBatchCreatingCut() : EasyrunSubState(410, u"SubStateEasyrunBatchCreatingCut") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
    void OnExit(LStage& stage) override;

private:
    void Next();
};

class SubStateEasyrunCreatingCuts final : public EasyrunSubState {
public:
    SubStateEasyrunCreatingCuts() : EasyrunSubState(404, u"SubStateEasyrunCreatingCuts") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateEasyrunCreatingCutsFromAnalog final : public EasyrunSubState {
public:
    SubStateEasyrunCreatingCutsFromAnalog() : EasyrunSubState(412, u"SubStateEasyrunCreatingCutsFromAnalog") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateEasyrunLineInIntake final : public EasyrunSubState {
public:
    static constexpr int32_t kNoWorkSpace = 6;

    SubStateEasyrunLineInIntake() : EasyrunSubState(405, u"SubStateEasyrunLineInIntake") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
    void OnExit(LStage& stage) override;
    // The free space an analog recording of `lengthMs` at the video and audio bit rates needs: twice
    // its stream plus 100,000,000 bytes.
    static uint64_t WorkSpaceNeeded(uint32_t lengthMs, uint32_t videoBitRate, uint32_t audioBitRate);

private:
    int32_t StartRecording(const EventCapturing& event);
    bool m_stopped = false;
};

class SubStateImportingStill final : public EasyrunSubState {
public:
    static constexpr unsigned kMostStills = 495;

    SubStateImportingStill() : EasyrunSubState(413, u"SubStateImportingStill") {}
    int OnEnter(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

class SubStateEndEasyrun final : public EasyrunSubState {
public:
    SubStateEndEasyrun() : EasyrunSubState(414, u"SubStateEndEasyrun") {}
    int OnEnter(LStage& stage) override;
};

} // namespace Velmora
