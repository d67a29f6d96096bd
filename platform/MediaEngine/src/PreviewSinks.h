// PreviewSinks: where a preview's frames go: the headless sink (kept for reading) and the window
// sink (drawn into a UI runtime window, sound through SDL's audio).
#pragma once

#include "MediaEngine/QivPreview.h"
#include "PreviewDecoder.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SwsContext;

namespace Velmora {

struct PreviewShowInfo {
    int64_t timelineFrame = 0;
    int clip = 0;
    int64_t mediaFrame = 0;
    int64_t clipOffset = 0;  // frames from the clip's first
    int rateNumerator = 30000; // of the clip's pictures
    int rateDenominator = 1001;
    bool playingAtNormalRate = false;
};

// A clip of the sound track: media in and out in samples of its file.
struct PreviewSoundClip {
    std::string path;
    int64_t mediaIn = 0;
    int64_t mediaOut = -1;
};

// Scales decoded pictures to 24-bit blue-green-red rows.
class PreviewPictureScaler {
public:
    ~PreviewPictureScaler();
    // `stride` bytes per row; false when the picture cannot be converted.
    bool Scale(const AVFrame& frame, int width, int height, uint8_t* pixels, int stride);

private:
    SwsContext* m_context = nullptr;
};

class PreviewSink {
public:
    virtual ~PreviewSink();
    // Shows `frame` (called on the preview's thread); false when the output refused it.
    virtual bool Show(PreviewFrame frame, const PreviewShowInfo& info) = 0;
    // Playing stopped or paused, or the position jumped.
    virtual void Halt() {}
    virtual bool IsUnthrottled() const { return false; }
    virtual void SetPlace(int x, int y, int width, int height);
    virtual void SetSound(std::vector<PreviewSoundClip> clips);

protected:
    std::mutex m_mutex;
    int m_x = 0;
    int m_y = 0;
    int m_width = 1;
    int m_height = 1;
    std::vector<PreviewSoundClip> m_sound;
};

class PreviewHeadlessSink final : public PreviewSink, public QivPreviewHeadlessSink {
public:
    bool Show(PreviewFrame frame, const PreviewShowInfo& info) override;
    bool IsUnthrottled() const override;

    void SetUnthrottled(bool unthrottled) override;
    void SetRecording(bool recording) override;
    std::vector<QivShownFrame> GetShownFrames() const override;
    int64_t GetShownCount() const override;
    void ClearShownFrames() override;
    bool ReadLastPicture(int width, int height, std::vector<uint8_t>& pixels) const override;

private:
    mutable std::mutex m_shownMutex;
    bool m_unthrottled = false;
    bool m_recording = true;
    std::vector<QivShownFrame> m_shown;
    int64_t m_count = 0;
    PreviewFrame m_last;
};

class PreviewWindowSink final : public PreviewSink {
public:
    // `reportSoundFailure` is called once when the sound device cannot be opened or takes no sound.
    explicit PreviewWindowSink(HWND window);
    ~PreviewWindowSink() override;
    bool Show(PreviewFrame frame, const PreviewShowInfo& info) override;
    void Halt() override;
    // On the window's thread.
    bool PresentPending();
    // Whether the sound device is open.
    bool HasSound() const { return m_device != 0; }

private:
    void QueueSound(const PreviewShowInfo& info);

    HWND m_window;
    PreviewFrame m_pending;
    PreviewPictureScaler m_scaler;
    std::vector<uint8_t> m_pixels;
    uint32_t m_device = 0;
    bool m_soundStarted = false;
    // Sound decoding, on the preview's thread only.
    int m_soundClip = -1;
    std::unique_ptr<PreviewSoundDecoder> m_soundDecoder;
    int64_t m_soundFrame = -1; // the clip frame whose sound was queued last
};

} // namespace Velmora
