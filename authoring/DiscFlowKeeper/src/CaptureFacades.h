// The camcorder and analog capture sub-facades over the device managers the event thread makes, and
// the count of the media platform's own inputs on a short-lived thread.
#pragma once

#include "DiscFlowKeeper/ILCamcorderIntake.h"
#include "DiscFlowKeeper/ILLineInIntake.h"

#include "CoreKit/LStringArray.h"

#include <functional>
#include <mutex>
#include <vector>

namespace Velmora {

class ControllerManager;
class StateMachine;

class CamcorderIntakeFacade final : public ILCamcorderIntake {
public:
    CamcorderIntakeFacade(StateMachine& stateMachine, ControllerManager& controllers)
        : m_stateMachine(stateMachine), m_controllers(controllers) {}
    ~CamcorderIntakeFacade() override;

    void DeviceOperation7(int32_t value) override;
    int32_t GetCamcorderMode() override;
    int32_t GetDeviceValue12() override;
    int32_t GetConnectionState() override;
    int32_t GetDeviceValue10() override;
    bool DeviceCommand14(int32_t value) override;
    bool DeviceCommand15() override;
    bool DeviceCommand16() override;
    bool DeviceCommand17() override;
    bool DeviceCommand18() override;
    bool DeviceCommand19() override;
    bool DeviceCommand20() override;
    bool DeviceCommand21() override;
    bool StartCapture(int32_t quality) override;
    int32_t StartCaptureChecked(bool split, int32_t quality) override;
    bool StopCapture() override;
    uint32_t GetDeviceFlags() override;
    bool IsDeviceReady() override;
    int32_t GetCaptureLength(uint32_t bitRate) override;
    int32_t GetDeviceKind() override;
    int32_t GetDeviceMode() override;
    int32_t GetTransportState() override;
    int32_t GetCaptureCondition() override;
    bool HasDevice() override;
    bool SetPreviewWindow(HWND window) override;
    bool GetTimeCodeText(LString& text) override;

    static constexpr int32_t kNotStarted = 10000;
    static constexpr int32_t kCaptureLimit = 420010;

private:
    StateMachine& m_stateMachine;
    ControllerManager& m_controllers;
};

// What the media platform reports of its own inputs: the number of its input devices that have one,
// with their names (and "q.WIRE" for each device) appended to `names`. Runs on the count thread, in a
// COM apartment of its own.
using PlatformInputLister = std::function<int32_t(LStringArray& names)>;

class LineInIntakeFacade final : public ILLineInIntake {
public:
    static constexpr int32_t kScheduleConflict = 413011;
    static constexpr int32_t kScheduleRefusedA = 413006;
    static constexpr int32_t kScheduleRefusedB = 413010;
    static constexpr int32_t kDefaultMinutes = 120;

    // `lister` asks the media platform; by default this build's, which has no platform core.
    explicit LineInIntakeFacade(ControllerManager& controllers,
                                PlatformInputLister lister = ProductPlatformInputs());
    ~LineInIntakeFacade() override;

    int32_t AnalogOperation7(int32_t window) override;
    int32_t AnalogOperation8(int32_t* system) override;
    int32_t GetInputNames(LStringArray& names) override;
    int32_t SelectInput(int32_t index) override;
    int32_t AnalogOperation11(std::vector<uint32_t>& bitRates) override;
    int32_t StartRecording(int32_t minutes, int32_t settings, bool force) override;
    int32_t AnalogOperation16() override;
    bool IsReady() override;
    int32_t CountPlatformInputs() override;
    int32_t GetCaptureLength(uint32_t bitRate) override;
    int64_t AnalogValue20() override;
    int32_t GetAnalogKind() override;
    bool HasDeviceManager() override;
    int32_t GetBitRates(std::vector<uint32_t>& bitRates) override;
    int32_t StopCapture() override;
    int32_t SetPreviewWindow(HWND window) override;

    // The platform lister of this build: the media-platform core is not part of it, so the platform
    // has no inputs (0, nothing appended).
    static PlatformInputLister ProductPlatformInputs();

private:
    class ExternalInputCountThread;

    int32_t CountPlatformInputsLocked();

    ControllerManager& m_controllers;
    PlatformInputLister m_lister;
    std::mutex m_mutex;
    LStringArray m_platformInputs;
    bool m_counted = false;
    std::vector<int32_t> m_indexMap;
};

} // namespace Velmora
