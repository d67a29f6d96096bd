/*
 * Plays a list of clips through a media engine timeline and preview. SetPlaySourceList drops the
 * old preview and timeline, hands the list to the keeper and builds anew, adding one video and one
 * audio clip for each source. Commands drive the engine and publish a state code through the
 * keeper, while the engine's reports come back through the notifier and move the same position.
 * The preview pointer is null when nothing can be played, and commands check it before touching
 * the engine. A preview must be gone before its timeline is replaced.
 */
#include "SkeldaClipPreviewer.h"

#include "ClipPreviewer/LClipPreviewerPlayState.h"
#include "ClipPreviewer/LPlaySource.h"
#include "ClipPreviewer/LPlaySourceList.h"
#include "PlayInfoKeeper.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivPreview.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LWindow.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"

#include <cstdlib>

namespace Velmora {

namespace {

// The preview's first setting, its setting record and the option pair of MPEG sources.
constexpr int32_t kPreviewSetting = 400;
constexpr QivPreviewSettingRecord kPreviewRecord{1, 5, 1};
constexpr int32_t kMpegOptionFirst = 0;
constexpr int32_t kMpegOptionSecond = 1;
constexpr int32_t kLastSetting = 0;
constexpr int kSkipSeconds = 15;
// Failed files of a timeline that could not be built.
constexpr int kClipFailed = 1;

// Only codes under which the engine moves count; paused, stopped, stepped, seeked and skipped do
// not.
bool IsRunningState(int32_t code) {
    return code == PLAY_STATE_PLAYING || code == PLAY_STATE_SLOW_FORWARD || code == PLAY_STATE_SLOW_REWIND ||
           code == PLAY_STATE_FAST_FORWARD || code == PLAY_STATE_FAST_REWIND;
}

// Releases a media object when it goes.
struct MediaReleaser {
    void operator()(IQivMediaObject* media) const {
        if (media != nullptr) {
            media->Release();
        }
    }
};
using MediaHandle = std::unique_ptr<IQivMediaObject, MediaReleaser>;

MediaHandle OpenMedia(const std::u16string& path) {
    return MediaHandle(TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr));
}

} // namespace

long SkeldaNotifier::OnEvent(long type, long low, long high) {
    if (type == QIV_PREVIEW_EVENT_POSITION) {
        // Both halves go through uint32_t so that a negative low half is not sign-extended over
        // the high one. High 1 and low 5 give 4294967301.
        const int64_t frame = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                                   static_cast<uint32_t>(low));
        m_controller->MovePosition(frame);
        m_keeper->NotifyCurrent();
    } else if (type == QIV_PREVIEW_EVENT_END) {
        // The position goes back before the code is published, so observers get both in one
        // notification.
        m_controller->MovePosition(0);
        m_keeper->SetPlayState(PLAY_STATE_STOPPED);
    }
    return 0;
}

long SkeldaNotifier::OnError(long code) {
    m_keeper->PublishError(code);
    return 0;
}

// The notifier only stores the two pointers, so `this` can be handed over before construction
// ends.
SkeldaClipPreviewer::SkeldaClipPreviewer(PlayInfoKeeper* keeper) : m_keeper(keeper), m_notifier(this, keeper) {
    NewTimeline();
}

SkeldaClipPreviewer::~SkeldaClipPreviewer() {
    // The preview was created over *m_timeline and is held by a raw pointer, so it is deleted
    // here, ahead of the timeline.
    Reset();
    m_timeline.reset();
}

void SkeldaClipPreviewer::NewTimeline() {
    // A video group and an audio group, each with the track that receives the clips.
    auto timeline = std::make_unique<QivTimeline>();
    // Group 0 must be video and group 1 audio, each with a track: AddClip finds them by these
    // indexes and fails without them.
    auto video = std::make_shared<QivGroup>();
    video->SetKind(QIV_GROUP_VIDEO);
    timeline->AddGroup(video, 0);
    auto audio = std::make_shared<QivGroup>();
    audio->SetKind(QIV_GROUP_AUDIO);
    timeline->AddGroup(audio, 1);
    const auto& groups = timeline->GetGroups();
    if (!groups.empty()) {
        groups[0]->AddTrack(std::make_shared<QivTrack>(), 0);
    }
    if (groups.size() > 1) {
        groups[1]->AddTrack(std::make_shared<QivTrack>(), 0);
    }
    m_timeline = std::move(timeline);
    // The counters describe the timeline and restart with it; AddClip uses m_length as the start
    // of the next clip.
    m_clipCount = 0;
    m_length = 0;
    m_trackIndex = 0;
}

ClipPlayInfo& SkeldaClipPreviewer::GetPlayInfo(ClipPlayInfo& out) {
    // The returned copy lives until the assignment is done, so `out` gets values that belong
    // together.
    out = m_keeper->GetPlayState().GetPlayInfo();
    return out;
}

// Keeps the atomic position and the keeper's play information in step, in timeline frames. Nothing
// is notified here; the caller follows with NotifyCurrent or a state code.
void SkeldaClipPreviewer::MovePosition(int64_t position) {
    m_position = position;
    LVideoTime time;
    time.SetFrameIndex(position);
    m_keeper->UpdatePosition(time);
}

// Keeps a target within the timeline. With a length of 40, -1 gives 0 and both 39 and 1798 give
// 39; an empty timeline gives 0 rather than -1.
int64_t SkeldaClipPreviewer::Clamp(int64_t target) const {
    if (target < 0) {
        return 0;
    }
    if (target >= m_length - 1) {
        return m_length > 0 ? m_length - 1 : 0;
    }
    return target;
}

void SkeldaClipPreviewer::PauseEngineIfRunning() {
    QivPreview* preview = m_preview.load();
    if (preview != nullptr && preview->IsRunning()) {
        preview->Pause();
    }
}

bool SkeldaClipPreviewer::PlayAtRate(double rate, int32_t code) {
    QivPreview* preview = m_preview.load();
    if (preview == nullptr) {
        return false;
    }
    // A running engine is paused for the rate change and started again by Run below. m_rate
    // survives a pause, which is how Pause knows what to resume.
    if (rate != m_rate) {
        PauseEngineIfRunning();
        preview->SetRate(rate);
        m_rate = rate;
    }
    // Published before Run, so the engine's first position report already finds the running code
    // in the stored state.
    m_keeper->SetPlayState(code);
    preview->Run();
    m_playing = true;
    return true;
}

bool SkeldaClipPreviewer::Play() { return PlayAtRate(1.0, PLAY_STATE_PLAYING); }
bool SkeldaClipPreviewer::FastForward() { return PlayAtRate(2.0, PLAY_STATE_FAST_FORWARD); }
bool SkeldaClipPreviewer::FastRewind() { return PlayAtRate(-2.0, PLAY_STATE_FAST_REWIND); }
bool SkeldaClipPreviewer::SlowForward() { return PlayAtRate(0.5, PLAY_STATE_SLOW_FORWARD); }
bool SkeldaClipPreviewer::SlowRewind() { return PlayAtRate(-0.5, PLAY_STATE_SLOW_REWIND); }

// Works as a toggle: one call pauses, the next resumes at the rate in m_rate. With neither flag
// set, as after Stop or a seek, it returns false and publishes nothing.
bool SkeldaClipPreviewer::Pause() {
    if (m_playing) {
        m_playing = false;
        m_paused = true;
        PauseEngineIfRunning();
        if (QivPreview* preview = m_preview.load()) {
            // The frame is read after the engine is paused, so later steps and skips count from
            // where it halted.
            MovePosition(preview->GetCurrentFrame());
        }
        m_keeper->SetPlayState(PLAY_STATE_PAUSED);
        return true;
    }
    if (m_paused) {
        m_paused = false;
        // Exact comparison works because m_rate holds 1.0 or one of the literals given to
        // PlayAtRate.
        if (m_rate == 2.0) {
            return FastForward();
        }
        if (m_rate == -2.0) {
            return FastRewind();
        }
        if (m_rate == 0.5) {
            return SlowForward();
        }
        if (m_rate == -0.5) {
            return SlowRewind();
        }
        return Play();
    }
    return false;
}

bool SkeldaClipPreviewer::Stop() {
    m_playing = false;
    m_paused = false;
    m_position = 0;
    QivPreview* preview = m_preview.load();
    if (preview == nullptr) {
        return false;
    }
    preview->Stop();
    MovePosition(0);
    m_keeper->SetPlayState(PLAY_STATE_STOPPED);
    return true;
}

// Leaves playback halted at the clamped target. Without a preview it answers true, with nothing
// moved or published.
bool SkeldaClipPreviewer::MoveTo(int64_t target, int32_t code) {
    m_playing = false;
    m_paused = false;
    QivPreview* preview = m_preview.load();
    if (preview == nullptr) {
        return true;
    }
    PauseEngineIfRunning();
    const int64_t position = Clamp(target);
    // A target equal to the current frame needs no seek, but its code is still published, so
    // observers see a step back at frame 0.
    if (position != m_position.load()) {
        MovePosition(position);
        preview->Seek(position);
    }
    m_keeper->SetPlayState(code);
    return true;
}

bool SkeldaClipPreviewer::StepForward() { return MoveTo(m_position.load() + 1, PLAY_STATE_STEPPED_FORWARD); }
bool SkeldaClipPreviewer::StepBackward() { return MoveTo(m_position.load() - 1, PLAY_STATE_STEPPED_BACKWARD); }
bool SkeldaClipPreviewer::Seek(const LVideoTime& time) { return MoveTo(time.GetFrameIndex(), PLAY_STATE_SEEKED); }

bool SkeldaClipPreviewer::Skip(int seconds, int32_t code) {
    m_playing = false;
    m_paused = false;
    QivPreview* preview = m_preview.load();
    if (preview == nullptr) {
        return true;
    }
    PauseEngineIfRunning();
    // Converted from positive milliseconds and signed afterwards, so a skip is equally long both
    // ways: 15 seconds at 25 frames a second is 375 frames.
    const int64_t step = LVideoTime(std::abs(seconds) * 1000LL).GetFrameIndex() * (seconds < 0 ? -1 : 1);
    const int64_t current = m_position.load();
    int hours = 0, minutes = 0, secs = 0, frames = 0;
    LVideoTime now;
    now.SetFrameIndex(current);
    now.GetTimeCode(hours, minutes, secs, frames);
    const int notedFrames = frames;
    int64_t target = Clamp(current + step);
    LVideoTime landed;
    landed.SetFrameIndex(target);
    landed.GetTimeCode(hours, minutes, secs, frames);
    // When the frame field of the time code changed, the target moves one frame further in the
    // skip's direction and is clamped again. At 25 frames a second and length 1000, 900 + 375
    // clamps to 999; its field 24 differs from 0, and 1000 clamps back to 999.
    if (frames != notedFrames) {
        target = Clamp(target + (seconds < 0 ? -1 : 1));
    }
    if (target != current) {
        MovePosition(target);
        preview->Seek(target);
    }
    m_keeper->SetPlayState(code);
    return true;
}

bool SkeldaClipPreviewer::SkipForward() { return Skip(kSkipSeconds, PLAY_STATE_SKIPPED_FORWARD); }
bool SkeldaClipPreviewer::SkipBackward() { return Skip(-kSkipSeconds, PLAY_STATE_SKIPPED_BACKWARD); }

void SkeldaClipPreviewer::Reset() {
    m_rate = 1.0;
    m_playing = false;
    m_paused = false;
    m_position = 0;
    // The pointer is taken out before the preview is stopped and deleted, so a later load gets
    // null and not the dying object.
    if (QivPreview* preview = m_preview.exchange(nullptr)) {
        preview->Stop();
        delete preview;
    }
}

void SkeldaClipPreviewer::SetPlaySourceList(LPlaySourceList* list, const LWindow* window) {
    if (IsRunningState(m_keeper->GetPlayState().GetPlayState())) {
        Pause();
    }
    // The timeline is emptied: its preview goes first, as it plays that timeline.
    Reset();
    NewTimeline();
    if (list != nullptr && window != nullptr) {
        // The keeper needs the list before the build, since BuildTimeline and DrawStill both read
        // it from there.
        m_keeper->SetPlaySourceList(list);
        BuildPreview(*window);
        // After a good build this publishes the stopped state at frame 0. After a failed one there
        // is no preview, so Stop publishes nothing and the failure stays the last state seen.
        Stop();
    } else {
        // The manager owns every list it is given: one it cannot play goes at once, so the caller
        // never has to guess whether the list is still its own.
        delete list;
        Reset();
    }
}

bool SkeldaClipPreviewer::BuildPreview(const LWindow& window) {
    Reset();
    // Created over the still empty timeline, because AddClip gives each clip's options to an
    // existing preview.
    std::unique_ptr<QivPreview> created = QivPreview::Create(*m_timeline);
    if (!created) {
        Stop();
        return false;
    }
    QivPreview* preview = created.release();
    m_preview = preview;
    m_window = window.GetHwnd();
    preview->SetWindow(m_window);
    const RECT client = window.GetRect();
    preview->SetPlace(0, 0, client.right - client.left, client.bottom - client.top);
    preview->SetSetting(kPreviewSetting);

    // The still is chosen by the clip index in the play information, so the position is set first.
    MovePosition(0);
    DrawStill();
    m_rebuild = true;
    BuildTimeline();

    // Loaded again because BuildTimeline may have deleted the preview, which would leave `preview`
    // dangling.
    if (QivPreview* built = m_preview.load()) {
        built->SetSettingRecord(kPreviewRecord);
        built->SetNotify(&m_notifier);
        built->Seek(0);
        return true;
    }
    return false;
}

void SkeldaClipPreviewer::BuildTimeline() {
    if (!m_rebuild) {
        return;
    }
    LPlaySourceList& list = m_keeper->GetPlaySourceList();
    if (list.GetSourceCount() == 0) {
        Reset();
        return;
    }
    LClipPreviewerPlayState failed(PLAY_STATE_NO_PLAY_LIST);
    bool allAdded = true;
    for (unsigned i = 0; i < list.GetSourceCount(); ++i) {
        const LPlaySource& source = list.GetSource(i);
        const std::u16string videoPath = source.GetFilePath().Text();
        const int64_t videoIn = source.GetVideoSpan().GetInFrame();
        // The span's out frame is exclusive and the clip's is inclusive: a span from 5 to 55 plays
        // frames 5 to 54.
        const int64_t videoOut = source.GetVideoSpan().GetOutFrame() - 1;
        std::u16string audioPath = videoPath;
        int64_t audioIn = videoIn;
        int64_t audioOut = videoOut;
        if (source.HasCutAudio()) {
            audioPath = source.GetCutAudioFilePath().Text();
            audioIn = source.GetAudioSpan().GetInFrame();
            audioOut = source.GetAudioSpan().GetOutFrame();
        }
        m_rebuild = true;
        MovePosition(0);
        // The loop goes on after a failure, so one published state lists the failures of the whole
        // list.
        if (!AddClip(videoPath, videoIn, videoOut, audioPath, audioIn, audioOut)) {
            failed.GetErrorFileList().AddErrorFile(LString(audioPath), kClipFailed);
            allAdded = false;
        }
    }
    if (allAdded) {
        m_rebuild = false;
        return;
    }
    // No partial timeline remains.
    Reset();
    NewTimeline();
    // Published after the reset, so an observer told of the failure finds no preview and an empty
    // timeline.
    m_keeper->PublishState(failed);
}

// A failure can come when the video clip is already on its track. Nothing is undone here, because
// BuildTimeline then throws the whole timeline away.
bool SkeldaClipPreviewer::AddClip(const std::u16string& videoPath, int64_t videoIn, int64_t videoOut,
                                  const std::u16string& audioPath, int64_t audioIn, int64_t audioOut) {
    QivPreview* preview = m_preview.load();
    const auto& groups = m_timeline->GetGroups();
    MediaHandle video = OpenMedia(videoPath);
    if (!video) {
        return false;
    }
    auto videoSource = std::make_shared<QivClip>();
    videoSource->SetMediaObject(video.get(), videoPath);
    QivPreviewClipOptions options;
    options.lastSetting = kLastSetting;
    if (video->GetKind() == QIV_MEDIA_MPEG) {
        options.mpeg = true;
        options.mpegFirst = kMpegOptionFirst;
        options.mpegSecond = kMpegOptionSecond;
    }
    videoSource->SetTimelineStart(m_length);
    // Timeline ends are inclusive: with m_length 100, media frames 5 to 54 occupy 100 to 149, and
    // m_length then becomes 150.
    videoSource->SetTimelineEnd(m_length + (videoOut - videoIn));
    videoSource->SetMediaIn(videoIn);
    videoSource->SetMediaOut(videoOut);
    if (groups.empty() || groups[0]->GetTracks().size() <= m_trackIndex ||
        !groups[0]->GetTracks()[m_trackIndex]->AddClip(videoSource, static_cast<int>(m_clipCount))) {
        return false;
    }
    if (preview != nullptr) {
        preview->SetClipOptions(videoSource.get(), options);
    }

    MediaHandle audio = OpenMedia(audioPath);
    if (!audio) {
        return false;
    }
    auto audioSource = std::make_shared<QivClip>();
    audioSource->SetMediaObject(audio.get(), audioPath);
    const int64_t rate = audio->GetAudioInfo().samplingRate;
    const bool ntsc = LVideoSystemSetting::IsVideoSystemNtsc();
    // Frames become samples through the length of a frame, 1001/30000 or 1000/25000 of a second.
    // Dividing last keeps the precision: at 48000 samples a second, NTSC frame 5 is sample 8008
    // and frame 54 is 86486, cut from 86486.4.
    const int64_t numerator = ntsc ? 1001 : 1000;
    const int64_t denominator = ntsc ? 30000 : 25000;
    audioSource->SetMediaIn(audioIn * rate * numerator / denominator);
    audioSource->SetMediaOut(audioOut * rate * numerator / denominator);
    if (groups.size() < 2 || groups[1]->GetTracks().size() <= m_trackIndex ||
        !groups[1]->GetTracks()[m_trackIndex]->AddClip(audioSource, static_cast<int>(m_clipCount))) {
        return false;
    }
    if (preview != nullptr) {
        QivPreviewClipOptions audioOptions;
        audioOptions.lastSetting = kLastSetting;
        preview->SetClipOptions(audioSource.get(), audioOptions);
    }
    // Advanced only when both clips are on their tracks, so a source's video and audio share one
    // index.
    m_length = videoSource->GetTimelineEnd() + 1;
    ++m_clipCount;
    return true;
}

void SkeldaClipPreviewer::SetOutputRect(const RECT& rect) {
    if (QivPreview* preview = m_preview.load()) {
        preview->SetPlace(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    DrawStill();
}

bool SkeldaClipPreviewer::PresentPendingFrame() {
    QivPreview* preview = m_preview.load();
    return preview != nullptr && preview->PresentPendingFrame();
}

bool SkeldaClipPreviewer::DrawStill() {
    if (!m_window) {
        return false;
    }
    RECT client{0, 0, 0, 0};
    if (!GetClientRect(m_window, &client)) {
        return false;
    }
    const TImage* still = m_keeper->GetStillImage();
    if (still == nullptr) {
        return false;
    }
    HDC dc = GetDC(m_window);
    if (!dc) {
        return false;
    }
    const bool drawn = still->Stretch(dc, 0, 0, client.right - client.left, client.bottom - client.top, SRCCOPY);
    // Runs whether or not the stretch succeeded, so the device context is given back on both
    // outcomes.
    ReleaseDC(m_window, dc);
    return drawn;
}

} // namespace Velmora
