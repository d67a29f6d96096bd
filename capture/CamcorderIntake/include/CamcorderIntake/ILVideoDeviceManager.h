// ILVideoDeviceManager: the camcorder device manager. Every operation runs on the manager's own device
// thread; those that need a device throw IllegalStateException when none is initialised or the device
// is not in a state for them. The operations keep the order the workflow core calls them by.
#pragma once

#include <cstdint>

class QelObserver;

namespace Velmora {

class LString;

class ILVideoDeviceManager {
public:
    virtual void Release() = 0;
    // Initialises the camcorder devices and re-applies the two stored settings; true when one was found.
    virtual bool InitializeDevice() = 0;
    virtual void CloseDevice() = 0;
    virtual bool IsDeviceReady() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void SetStoredSetting(int32_t value) = 0;
    virtual void SetDeviceValue(int32_t value) = 0;
    virtual uint32_t GetCapabilities() = 0;
    virtual int32_t GetDeviceState() = 0;
    virtual int32_t GetCamcorderMode() = 0;
    virtual int32_t GetTapeState() = 0;
    virtual int32_t GetConnectionState() = 0;
    // The transport commands; the first takes the camcorder sub-facade's value unchanged.
    virtual void Play(int32_t value) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void FastForward() = 0;
    virtual void Rewind() = 0;
    virtual void StepForward() = 0;
    virtual void StepBackward() = 0;
    virtual void Record() = 0;
    virtual void SetCaptureType(int32_t type, int32_t bitRate) = 0;
    virtual void SetCaptureFolder(const LString& folder) = 0;
    // The tape-scan and capture options (1: stop at recording-date breaks).
    virtual void SetCaptureFlags(uint32_t flags) = 0;
    // Starts the tape scan with the options set last.
    virtual void ScanTape() = 0;
    // The capture start of the editing pages; false when the capture did not start.
    virtual bool StartCapture() = 0;
    // The capture start of the automatic mode and of the checked start; false when it did not start.
    virtual bool StartAutomaticCapture() = 0;
    virtual void StartBatchCapture(int32_t value) = 0;
    virtual int32_t GetBatchState() = 0;
    virtual void StopCapture() = 0;
    // Whether the tape scan runs (the automatic mode asks it right after starting the scan); also the
    // second form of the checked start.
    virtual bool IsCapturing() = 0;
    virtual void AbortTapeScan() = 0;

protected:
    virtual ~ILVideoDeviceManager() = default;
};

} // namespace Velmora
