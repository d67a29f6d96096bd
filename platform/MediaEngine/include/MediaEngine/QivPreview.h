// QivPreview: plays a timeline into a window: run, pause, stop, seeks, and rates of half, single and
// double speed in both directions, on a decode thread of its own.
#pragma once

#include "MediaEngine/MediaEngineExport.h"
#include "UiRuntime/Handles.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class IQivPreviewNotify;
class QivClip;
class QivTimeline;

// What the owner of a preview tells it about one clip of its timeline: the option pair of an MPEG
// source and the clip's last setting. The preview keeps them for the clip while it lives.
struct QivPreviewClipOptions {
    bool mpeg = false; // the pair was given (the clip's file is MPEG)
    int32_t mpegFirst = 0;
    int32_t mpegSecond = 0;
    int32_t lastSetting = 0;
};

// The setting record a preview keeps (its owner gives {1, 5, 1}).
struct QivPreviewSettingRecord {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
};

// A frame the headless sink showed.
struct QivShownFrame {
    int64_t timelineFrame = 0;
    int clip = 0;           // index of the clip on the video track
    int64_t mediaFrame = 0; // frame of the clip's file
    uint64_t pictureHash = 0; // of the decoded picture's pixels: equal pictures, equal hashes
};

// Where a preview without a shown window puts its frames: it keeps what it showed so tests can read
// it, and its clock is the process clock (Os::MonotonicMilliseconds, which a test clock replaces)
// unless it runs unthrottled.
class MEDIAENGINE_API QivPreviewHeadlessSink {
public:
    virtual ~QivPreviewHeadlessSink();
    // Unthrottled, frames are shown as fast as they are decoded, whatever the rate.
    virtual void SetUnthrottled(bool unthrottled) = 0;
    // Whether each shown frame is listed (true at first; a long run may turn it off).
    virtual void SetRecording(bool recording) = 0;
    virtual std::vector<QivShownFrame> GetShownFrames() const = 0;
    virtual int64_t GetShownCount() const = 0;
    virtual void ClearShownFrames() = 0;
    // The last shown picture scaled to width x height, rows of 24-bit blue-green-red pixels, top row
    // first, each `width * 3` bytes; false before the first frame.
    virtual bool ReadLastPicture(int width, int height, std::vector<uint8_t>& pixels) const = 0;
};

// Made from a timeline: the clips of the first track of its video group are the pictures, those of
// the first track of its audio group the sound (their media in and out counted in samples of the
// sound file's rate). The preview reads the timeline when it is positioned (Seek) or started (Run),
// on the caller's thread; the timeline must not change while the preview runs.
//
// The sink follows the window: a window of the UI runtime's SDL2 back end gets the window sink,
// which draws into the window at the place and plays the sound through SDL's audio; no window, or
// the headless back end, gets the headless sink. The window sink's frames are drawn by
// PresentPendingFrame on the window's thread (the UI runtime's owner).
//
// Operations answer 0 (QIV_S_OK) or a failure code; they are called from one thread at a time.
class MEDIAENGINE_API QivPreview {
public:
    static std::unique_ptr<QivPreview> Create(QivTimeline& timeline);
    ~QivPreview();
    QivPreview(const QivPreview&) = delete;
    QivPreview& operator=(const QivPreview&) = delete;

    int32_t SetWindow(HWND window);
    HWND GetWindow() const;
    // The place of the pictures in the window's client area; width and height of at least 1.
    int32_t SetPlace(int x, int y, int width, int height);
    // The first setting (400 from the clip previewer) and the setting record are kept as given.
    int32_t SetSetting(int32_t value);
    int32_t GetSetting() const;
    int32_t SetSettingRecord(const QivPreviewSettingRecord& record);
    QivPreviewSettingRecord GetSettingRecord() const;
    // Keeps `options` for `clip` (a clip of the timeline; not dereferenced).
    int32_t SetClipOptions(const QivClip* clip, const QivPreviewClipOptions& options);
    // False when nothing was kept for `clip`.
    bool GetClipOptions(const QivClip* clip, QivPreviewClipOptions& options) const;
    // `notify` (not owned, may be null) receives the events from the preview's thread.
    int32_t SetNotify(IQivPreviewNotify* notify);

    // 0.5, 1, 2, -0.5 or -2; QIV_E_INVALIDARG for any other rate.
    int32_t SetRate(double rate);
    double GetRate() const;
    // Plays from the current frame at the rate; QIV_E_UNSUPPORTED with no frames on the timeline.
    int32_t Run();
    // Holds the current frame.
    int32_t Pause();
    // Holds and returns to frame 0.
    int32_t Stop();
    // Shows `frame` (clamped to the timeline) and makes it the current frame; the state stays.
    int32_t Seek(int64_t frame);
    bool IsRunning() const;
    int64_t GetCurrentFrame() const;
    // The frames of the timeline as last read.
    int64_t GetLength() const;

    // Null while the window sink shows.
    QivPreviewHeadlessSink* GetHeadlessSink();
    // Draws the newest decoded frame into the window and shows the screen (the window sink, on the
    // window's thread); false when no frame waits or the sink is headless.
    bool PresentPendingFrame();

private:
    explicit QivPreview(QivTimeline& timeline);
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Velmora
