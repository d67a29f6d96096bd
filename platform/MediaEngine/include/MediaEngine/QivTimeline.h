// QivTimeline: the media engine's timeline - groups of tracks of source clips - that a renderer
// turns into one output file.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class IQivMediaObject;
class QivRenderer;

// One stretch of a source file placed on the timeline. Frame numbers count frames at the source's
// own frame rate from its first frame; in and out points are inclusive, so a clip of media in 0 and
// out 29 plays the first 30 frames. The clip holds a reference on its media object.
class MEDIAENGINE_API QivClip {
public:
    QivClip();
    ~QivClip();
    QivClip(const QivClip&) = delete;
    QivClip& operator=(const QivClip&) = delete;

    void SetTimelineStart(int64_t frame) { m_timelineStart = frame; }
    void SetTimelineEnd(int64_t frame) { m_timelineEnd = frame; }
    int64_t GetTimelineStart() const { return m_timelineStart; }
    int64_t GetTimelineEnd() const { return m_timelineEnd; }
    void SetMediaIn(int64_t frame) { m_mediaIn = frame; }
    void SetMediaOut(int64_t frame) { m_mediaOut = frame; }
    int64_t GetMediaIn() const { return m_mediaIn; }
    int64_t GetMediaOut() const { return m_mediaOut; }
    // Attaches the media object opened from `path` (UTF-16), taking a reference; null detaches.
    void SetMediaObject(IQivMediaObject* media, const std::u16string& path);
    IQivMediaObject* GetMediaObject() const { return m_media; }
    const std::u16string& GetMediaPath() const { return m_path; }
    // Whether the clip's sound is rendered (else the clip is silent); true at first.
    void SetSoundEnabled(bool enabled) { m_soundEnabled = enabled; }
    bool IsSoundEnabled() const { return m_soundEnabled; }
    // Which of the file's sound streams the clip sounds: -1 (at first) its main one, n >= 0 its n-th
    // audio stream in the file's order (0 the first). A clip whose file has no such stream is silent
    // in a movie render and fails a sound-only render as a source error.
    void SetSoundStream(int index) { m_soundStream = index < 0 ? -1 : index; }
    int GetSoundStream() const { return m_soundStream; }
    // Marks a source whose MPEG streams were already regulated; kept for the caller.
    void SetRegulated(bool regulated) { m_regulated = regulated; }
    bool IsRegulated() const { return m_regulated; }
    // Frames the clip plays: media out - media in + 1, or 0 when out is before in.
    int64_t GetFrameCount() const { return m_mediaOut >= m_mediaIn ? m_mediaOut - m_mediaIn + 1 : 0; }

private:
    int64_t m_timelineStart = 0;
    int64_t m_timelineEnd = -1;
    int64_t m_mediaIn = 0;
    int64_t m_mediaOut = -1;
    IQivMediaObject* m_media = nullptr;
    std::u16string m_path;
    bool m_soundEnabled = true;
    int m_soundStream = -1;
    bool m_regulated = false;
};

// The clips of one track, kept in order of their timeline start.
class MEDIAENGINE_API QivTrack {
public:
    // Inserts `clip` at `position` (clamped to the end); false for a null clip.
    bool AddClip(std::shared_ptr<QivClip> clip, int position);
    const std::vector<std::shared_ptr<QivClip>>& GetClips() const { return m_clips; }

private:
    std::vector<std::shared_ptr<QivClip>> m_clips;
};

// A group of kind 2 renders its clips' pictures and sound; kind 1 gives the sound of the render
// where it is present (a sound-only output takes it from there first); kind 0 gives pictures.
enum QivGroupKind : int {
    QIV_GROUP_NONE = 0,
    QIV_GROUP_PICTURES = 0,
    QIV_GROUP_AUDIO = 1,
    QIV_GROUP_VIDEO = 2,
};

class MEDIAENGINE_API QivGroup {
public:
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    bool AddTrack(std::shared_ptr<QivTrack> track, int position);
    const std::vector<std::shared_ptr<QivTrack>>& GetTracks() const { return m_tracks; }

private:
    int m_kind = QIV_GROUP_NONE;
    std::vector<std::shared_ptr<QivTrack>> m_tracks;
};

// The timeline. Built and rendered by one thread at a time; the timeline must not change while its
// renderer runs.
class MEDIAENGINE_API QivTimeline {
public:
    QivTimeline();
    ~QivTimeline();
    QivTimeline(const QivTimeline&) = delete;
    QivTimeline& operator=(const QivTimeline&) = delete;

    // Adds a group of kind QIV_GROUP_VIDEO, QIV_GROUP_AUDIO or QIV_GROUP_PICTURES at `position`;
    // false for a null group or one of another kind.
    bool AddGroup(std::shared_ptr<QivGroup> group, int position);
    const std::vector<std::shared_ptr<QivGroup>>& GetGroups() const { return m_groups; }
    // The timeline's one renderer, made on first use. A render copies the clip list when it starts;
    // a renderer that outlives its timeline refuses to start.
    std::shared_ptr<QivRenderer> GetRenderer();

    // The clips of the first track of the first group of pictures (kind 2 or 0), the ones a render
    // plays, in timeline order.
    std::vector<std::shared_ptr<QivClip>> GetRenderedClips() const;
    // The clips a sound-only render plays: those of the first sound group (kind 1) with clips, else
    // GetRenderedClips.
    std::vector<std::shared_ptr<QivClip>> GetSoundClips() const;

private:
    std::vector<std::shared_ptr<QivGroup>> m_groups;
    std::shared_ptr<QivRenderer> m_renderer;
};

} // namespace Velmora
