// TitleRender: a movie's video track as one DVD program stream, through the media engine's renderer.
#include "TitleRender.h"

#include "StillRender.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/LXmlFileWriter.h"
#include "CoreKit/Log.h"
#include "os/File.h"
#include "os/Text.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace Velmora::AsEngine {
namespace {

// Builds a timeline with one video track from a movie's segments or a menu background and renders
// it into an MPEG-2 program stream. Each source is opened through a MediaHolder, placed as a clip
// counted in frames, and judged on whether its packets can be copied or must be encoded.
// RenderTimeline then starts the renderer with a RenderWatch, which collects the notifications
// while WaitForRender polls it and passes progress on. Failures of any step leave as a thrown
// BuildFailure.
constexpr int kMpeg2ProgramStream = 1; // the probe's stream types of an MPEG-2 program stream
constexpr int kMpeg2VideoStream = 4;   // and of MPEG-2 video alone

// Waits for a render's end, keeping its progress and the first failure it reported.
class RenderWatch : public IQivRenderNotify {
public:
    int Notify(int type, int value) override {
        std::lock_guard lock(mutex_);
        if (type == QIV_NOTIFY_RENDER_PROGRESS) {
            // The renderer counts progress in hundredths of a percent, so 5000 is halfway and
            // Fraction() turns it into 0.5.
            hundredths_ = value;
        } else if (type == QIV_NOTIFY_RENDER_ENDED) {
            ended_ = true;
            // The result is stored together with the flag under the lock, so whoever sees `ended_`
            // also sees the final `end_`.
            end_ = value;
            changed_.notify_all();
        }
        return 0;
    }
    int Error(int64_t code, const QivRenderErrorInfo& info) override {
        std::lock_guard lock(mutex_);
        // The first file name stays: later reports, those with a negative code and those without a
        // file name do not replace it.
        if (code >= 0 && errorFile_.empty() && info.errorFile != nullptr) {
            errorFile_ = info.errorFile;
        }
        return 1; // a damaged packet is skipped
    }
    // Waits up to `ms`; true when the render has ended.
    bool WaitEnd(uint32_t ms) {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so an end notified before this call is not
        // missed, and a spurious wake-up does not count as the end.
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; });
    }
    double Fraction() {
        std::lock_guard lock(mutex_);
        return hundredths_ / 10000.0;
    }
    int End() {
        std::lock_guard lock(mutex_);
        return end_;
    }
    std::u16string ErrorFile() {
        std::lock_guard lock(mutex_);
        return errorFile_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int hundredths_ = 0;
    bool ended_ = false;
    // Starts as a failure, so only an end notification can turn the result into a success.
    int end_ = QIV_RENDER_END_FAILED;
    std::u16string errorFile_;
};

const Track* VideoTrack(const ProjectModel& project, const Movie& movie) {
    for (ObjectRef ref : movie.tracks) {
        const Track* track = project.Find<Track>(ref);
        if (track && track->type == kTrackVideo) {
            return track;
        }
    }
    return nullptr;
}

// Divides rate by scale, for example 30000 / 1001 = 29.97. When either is zero or negative it
// falls back to the NTSC rate, so callers may divide by the result.
double FramesPerSecond(const Stream& stream) {
    return stream.facts.rate > 0 && stream.facts.scale > 0
               ? static_cast<double>(stream.facts.rate) / stream.facts.scale
               : 30000.0 / 1001.0;
}

// A segment used from its first to its last picture.
bool UsesWhole(const Stream& stream, const Segment& segment) {
    const double frame = 1.0 / FramesPerSecond(stream);
    // The tolerance absorbs rounding of times held in seconds. At 25 frames per second a frame is
    // 0.04 s: with a duration of 10 s, a start of 0.01 and a length of 9.97 end at 9.98 and count
    // as whole, while a start of 0.04 does not.
    return segment.start < frame / 2 && std::fabs(segment.start + segment.length - stream.duration) < frame;
}

// A segment whose packets go into the title as they are: legal MPEG-2 pictures, in a program stream
// or alone (as the generator's own renders are), used whole.
bool CopiesWhole(const Stream& stream, const Segment& segment) {
    const int type = stream.facts.mpegStreamType;
    return stream.legal && (type == kMpeg2ProgramStream || type == kMpeg2VideoStream) &&
           UsesWhole(stream, segment);
}

} // namespace

// Describes an encoded stream. The render functions here then set `remultiplex` on the result when
// the source packets can be copied instead.
QivRenderRequest EncodeRequest(const ProjectModel& project, bool wide, const std::u16string& output) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    QivMpegRenderSettings& mpeg = request.mpeg;
    mpeg.outputPath = output;
    // Only the value 2 selects PAL with 576 lines at 25 frames per second; any other value gives
    // NTSC with 480 lines at 30000/1001.
    const bool pal = project.tv == 2;
    mpeg.video.width = 720;
    mpeg.video.height = pal ? 576 : 480;
    mpeg.video.aspectX = wide ? 16 : 4;
    mpeg.video.aspectY = wide ? 9 : 3;
    mpeg.video.rateNumerator = pal ? 25 : 30000;
    mpeg.video.rateDenominator = pal ? 1 : 1001;
    mpeg.mpegVideo.version = QIV_MPEG_VIDEO_2;
    mpeg.mpegVideo.variableBitRate = false; // a constant rate, so the size estimate holds
    mpeg.mpegVideo.bitRate = kEncodedVideoBitRate;
    mpeg.mpegVideo.maxBitRate = kEncodedVideoPeakBitRate;
    mpeg.mpegVideo.intraMatrix = QivDefaultIntraMatrix();
    mpeg.mpegVideo.nonIntraMatrix.fill(16);
    mpeg.audio.samplingRate = 48000;
    mpeg.audio.channels = 2;
    // AC-3, as the separately rendered sound tracks are, so the streams of a title set agree.
    mpeg.audio.kind = QIV_RENDER_AUDIO_AC3;
    mpeg.audio.ac3.bitRate = kEncodedAudioBitRate;
    return request;
}

namespace {

bool IsWide(const Stream& stream) {
    // Compares by cross-multiplying, which keeps to whole numbers: 16:9 gives 144 on both sides,
    // 4:3 gives 36 against 48. The zero test is needed because an unset 0:0 would otherwise
    // compare equal and pass as wide.
    return stream.facts.aspectY != 0 && stream.facts.aspectX * 9 == stream.facts.aspectY * 16;
}

// The media objects of a timeline, released when the render is over.
class MediaHolder {
public:
    // Runs on every way out of the render functions, also when a BuildFailure is thrown after some
    // of the media were opened.
    ~MediaHolder() {
        for (IQivMediaObject* media : media_) {
            media->Release();
        }
    }
    IQivMediaObject* Open(const std::u16string& path) {
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
        if (media == nullptr) {
            // The existence of the path decides the error: a file that is there but cannot be
            // opened as media is an import failure, a path that is not there is a missing file.
            throw BuildFailure{Os::PathNameTaken(path) ? AS_ERR_IMPORT_FAILED : AS_ERR_FILE_NOT_FOUND, path};
        }
        media_.push_back(media);
        return media;
    }

private:
    std::vector<IQivMediaObject*> media_;
};

// Waits in steps of kPollMs and maps the render's own fraction into the caller's range: with
// `from` 0.2 and `to` 0.6, a render at 0.5 reports 0.4. It returns normally only for a completed
// render.
void WaitForRender(QivRenderer& renderer, RenderWatch& watch, IBuildProgress& progress, double from,
                   double to) {
    bool stopped = false;
    while (!watch.WaitEnd(kPollMs)) {
        // Once a stop was asked for, nothing more is reported and Stop() is not called again. The
        // loop still runs on until the end is notified, since the renderer holds a pointer to the
        // watch on the caller's stack.
        if (!stopped && progress.Report(from + (to - from) * watch.Fraction(), nullptr)) {
            renderer.Stop();
            stopped = true;
        }
    }
    // Tested before the end code, so a stopped render counts as cancelled whatever end it reports.
    if (stopped) {
        throw BuildFailure{AS_ERR_CANCELLED, {}};
    }
    if (watch.End() != QIV_RENDER_END_COMPLETED) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, watch.ErrorFile()};
    }
}

} // namespace

// Hands the track back through `clips` because the callers add their clips to it after the
// timeline has been put together.
std::shared_ptr<QivTimeline> OneTrackTimeline(int kind, std::shared_ptr<QivTrack>& clips) {
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    clips = std::make_shared<QivTrack>();
    group->SetKind(kind);
    timeline->AddGroup(group, 0);
    group->AddTrack(clips, 0);
    return timeline;
}

void RenderTimeline(QivTimeline& timeline, const QivRenderRequest& request, const std::u16string& output,
                    IBuildProgress& progress, double from, double to) {
    std::shared_ptr<QivRenderer> renderer = timeline.GetRenderer();
    RenderWatch watch;
    // Start() is only tried when the request was accepted. If either fails there is no render to
    // wait for, so the output is deleted here and the failure thrown at once.
    if (renderer->SetRequest(request) != QIV_S_OK || renderer->Start(&watch, 0) != QIV_S_OK) {
        Os::DeleteFile(output);
        throw BuildFailure{AS_ERR_WRITE_FAILED, watch.ErrorFile()};
    }
    WaitForRender(*renderer, watch, progress, from, to);
}

void WriteWorkingXml(LXmlFileWriter& w, const std::filesystem::path& path) {
    // The text is copied out first, because Discard() drops the writer's document.
    const std::string bytes = w.Document();
    w.Discard();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors while they can still be thrown; the destructor of the
    // stream would swallow them. A file that could not be opened fails this test too.
    if (!file.flush()) {
        throw BuildFailure{AS_ERR_WRITE_FAILED, Os::Utf8ToUtf16(path.string())};
    }
}

// Answers false for a program that is not a movie, a movie without a video track or segments, an
// unknown stream handle and a first source that is a still.
bool IsWideMovie(const ProjectModel& project, const Program& program) {
    const Movie* movie = dynamic_cast<const Movie*>(&program);
    const Track* track = movie ? VideoTrack(project, *movie) : nullptr;
    const Stream* first =
        track && !track->segments.empty() ? project.Find<Stream>(track->segments[0].stream) : nullptr;
    return first != nullptr && first->type != kStreamStill && IsWide(*first);
}

void RenderMovieTitle(const ProjectModel& project, const Movie& movie, const std::u16string& output,
                      IBuildProgress& progress, double progressFrom, double progressTo) {
    const Track* track = VideoTrack(project, movie);
    if (track == nullptr || track->segments.empty()) {
        throw BuildFailure{AS_ERR_EMPTY_PROJECT, {}};
    }
    std::shared_ptr<QivTrack> clips;
    const std::shared_ptr<QivTimeline> timeline = OneTrackTimeline(QIV_GROUP_VIDEO, clips);
    MediaHolder media;
    bool copy = true;
    const Stream* first = nullptr;
    int64_t timelineFrame = 0;
    for (const Segment& segment : track->segments) {
        const Stream* stream = project.Find<Stream>(segment.stream);
        if (stream == nullptr) {
            throw BuildFailure{AS_ERR_INVALID_HANDLE, {}};
        }
        // The first source alone decides the aspect ratio of the whole title, as IsWideMovie also
        // assumes.
        first = first ? first : stream;
        // Copying is all or nothing: a single segment that is trimmed or not legal MPEG-2 makes
        // the whole title encoded.
        copy = copy && CopiesWhole(*stream, segment);
        const double fps = FramesPerSecond(*stream);
        const int64_t in = std::llround(segment.start * fps);
        // Even a segment shorter than half a frame keeps one picture, so a clip's end never lies
        // before its start.
        const int64_t frames = std::max<int64_t>(1, std::llround(segment.length * fps));
        auto clip = std::make_shared<QivClip>();
        clip->SetMediaObject(media.Open(stream->facts.path), stream->facts.path);
        clip->SetMediaIn(in);
        // Out and end positions are inclusive, hence the - 1. At 25 frames per second, a start of
        // 2 s and a length of 3 s give `in` 50, 75 frames and media 50 to 124; as first clip it
        // lies at 0 to 74, and the next one starts at 75.
        clip->SetMediaOut(in + frames - 1);
        clip->SetTimelineStart(timelineFrame);
        clip->SetTimelineEnd(timelineFrame + frames - 1);
        timelineFrame += frames;
        clips->AddClip(clip, static_cast<int>(clips->GetClips().size()));
    }
    QivRenderRequest request = EncodeRequest(project, IsWide(*first), output);
    request.mpeg.remultiplex = copy;
    LFILE_LOG(u"RenderMovieTitle - %s %s\n", copy ? u"copying into" : u"encoding", output.c_str());
    RenderTimeline(*timeline, request, output, progress, progressFrom, progressTo);
}

std::u16string WholeProgramStreamSource(const ProjectModel& project, const Movie& movie) {
    const Track* track = VideoTrack(project, movie);
    if (track == nullptr || track->segments.size() != 1) {
        return {};
    }
    const Stream* stream = project.Find<Stream>(track->segments[0].stream);
    // Narrower than CopiesWhole: a stream of MPEG-2 video alone gives an empty path here, although
    // RenderMovieTitle can copy its packets.
    return stream != nullptr && stream->legal && stream->facts.mpegStreamType == kMpeg2ProgramStream &&
                   UsesWhole(*stream, track->segments[0])
               ? stream->facts.path
               : std::u16string();
}

void RenderMenuBackground(const ProjectModel& project, const Stream& background, double offset, double length,
                          const std::u16string& output, IBuildProgress& progress, double progressFrom,
                          double progressTo) {
    // A still has no frames to trim, so it goes to the still renderer as a single span shown for
    // `length`.
    if (background.type == kStreamStill) {
        RenderStills(project, {StillSpan{background.facts.path, 0.0, 0.0}}, AS_Color{}, false, length, output,
                     progress, progressFrom, progressTo);
        return;
    }
    std::shared_ptr<QivTrack> clips;
    const std::shared_ptr<QivTimeline> timeline = OneTrackTimeline(QIV_GROUP_VIDEO, clips);
    MediaHolder media;
    const double fps = FramesPerSecond(background);
    const int64_t frames = std::max<int64_t>(1, std::llround(length * fps));
    const int64_t in = std::llround(std::max(0.0, offset) * fps);
    // What the source has left from `in`, at least one frame. A 10 s source at 25 frames per
    // second with offset 8 and length 5 gives `in` 200 and 50 available of the 125 wanted: the
    // media runs from 200 to 249, the timeline from 0 to 124.
    const int64_t available = std::max<int64_t>(1, std::llround(background.duration * fps) - in);
    auto clip = std::make_shared<QivClip>();
    clip->SetMediaObject(media.Open(background.facts.path), background.facts.path);
    // A menu sounds only its own audio track: the background's sound is left out.
    clip->SetSoundEnabled(false);
    clip->SetMediaIn(in);
    clip->SetMediaOut(in + std::min(frames, available) - 1);
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(frames - 1);
    clips->AddClip(clip, 0);
    QivRenderRequest request = EncodeRequest(project, IsWide(background), output);
    // A legal MPEG-2 background shown whole, as the menu transitions render them, keeps its pictures.
    Segment shown;
    shown.start = std::max(0.0, offset);
    shown.length = length;
    // Uses the same test as a movie segment, so copying needs an offset of nearly zero and a
    // length within one frame of the background's duration.
    request.mpeg.remultiplex = CopiesWhole(background, shown);
    LFILE_LOG(u"RenderMenuBackground - %s %s\n", request.mpeg.remultiplex ? u"copying into" : u"encoding",
              output.c_str());
    RenderTimeline(*timeline, request, output, progress, progressFrom, progressTo);
}

} // namespace Velmora::AsEngine
