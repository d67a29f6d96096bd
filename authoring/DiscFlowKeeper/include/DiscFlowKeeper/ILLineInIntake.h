// ILLineInIntake: the capture pages' door to the analog and TV inputs: the input list without the
// inputs of the media platform, the choice of an input, and timed recordings checked against the
// recording schedules. Lent by ILDiscFlowKeeper::GetLineInIntake for the facade's lifetime. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include "UiRuntime/Handles.h"

#include <cstdint>
#include <vector>

namespace Velmora {

class LStringArray;

// The operations that need a ready analog device answer 413000 without one.
class DISCFLOWKEEPER_API ILLineInIntake {
public:
    static constexpr int32_t kNoDevice = 413000;

    // The preview window of a recording, a window handle's value.
    virtual int32_t AnalogOperation7(int32_t window) = 0;
    // The device's video system: 1 NTSC, 2 PAL.
    virtual int32_t AnalogOperation8(int32_t* system) = 0;
    // Appends the names of the device's inputs that are not the media platform's own to `names`; the
    // device's code.
    virtual int32_t GetInputNames(LStringArray& names) = 0;
    // Selects the input at `index` of the list GetInputNames gave last.
    virtual int32_t SelectInput(int32_t index) = 0;
    // The device's bit rates (bit/s), once its open result has arrived; 0 without an analog device
    // manager.
    virtual int32_t AnalogOperation11(std::vector<uint32_t>& bitRates) = 0;
    // Records `minutes` (-1 means 120) with the bit rates for the system bit rate `settings` chosen first.
    // The schedule check's code is answered when it refuses; `force` starts over a refusal, except a
    // reservation conflict (413011) and the codes 413006 and 413010.
    virtual int32_t StartRecording(int32_t minutes, int32_t settings, bool force) = 0;
    virtual int32_t AnalogOperation16() = 0;
    // False too when there is no analog device manager.
    virtual bool IsReady() = 0;
    // Counts the media platform's inputs: -1 while live TV is off (nothing is counted or loaded), else
    // 1 when the platform has an input of its own and 0 when it has none.
    virtual int32_t CountPlatformInputs() = 0;
    // The minutes of analog recording that fit the disc at the bit rate (bit/s), twice as many on a
    // disc of 8 GB or more.
    virtual int32_t GetCaptureLength(uint32_t bitRate) = 0;
    // 1 while the device records, else 0.
    virtual int64_t AnalogValue20() = 0;
    // The device kind 1, 2 or 3; 0 for any other answer or without an analog device manager.
    virtual int32_t GetAnalogKind() = 0;

    // The pages' names. Whether the analog device manager was made.
    virtual bool HasDeviceManager() = 0;
    // AnalogOperation11's bit rates; 413000 without an analog device manager.
    virtual int32_t GetBitRates(std::vector<uint32_t>& bitRates) = 0;
    // Stops the recording (AnalogOperation16).
    virtual int32_t StopCapture() = 0;
    // The recording's preview window (AnalogOperation7).
    virtual int32_t SetPreviewWindow(HWND window) = 0;
    // The input state: the device kind GetAnalogKind answers (0 without an analog device manager).
    int32_t GetInputState() { return GetAnalogKind(); }
    // The names of the analog devices without the media platform's inputs (GetInputNames).
    int32_t GetDeviceNames(LStringArray& names) { return GetInputNames(names); }
    // Selects the device at `index` of the names GetDeviceNames gave last (SelectInput).
    int32_t SelectDevice(int32_t index) { return SelectInput(index); }
    // The minutes of analog recording that fit the disc at the bit rate (GetCaptureLength).
    int32_t GetRecordableMinutes(uint32_t bitRate) { return GetCaptureLength(bitRate); }
    // The media platform's inputs counted: -1, 0 or 1 (CountPlatformInputs).
    int32_t GetExternalInputCount() { return CountPlatformInputs(); }

protected:
    virtual ~ILLineInIntake();
};

} // namespace Velmora
