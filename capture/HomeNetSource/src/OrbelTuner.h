// OrbelTuner: one external video input of the live server, with its channels and stream settings.
#pragma once

#include "OrbelObject.h"

#include "HomeNetSource/ILOrbelTuner.h"
#include "HomeNetSource/ILOrbelTunerSetting.h"
#include "HomeNetSource/ILResolution.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LStringArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CVcExternalInputObject;
class VwcLocalPlayback;

namespace Velmora {

class ILLineInGraphKeeper;

// Reads its channels (the inputs' names) and its settings (one per "res@bitrate" value) from the
// device library's tuner object when built. Selection calls come from the client's thread.
class OrbelTuner final : public OrbelContainer, public ILOrbelTuner {
public:
    // One stream format: the values of the "res@..." properties at one resource index.
    class AvailableSetting final : public ILOrbelTunerSetting {
    public:
        // Reads the values at `index` of `input`; what cannot be read keeps its default (codec and
        // frame rate -1, bit rate and size 0). A library exception ends the reading.
        AvailableSetting(CVcExternalInputObject& input, int32_t index);

        int32_t GetIndex() override;
        int32_t GetCodec() override;
        int32_t GetFrameRate() override;
        uint32_t GetBitRate() override;
        ILResolution* GetResolution() override;

        // True when the bit rate is one SelectSetting may choose: from 1 to 2^32 - 1 bits per second.
        bool HasUsableBitRate() const;

        class Resolution final : public ILResolution {
        public:
            uint32_t GetWidth() override { return width; }
            uint32_t GetHeight() override { return height; }

            uint32_t width = 0;
            uint32_t height = 0;
        };

    private:
        int32_t index_;
        int32_t codec_ = -1;
        int32_t frameRate_ = -1;
        // The server counts bytes per second; eight times that, in 64 bits so no value wraps.
        uint64_t bitRate_ = 0;
        Resolution resolution_;
    };

    OrbelTuner(OrbelClientManager* manager, CVcExternalInputObject* input, bool externalInput, bool topLevel);

    // A tuner is a container without children.
    uint32_t GetChildCount() override;
    ILOrbelObject* GetChild(uint32_t index) override;
    bool IsTopLevel() override;
    bool HasContentType24() override;

    bool IsExternalInput() override;
    uint32_t GetChannelCount() override;
    const LString& GetChannelName(uint32_t index) override;
    bool SelectChannel(uint32_t index) override;
    void SetPreviewWindow(HWND window) override;
    int32_t StartProbeDownload() override;
    int32_t CancelDownload() override;
    int32_t StartDownload(uint32_t seconds) override;
    int32_t StopDownload() override;
    LFile* GetFile() override;
    void ReleaseFile() override;
    bool SelectSetting(uint32_t maximumBitRate, bool ntsc) override;
    uint32_t GetSelectedBitRate() override;
    uint32_t GetAvailableSettingCount() override;
    ILOrbelTunerSetting* GetAvailableSetting(uint32_t index) override;

    int32_t GetSelectedChannel() const { return selectedChannel_; }
    int32_t GetSelectedResource() const { return selectedResource_; }
    HWND GetPreviewWindow() const { return previewWindow_; }

    // For the download thread. The steps that open the stream of the selected channel at the
    // selected resource and hand its session, connection and address to `playback`: true when every
    // step succeeded, else the stream is closed again.
    bool OpenStream(VwcLocalPlayback& playback);
    // Cancels the ids, resets the library's tuner object and drops the preview.
    void CloseStream(VwcLocalPlayback& playback);
    // The file of the download that runs now (a null handle when it could not be made).
    void SetDownloadedFile(const LFile& file);
    // The preview graph of the download being started (null without a preview window).
    ILLineInGraphKeeper* GetPreviewGraph() const { return graph_.load(); }

private:
    // Resets the library's tuner object while the library is still open.
    ~OrbelTuner() override;
    bool LibraryOpen() const { return input_ != nullptr && libraryOpen_ && libraryOpen_->load(); }
    // Exchanges the preview graph with null; ends, stops and releases one that was there.
    void DropPreviewGraph();

    CVcExternalInputObject* input_;
    // False once the client manager has closed the device library: the tuner object is gone then.
    std::shared_ptr<const std::atomic<bool>> libraryOpen_;
    bool externalInput_;
    LStringArray channelNames_;
    int32_t selectedChannel_ = -1;
    int32_t selectedResource_ = 0;
    uint32_t selectedBitRate_ = 0;
    HWND previewWindow_{};
    std::atomic<ILLineInGraphKeeper*> graph_{nullptr};
    LFile file_;
    std::vector<std::unique_ptr<AvailableSetting>> settings_;
};

// The server's "res@bitrate" text as bits per second, in 64 bits: the unsigned decimal number at its
// start (after blanks, an optional '+'), times eight, saturated. 0 for an empty or negative text or
// one without digits.
uint64_t BitRateFromBytesText(const std::u16string& text);

} // namespace Velmora
