// SkeldaClipPreviewer: the play controller over the media engine's timeline and preview; its
// notifier carries the engine's reports to the keeper.
#pragma once

#include "ClipPreviewer/ILMoviePlayController.h"

#include "MediaEngine/IQivPreviewNotify.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Velmora {

class LPlaySourceList;
class LWindow;
class PlayInfoKeeper;
class QivPreview;
class QivTimeline;
class SkeldaClipPreviewer;

class SkeldaNotifier final : public IQivPreviewNotify {
public:
    SkeldaNotifier(SkeldaClipPreviewer* controller, PlayInfoKeeper* keeper)
        : m_controller(controller), m_keeper(keeper) {}
    // 2: the position moves to frame high * 2^32 + low and the current state is notified; 4: the
    // end, position 0 and state 2. Answers 0.
    long OnEvent(long type, long low, long high) override;
    // The keeper's PublishError. Answers 0.
    long OnError(long code) override;

private:
    SkeldaClipPreviewer* m_controller;
    PlayInfoKeeper* m_keeper;
};

class SkeldaClipPreviewer final : public ILMoviePlayController {
public:
    explicit SkeldaClipPreviewer(PlayInfoKeeper* keeper);
    ~SkeldaClipPreviewer() override;

    ClipPlayInfo& GetPlayInfo(ClipPlayInfo& out) override;
    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    bool StepForward() override;
    bool StepBackward() override;
    bool FastForward() override;
    bool FastRewind() override;
    bool SlowForward() override;
    bool SlowRewind() override;
    bool SkipForward() override;
    bool SkipBackward() override;
    bool Seek(const LVideoTime& time) override;

    // What the manager asks of its controller. `window` is the manager's output window, or null;
    // `list` is taken in every case (deleted when there is no window to play it in).
    void SetPlaySourceList(LPlaySourceList* list, const LWindow* window);
    void Reset();
    // Places the preview (when one exists) and redraws the still.
    void SetOutputRect(const RECT& rect);
    // The preview's newest decoded frame drawn into the window (on the window's thread).
    bool PresentPendingFrame();
    bool DrawStill();
    // Called from the notifier (any thread).
    void MovePosition(int64_t position);

    // For tests: the timeline's length, the position, and the preview (null without one).
    int64_t GetLength() const { return m_length; }
    int64_t GetPosition() const { return m_position.load(); }
    QivPreview* GetPreview() const { return m_preview.load(); }
    QivTimeline& GetTimeline() { return *m_timeline; }
    IQivPreviewNotify& GetNotifier() { return m_notifier; }

private:
    bool PlayAtRate(double rate, int32_t code);
    bool MoveTo(int64_t target, int32_t code);
    bool Skip(int seconds, int32_t code);
    int64_t Clamp(int64_t target) const;
    void PauseEngineIfRunning();
    void NewTimeline();
    bool BuildPreview(const LWindow& window);
    void BuildTimeline();
    bool AddClip(const std::u16string& videoPath, int64_t videoIn, int64_t videoOut, const std::u16string& audioPath,
                 int64_t audioIn, int64_t audioOut);

    bool m_playing = false;
    bool m_paused = false;
    double m_rate = 1.0;
    bool m_rebuild = true;
    PlayInfoKeeper* m_keeper;
    SkeldaNotifier m_notifier;
    HWND m_window;
    uint32_t m_clipCount = 0;
    uint32_t m_trackIndex = 0;
    int64_t m_length = 0;
    std::atomic<int64_t> m_position{0};
    std::unique_ptr<QivTimeline> m_timeline;
    std::atomic<QivPreview*> m_preview{nullptr};
};

} // namespace Velmora
