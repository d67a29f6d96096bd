// The leaves of recording straight onto a DVD-VR disc: waiting, writing while the camcorder or the
// analog input captures, and writing files captured earlier. On entry each writing leaf hands the
// drives to the DVD-VR writer and starts it; the capture packages' events then feed it the growing
// capture file and tell it when the input is complete. Event thread only.
#pragma once

#include "EasyrunSubStates.h"
#include "StageServices.h"
#include "StateCore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class CapacityFigures;
class EventCapturing;
class VRWriterManager;

// The base of the DVD-VR leaves: the id, the name and the stage's services.
class DashVRSubState : public BaseCorvanneSubState {
public:
    DashVRSubState(int32_t id, const char16_t* name) : m_id(id), m_name(name) {}
    int32_t GetStateId() override { return m_id; }
    LString GetStateName() override { return LString(m_name); }

protected:
    // IllegalStateException when the stage does not offer them.
    DashVRStageServices& Services();
    VRWriterManager& Writer();
    void Post(int32_t id, int32_t commandId = 0, int32_t error = 0);
    void PostCapture(int32_t id, int32_t commandId, int32_t error = 0, int64_t size = 0);
    static int32_t EventId(LStage& stage);
    static EventCapturing* CaptureEvent(LStage& stage);

private:
    int32_t m_id;
    const char16_t* m_name;
};

class SubStateEasyrunDVDdashVRWait final : public DashVRSubState {
public:
    SubStateEasyrunDVDdashVRWait() : DashVRSubState(500, u"SubStateEasyrunDVDdashVRWait") {}
    int OnEvent(LStage& stage) override;
};

// The tape scan before a camcorder recording, in scan mode 4 with the DVD-VR stage's scan option;
// the scan result sets the recording length of the writer and the stage's recording points.
class SubStateEasyrunDVDdashVRScanningForQWIRE final : public SubStateScanning {
public:
    static constexpr uint32_t kScanMode = 4;

    SubStateEasyrunDVDdashVRScanningForQWIRE()
        : SubStateScanning(kScanMode, 502, u"SubStateEasyrunDVDdashVRScanningForQWIRE") {}

protected:
    bool ScanFlag() override;
    void RegisterScanResult(const EventCapturing& scan) override;
};

// The camcorder's tape straight onto the disc: the space check, the writer and the capture start on
// entry; the capture's events drive the writer.
class SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE final : public DashVRSubState {
public:
    static constexpr int32_t kLongestTapeMs = 7500000;
    static constexpr uint64_t kTapeBitRate = 4514124;
    static constexpr uint64_t kSpareWorkBytes = 1000000000;

    explicit SubStateEasyrunDVDdashVRWriteWithCapturingFromQWIRE(std::shared_ptr<CapacityFigures> figures);
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;
    // The capture stream's system bit rate for a video bit rate: (rate + 256000) x 2048 / 2018.
    static uint32_t SystemBitRate(uint32_t videoBitRate);

private:
    void CheckSpace(LStage& stage);
    void StartCapture();
    void StopWrite();
    void Handle(LStage& stage);

    std::shared_ptr<CapacityFigures> m_figures;
    bool m_capturing = false;
    bool m_aborted = false;
    uint32_t m_handed = 0;
};

// The analog input straight onto the disc.
class SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog final : public DashVRSubState {
public:
    explicit SubStateEasyrunDVDdashVRWriteWithCapturingFromAnalog(std::shared_ptr<CapacityFigures> figures);
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;

private:
    void Start(const EventCapturing& event);
    void Handle(LStage& stage);
    void StopWrite();

    std::shared_ptr<CapacityFigures> m_figures;
    bool m_capturing = false;
    bool m_aborted = false;
    bool m_forMediaCenter;
};

// Files captured earlier onto the disc.
class SubStateEasyrunDVDdashVRWritingFromFiles final : public DashVRSubState {
public:
    static constexpr double kDvdRamRateFactor = 2.0;

    SubStateEasyrunDVDdashVRWritingFromFiles()
        : DashVRSubState(505, u"SubStateEasyrunDVDdashVRWritingFromFiles") {}
    int OnEnter(LStage& stage) override;
    void OnExit(LStage& stage) override;
    int OnEvent(LStage& stage) override;
};

} // namespace Velmora
