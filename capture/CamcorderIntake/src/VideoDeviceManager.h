// VideoDeviceManager: the facade of the camcorder package, and VideoDeviceManagerThread, the one
// worker every call is carried to as a thread message while the caller waits.
#pragma once

#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "CamcorderIntake/VideoDeviceManagerFactory.h"

#include "QelThread/QelThread.h"
#include "os/Win32Handles.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace Velmora {

class ILVideoDevice;
class VideoDeviceEventReceiverThread;
class VideoDeviceObservable;

// Thread messages of the worker (WM_USER + n); 1056 ends its loop.
enum : UINT {
    kMsgInitializeDevice = 1024,
    kMsgTerminateDevice = 1025,
    kMsgAddObserver = 1026,
    kMsgRemoveObserver = 1027,
    kMsgSetPreviewWindow = 1028,
    kMsgSetPreviewVolume = 1029,
    kMsgGetTransportState = 1030,
    kMsgGetVideoSystem = 1031,
    kMsgGetMediaState = 1032,
    kMsgGetTimecode = 1033,
    kMsgPlay = 1034,
    kMsgStop = 1035,
    kMsgPause = 1036,
    kMsgFastForward = 1037,
    kMsgRewind = 1038,
    kMsgFrameForward = 1039,
    kMsgFrameRewind = 1040,
    kMsgSetCaptureFormat = 1041,
    kMsgSetCaptureFolder = 1042,
    kMsgSetCaptureOptions = 1043,
    kMsgGetCaptureOptions = 1044,
    kMsgStartManualCapture = 1045,
    kMsgStartAutoCapture = 1046,
    kMsgStartBatchCapture = 1047,
    kMsgContinueBatchCapture = 1048,
    kMsgStopCapture = 1049,
    kMsgStartTapeScan = 1050,
    kMsgAbortTapeScan = 1051,
    kMsgGetScannedDuration = 1052,
    kMsgIsDeviceInitialized = 1053,
    kMsgGetDeviceMode = 1054,
    kMsgGetCapabilities = 1055,
    kMsgQuit = 1056,
};

class VideoDeviceManagerThread final : public QelThread {
public:
    // Builds the events, the observable and the handler table; std::runtime_error family on failure.
    VideoDeviceManagerThread();
    ~VideoDeviceManagerThread() override;

    // Starts the worker and waits until it takes messages; false when it could not start.
    bool Begin();
    // Ends the worker (after the caller terminated the device) and joins it.
    void End();

    // Carries the message to the worker and waits for its result; IllegalStateException
    // "VideoDeviceManagerThread::SendThreadMessage() : VideoDevice is not initialized." when the
    // handler failed.
    int32_t SendThreadMessage(UINT message, WPARAM first = 0, LPARAM second = 0);

    void run() override;

private:
    using Handler = int32_t (VideoDeviceManagerThread::*)(WPARAM, LPARAM);
    struct HandlerEntry {
        UINT message;
        Handler handler;
    };
    static const HandlerEntry kHandlers[];

    ILVideoDevice& checkValidVideoDevice();
    void ReleaseDevice();

    int32_t OnInitializeDevice(WPARAM, LPARAM);
    int32_t OnTerminateDevice(WPARAM, LPARAM);
    int32_t OnIsDeviceInitialized(WPARAM, LPARAM);
    int32_t OnAddObserver(WPARAM, LPARAM);
    int32_t OnRemoveObserver(WPARAM, LPARAM);
    int32_t OnSetPreviewWindow(WPARAM, LPARAM);
    int32_t OnSetPreviewVolume(WPARAM, LPARAM);
    int32_t OnGetCapabilities(WPARAM, LPARAM);
    int32_t OnGetDeviceMode(WPARAM, LPARAM);
    int32_t OnGetTransportState(WPARAM, LPARAM);
    int32_t OnGetVideoSystem(WPARAM, LPARAM);
    int32_t OnGetMediaState(WPARAM, LPARAM);
    int32_t OnGetTimecode(WPARAM, LPARAM);
    int32_t OnPlay(WPARAM, LPARAM);
    int32_t OnStop(WPARAM, LPARAM);
    int32_t OnPause(WPARAM, LPARAM);
    int32_t OnFastForward(WPARAM, LPARAM);
    int32_t OnRewind(WPARAM, LPARAM);
    int32_t OnFrameForward(WPARAM, LPARAM);
    int32_t OnFrameRewind(WPARAM, LPARAM);
    int32_t OnSetCaptureFormat(WPARAM, LPARAM);
    int32_t OnSetCaptureFolder(WPARAM, LPARAM);
    int32_t OnSetCaptureOptions(WPARAM, LPARAM);
    int32_t OnGetCaptureOptions(WPARAM, LPARAM);
    int32_t OnStartManualCapture(WPARAM, LPARAM);
    int32_t OnStartAutoCapture(WPARAM, LPARAM);
    int32_t OnStartBatchCapture(WPARAM, LPARAM);
    int32_t OnContinueBatchCapture(WPARAM, LPARAM);
    int32_t OnStopCapture(WPARAM, LPARAM);
    int32_t OnStartTapeScan(WPARAM, LPARAM);
    int32_t OnAbortTapeScan(WPARAM, LPARAM);
    int32_t OnGetScannedDuration(WPARAM, LPARAM);

    HANDLE m_callerGate = nullptr;
    HANDLE m_done = nullptr;
    int32_t m_lastResult = 0;
    std::atomic<DWORD> m_workerId{0};
    // 1 while a device is open; the plug-in event receiver clears it when the camcorder goes.
    std::atomic<int32_t> m_initialised{0};
    std::unique_ptr<ILVideoDevice> m_device;
    std::unique_ptr<VideoDeviceObservable> m_observable;
    bool m_failed = false;
    std::map<UINT, Handler> m_handlers;
};

class VideoDeviceManager final : public ILVideoDeviceManager {
public:
    // InstantiationException "VideoDeviceManager::VideoDeviceManager" when the worker cannot be built.
    VideoDeviceManager();

    void Release() override;
    bool InitializeDevice() override;
    int32_t TerminateDevice() override;
    bool IsDeviceInitialized() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    bool SetPreviewWindow(HWND window) override;
    bool SetPreviewVolume(uint32_t volume) override;
    uint32_t GetCapabilities() override;
    int32_t GetDeviceMode() override;
    int32_t GetTransportState() override;
    int32_t GetVideoSystem() override;
    int32_t GetMediaState() override;
    void GetTimecode(LString& timecode) override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void FastForward() override;
    void Rewind() override;
    void FrameForward() override;
    void FrameRewind() override;
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    void SetCaptureFolder(const LFolder& folder) override;
    void SetCaptureOptions(uint32_t options) override;
    uint32_t GetCaptureOptions() override;
    bool StartManualCapture() override;
    bool StartAutoCapture() override;
    bool StartBatchCapture(int32_t seconds) override;
    int32_t ContinueBatchCapture() override;
    void StopCapture() override;
    bool StartTapeScan() override;
    void AbortTapeScan() override;
    int32_t GetScannedDuration() override;

private:
    ~VideoDeviceManager() override;
    int32_t Send(UINT message, WPARAM first = 0, LPARAM second = 0) {
        return m_worker->SendThreadMessage(message, first, second);
    }

    std::unique_ptr<VideoDeviceManagerThread> m_worker;
    std::atomic<uint32_t> m_lastPreviewWindow{0};
    std::atomic<uint32_t> m_lastPreviewVolume{100};
};

} // namespace Velmora
