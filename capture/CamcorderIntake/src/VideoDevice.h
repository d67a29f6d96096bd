// The opened camcorder: ILVideoDevice, the common VideoDevice (capture-library device, transport
// state, preview and receive parts, capture settings, the publishing of results) and the three kinds
// DvVideoDevice, MmvVideoDevice and HdvVideoDevice.
#pragma once

#include "RecordingList.h"

#include "CaptureLibrary/CaptureInterfaces.h"
#include "CoreKit/LString.h"
#include "os/NamedMutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QelObservable;

namespace Velmora {

class CapturingController;
class LDateTime;
class VideoDeviceTapeScan;
class LFolder;
class LVideoSource;
class VideoDeviceControl;
class VideoDeviceMessageReceiver;
class VideoDeviceObservable;
class VideoDevicePreview;
class VideoDeviceReceive;
class VideoDeviceState;
class VideoDeviceStateHolder;

// What the manager's worker and the device's event window call. Called on the worker, apart from the
// publishing and event operations, which the event window's thread calls.
class ILVideoDevice {
public:
    virtual ~ILVideoDevice() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void FastForward() = 0;
    virtual void Rewind() = 0;
    virtual void FrameForward() = 0;
    virtual void FrameRewind() = 0;
    virtual int32_t GetTransportState() = 0;
    virtual int32_t GetVideoSystem() = 0;
    virtual int32_t GetMediaState() = 0;
    virtual void SetCaptureFolder(const LFolder& folder) = 0;
    virtual bool SetPreviewWindow(HWND window) = 0;
    virtual bool SetPreviewVolume(uint32_t volume) = 0;
    virtual uint32_t GetCapabilities() = 0;
    virtual int32_t GetDeviceMode() = 0;
    virtual void GetTimecode(LString& text) = 0;
    virtual int32_t GetScannedDuration() = 0;
    virtual bool SetCaptureFormat(int32_t format, int32_t bitRate) = 0;
    virtual void SetCaptureOptions(uint32_t options) = 0;
    virtual uint32_t GetCaptureOptions() = 0;
    virtual bool StartManualCapture() = 0;
    virtual bool StartAutoCapture() = 0;
    virtual bool StartBatchCapture(int32_t seconds) = 0;
    virtual int32_t ContinueBatchCapture() = 0;
    virtual void StopCapture() = 0;
    virtual bool StartTapeScan() = 0;
    virtual void AbortTapeScan() = 0;
    virtual bool IsStreamRunning() = 0;
    virtual void NotifyCaptureStarted(const LString& fileName) = 0;
    virtual void StopStream() = 0;
    virtual int32_t GetCaptureFormat() = 0;
    virtual void OnFileCaptured(LVideoSource& source) = 0;
    // A capture file was closed: its movie (recording date, chapters at `chapterFrames`) goes to
    // OnFileCaptured.
    virtual void OnCaptureFileClosed(const char16_t* path, const LDateTime& recorded,
                                     const std::vector<uint32_t>& chapterFrames) = 0;
    virtual void OnTapeScanAborted() = 0;
    virtual void OnTapeScanFinished() = 0;

    // The publishing operations (Part of the device's results; each publishes one result).
    virtual void PublishTransportState() = 0;
    virtual void PublishVideoSystem() = 0;
    virtual void PublishMediaState() = 0;
    virtual void PublishInputSystem(int32_t system) = 0;
    virtual void PublishAspectRatio(int32_t x, int32_t y) = 0;
    virtual void PublishStreamRunning(bool running) = 0;
    virtual void PublishCaptureError(int32_t error) = 0;
    virtual void PublishBatchItemEnd() = 0;
    virtual void PublishKind(int32_t kind) = 0;

    // What the capturing controllers call.
    // Prepares the receive for the set format and starts the capture through the transport state.
    virtual bool StartCapture() = 0;
    virtual bool PrepareBatchCapture() = 0;
    virtual bool CaptureBatchItem(uint32_t start, uint32_t end, bool continuation) = 0;
    virtual void AbortBatchCapture() = 0;
    // Kind 18 with `error`.
    virtual void NotifyAutoCaptureEnded(int32_t error) = 0;
    // Kind 17 (411006 when `user`), only while a batch runs.
    virtual void PublishBatchPieceDone(bool user) = 0;
    // Kind 19.
    virtual void PublishProgress(uint32_t elapsedMs, int32_t totalMs) = 0;
    virtual ::QelObservable& ResultObservable() = 0;
    virtual bool WaitUntilResultsIdle(uint32_t milliseconds) = 0;
    // The receive part's video format: 1 NTSC, 2 PAL.
    virtual int32_t GetReceiveVideoFormat() = 0;
};

class VideoDevice : public ILVideoDevice {
public:
    // Makes a kind's parts.
    class innerObjectCreator {
    public:
        virtual ~innerObjectCreator() = default;
        virtual std::unique_ptr<VideoDeviceStateHolder> CreateStateHolder() const = 0;
        virtual std::unique_ptr<VideoDevicePreview> CreatePreview(IBasicDevice& device) const = 0;
        virtual std::unique_ptr<VideoDeviceReceive> CreateReceive(IBasicDevice& device) const = 0;
        virtual std::unique_ptr<VideoDeviceTapeScan> CreateTapeScan(IBasicDevice& device) const = 0;
    };

    ~VideoDevice() override;
    VideoDevice(const VideoDevice&) = delete;
    VideoDevice& operator=(const VideoDevice&) = delete;

    void Play() override;
    void Stop() override;
    void Pause() override;
    void FastForward() override;
    void Rewind() override;
    void FrameForward() override;
    void FrameRewind() override;
    int32_t GetTransportState() override;
    int32_t GetVideoSystem() override;
    int32_t GetMediaState() override;
    void SetCaptureFolder(const LFolder& folder) override;
    bool SetPreviewWindow(HWND window) override;
    bool SetPreviewVolume(uint32_t volume) override;
    int32_t GetDeviceMode() override;
    void GetTimecode(LString& text) override;
    int32_t GetScannedDuration() override;
    void SetCaptureOptions(uint32_t options) override;
    uint32_t GetCaptureOptions() override;
    bool StartManualCapture() override;
    bool StartAutoCapture() override;
    bool StartBatchCapture(int32_t seconds) override;
    int32_t ContinueBatchCapture() override;
    void StopCapture() override;
    bool StartTapeScan() override;
    void AbortTapeScan() override;
    bool IsStreamRunning() override;
    void NotifyCaptureStarted(const LString& fileName) override;
    void StopStream() override;
    // The format set last (DV), or the transport stream's (6).
    int32_t GetCaptureFormat() override { return m_captureFormat.load(); }
    // Publishes kind 11 with the movie, not a continuation.
    void OnFileCaptured(LVideoSource& source) override;
    // Sets the receive up again.
    void OnTapeScanAborted() override;
    void OnTapeScanFinished() override;
    void OnCaptureFileClosed(const char16_t* path, const LDateTime& recorded,
                             const std::vector<uint32_t>& chapterFrames) override;

    void PublishTransportState() override;
    void PublishVideoSystem() override;
    void PublishMediaState() override;
    void PublishInputSystem(int32_t system) override;
    void PublishAspectRatio(int32_t x, int32_t y) override;
    void PublishStreamRunning(bool running) override;
    void PublishCaptureError(int32_t error) override;
    void PublishBatchItemEnd() override;
    void PublishKind(int32_t kind) override;

    bool StartCapture() override;
    bool PrepareBatchCapture() override;
    bool CaptureBatchItem(uint32_t start, uint32_t end, bool continuation) override;
    void AbortBatchCapture() override;
    void NotifyAutoCaptureEnded(int32_t error) override;
    void PublishBatchPieceDone(bool user) override;
    void PublishProgress(uint32_t elapsedMs, int32_t totalMs) override;
    ::QelObservable& ResultObservable() override;
    bool WaitUntilResultsIdle(uint32_t milliseconds) override;
    int32_t GetReceiveVideoFormat() override;

protected:
    // Binds the moniker and builds the kind's parts; InstantiationException when one cannot be had.
    VideoDevice(IMoniker& moniker, const innerObjectCreator& creator, VideoDeviceObservable& observable);
    // Publishes kind 11 with the movie.
    void PublishFileCaptured(const LVideoSource& source, bool continuation);
    void PublishResult(int32_t kind, int32_t error);
    void SetCaptureFormatValue(int32_t format) {
        m_captureFormat.store(format);
        m_captureFormatValue.store(format);
    }
    // The format set last, for the receive's preparation.
    std::atomic<int32_t> m_captureFormatValue{0};

    VideoDeviceReceive& Receive() { return *m_receive; }
    VideoDevicePreview& Preview() { return *m_preview; }
    VideoDeviceTapeScan& TapeScan() { return *m_tapeScan; }
    // The format and bit rate a capture is prepared with.
    virtual int32_t PrepareFormat() const { return 6; }
    virtual int32_t PrepareBitRate() const { return 0; }
    // Fills the list from the scan; `allowance` ms per recording is added to the total (0: none).
    void FinishTapeScan(uint32_t allowance);
    // The capture through the current transport state.
    bool StartCaptureInState();
    bool PrepareReceive();
    void ReplaceController(std::shared_ptr<CapturingController> next);

    // Ends a running capture, then the event thread, then the parts, and lets the device go. Each
    // device class's destructor calls it first: the event thread calls the device's own functions,
    // which must still be whole while it runs. Once done it does nothing.
    void Release();

private:
    const VideoDeviceState& CurrentState();

    IBasicDevice* m_device = nullptr;
    std::unique_ptr<VideoDevicePreview> m_preview;
    std::unique_ptr<VideoDeviceReceive> m_receive;
    std::unique_ptr<VideoDeviceControl> m_control;
    std::unique_ptr<VideoDeviceStateHolder> m_stateHolder;
    std::unique_ptr<VideoDeviceMessageReceiver> m_messageReceiver;
    std::unique_ptr<VideoDeviceTapeScan> m_tapeScan;
    // The running controller; the worker replaces it, the event thread tells it state changes.
    std::mutex m_controllerLock;
    std::shared_ptr<CapturingController> m_controller;
    VideoDeviceObservable& m_observable;
    // Guards the fields below, which the worker and the event window's thread both touch.
    std::mutex m_lock;
    int32_t m_mediaState = 0;
    const VideoDeviceState* m_currentState = nullptr;
    RecordingList m_recordings;
    // The capture folder's path.
    LString m_captureFolder{u"c:\\"};
    uint32_t m_captureOptions = 0;
    bool m_streamRunning = false;
    // Keeps the maker's clock-adjust software quiet while a camcorder is open.
    Os::NamedMutex m_clockMutex;
    HWND m_lastPreviewWindow{};
    int32_t m_deviceMode = 0;
    // Read by the event window's thread.
    std::atomic<int32_t> m_captureFormat{0};
};

class DvVideoDevice final : public VideoDevice {
public:
    DvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable);
    ~DvVideoDevice() override { Release(); }
    uint32_t GetCapabilities() override;
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    // Adds the ".wav" file beside the capture file as the movie's sound.
    void OnFileCaptured(LVideoSource& source) override;
    void OnTapeScanFinished() override;
    bool CaptureBatchItem(uint32_t start, uint32_t end, bool continuation) override;

protected:
    int32_t PrepareFormat() const override { return m_captureFormatValue.load(); }
    int32_t PrepareBitRate() const override { return m_bitRate; }

private:
    std::atomic<bool> m_continuation{false};
    int32_t m_bitRate = 0;
};

class MmvVideoDevice final : public VideoDevice {
public:
    MmvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable);
    ~MmvVideoDevice() override { Release(); }
    uint32_t GetCapabilities() override { return 66; }
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    // Publishes kind 14 with 411000.
    void OnTapeScanAborted() override;
    void OnTapeScanFinished() override;
};

class HdvVideoDevice final : public VideoDevice {
public:
    HdvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable);
    ~HdvVideoDevice() override { Release(); }
    uint32_t GetCapabilities() override { return 50; }
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    void StopStream() override;
    void OnTapeScanFinished() override;
    bool StartCapture() override;
    bool PrepareBatchCapture() override;
    void AbortBatchCapture() override;

private:
    // The preview's decode mode from the HDV decode quality setting.
    void ApplyDecodeQuality();
};

} // namespace Velmora
