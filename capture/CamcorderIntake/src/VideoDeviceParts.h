// The parts of an opened camcorder that wrap its capture-library interfaces: the device control
// (transport commands and state items in the package's numbering), the receive part (capture formats
// and the stream into files) and the preview part (the picture in the caller's window).
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"

#include <cstdint>

namespace Velmora {

class LString;

class VideoDeviceControl {
public:
    // Throws InstantiationException when the device has no IBasicDeviceControl.
    explicit VideoDeviceControl(IBasicDevice& device);
    ~VideoDeviceControl();
    VideoDeviceControl(const VideoDeviceControl&) = delete;
    VideoDeviceControl& operator=(const VideoDeviceControl&) = delete;

    // The command's result is not checked: the state follows what the camcorder reports.
    void DoCommand(int32_t code);
    // The transport state code (0 when it cannot be read).
    int32_t GetTransportState();
    // 1 NTSC, 2 PAL, 0 other; IllegalStateException when it cannot be read.
    int32_t GetVideoSystem();
    // 1 loaded, 2 none, 0 other or unreadable.
    int32_t GetMediaState();
    // 1 to 6, 0 other or unreadable.
    int32_t GetDeviceMode();
    // " HH:MM:SS" or "-HH:MM:SS"; "--:--:--" when it cannot be read.
    void GetTimecode(LString& text);

private:
    IBasicDeviceControl* m_control = nullptr;
};

// The receive part: the device's IAdvancedReceive and the video format it was set up for.
class VideoDeviceReceive {
public:
    virtual ~VideoDeviceReceive();
    // The identifier of capture `format` in NTSC or PAL; false for a format the kind does not take.
    virtual bool GetFormatId(GUID& id, int32_t format, bool ntsc) const = 0;
    // The identifier of the kind's base format.
    bool GetVideoFormatId(GUID& id, bool ntsc) const { return GetFormatId(id, BaseFormat(), ntsc); }

    // IllegalStateException "IAdvancedReceive::Create() failed." when the library refuses.
    void Create();
    // Sets up the receive for video system `system` (1 NTSC, 2 PAL); false when the camcorder refuses.
    bool SetVideoFormat(int32_t system);
    int32_t GetVideoFormat() const { return m_videoFormat; }
    // Non-negative when the capture started.
    HRESULT CaptureStart();
    void CaptureStop();

protected:
    // Throws InstantiationException when the device has no IAdvancedReceive.
    explicit VideoDeviceReceive(IBasicDevice& device);
    virtual int32_t BaseFormat() const = 0;

private:
    IAdvancedReceive* m_receive = nullptr;
    int32_t m_videoFormat = 0;
};

class DvVideoDeviceReceive final : public VideoDeviceReceive {
public:
    explicit DvVideoDeviceReceive(IBasicDevice& device) : VideoDeviceReceive(device) {}
    bool GetFormatId(GUID& id, int32_t format, bool ntsc) const override;

protected:
    int32_t BaseFormat() const override { return 1; }
};

class MmvVideoDeviceReceive final : public VideoDeviceReceive {
public:
    explicit MmvVideoDeviceReceive(IBasicDevice& device) : VideoDeviceReceive(device) {}
    bool GetFormatId(GUID& id, int32_t format, bool ntsc) const override;

protected:
    int32_t BaseFormat() const override { return 6; }
};

class HdvVideoDeviceReceive final : public VideoDeviceReceive {
public:
    explicit HdvVideoDeviceReceive(IBasicDevice& device) : VideoDeviceReceive(device) {}
    bool GetFormatId(GUID& id, int32_t format, bool ntsc) const override;

protected:
    int32_t BaseFormat() const override { return 6; }
};

// The preview part: built hidden.
class VideoDevicePreview {
public:
    virtual ~VideoDevicePreview();
    // Shows the preview in `window`'s client area, or hides it for a null window.
    bool SetWindow(HWND window);
    bool SetVolume(uint32_t volume);
    // 0 best, 1 normal, 2 fastest picture decoding.
    virtual bool SetDecodeMode(int32_t mode) = 0;

protected:
    // Throws InstantiationException when the device has no IBasicPreview.
    explicit VideoDevicePreview(IBasicDevice& device);
    // The decode property value of `mode`.
    static LONG DecodeValue(int32_t mode);
    IBasicPreview& Preview() const { return *m_preview; }

private:
    IBasicPreview* m_preview = nullptr;
};

class DvVideoDevicePreview final : public VideoDevicePreview {
public:
    explicit DvVideoDevicePreview(IBasicDevice& device) : VideoDevicePreview(device) {}
    bool SetDecodeMode(int32_t) override { return true; }
};

class MmvVideoDevicePreview final : public VideoDevicePreview {
public:
    // Decodes for direct MPEG capture in edit mode (mode 0) when that is set, else mode 1.
    explicit MmvVideoDevicePreview(IBasicDevice& device);
    bool SetDecodeMode(int32_t mode) override;
};

class HdvVideoDevicePreview final : public VideoDevicePreview {
public:
    explicit HdvVideoDevicePreview(IBasicDevice& device) : VideoDevicePreview(device) {}
    bool SetDecodeMode(int32_t mode) override;
};

} // namespace Velmora
