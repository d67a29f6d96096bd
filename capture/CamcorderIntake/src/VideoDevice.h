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

namespace Velmora {

class LDateTime;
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

protected:
    // Binds the moniker and builds the kind's parts; InstantiationException when one cannot be had.
    VideoDevice(IMoniker& moniker, const innerObjectCreator& creator, VideoDeviceObservable& observable);
    // Publishes kind 11 with the movie.
    void PublishFileCaptured(const LVideoSource& source, bool continuation);
    void PublishResult(int32_t kind, int32_t error);
    void SetCaptureFormatValue(int32_t format) { m_captureFormat.store(format); }

    VideoDeviceReceive& Receive() { return *m_receive; }
    VideoDevicePreview& Preview() { return *m_preview; }

private:
    const VideoDeviceState& CurrentState();
    void Release();

    IBasicDevice* m_device = nullptr;
    std::unique_ptr<VideoDevicePreview> m_preview;
    std::unique_ptr<VideoDeviceReceive> m_receive;
    std::unique_ptr<VideoDeviceControl> m_control;
    std::unique_ptr<VideoDeviceStateHolder> m_stateHolder;
    std::unique_ptr<VideoDeviceMessageReceiver> m_messageReceiver;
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
    uint32_t GetCapabilities() override;
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    // Adds the ".wav" file beside the capture file as the movie's sound.
    void OnFileCaptured(LVideoSource& source) override;

private:
    bool m_continuation = false;
    int32_t m_bitRate = 0;
};

class MmvVideoDevice final : public VideoDevice {
public:
    MmvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable);
    uint32_t GetCapabilities() override { return 66; }
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    // Publishes kind 14 with 411000.
    void OnTapeScanAborted() override;
};

class HdvVideoDevice final : public VideoDevice {
public:
    HdvVideoDevice(IMoniker& moniker, VideoDeviceObservable& observable);
    uint32_t GetCapabilities() override { return 50; }
    bool SetCaptureFormat(int32_t format, int32_t bitRate) override;
    void StopStream() override;

private:
    // The preview's decode mode from the HDV decode quality setting.
    void ApplyDecodeQuality();
};

} // namespace Velmora
