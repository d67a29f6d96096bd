// AsMediateMovieStruct: engine movies of one title, with joined appends, chapters, audio and date
// subtitles.
#include "AsMediateMovieStruct.h"

#include "AsProgramRegistry.h"
#include "DateSubtitleStyle.h"
#include "AssetItemConversionList.h"
#include "EngineStreams.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsProject.h"
#include "AsBridge/LAsSubtitleUnit.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemList.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTimeSpan.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LDvdSubTitlesSetting.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/DateFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velmora {
namespace {

// Exception name shared by newMovie and both generation methods, so a failure in the burning path
// and one in the preview path report the same text.
constexpr const char* kGenerateAsMovie = "AsMediateMovieStruct::GenerateAsMovie";

// Sound in this codec (linear PCM inside an MPEG stream) cannot be carried across a join.
constexpr int32_t kPcmInMpegCodec = LAudioFormat::AC_RAW_PCM;

// Milliseconds to the engine's seconds, for example 1500 to 1.5. The plan works in whole
// milliseconds or frames and converts at the engine calls.
double Seconds(long long milliseconds) {
    return static_cast<double>(milliseconds) * 0.001;
}

// The query's error is dropped: a query that fails without writing its result reads as a movie of
// 0.0 seconds.
double MovieDuration(LAsMovie& movie) {
    double seconds = 0.0;
    (void)movie.GetDuration(seconds);
    return seconds;
}

// AC_UNKNOWN stands for no audio item, no source info and no format alike, so the join test can
// compare the result without null checks of its own.
int32_t AudioCodecOf(AsMediateStreamStruct& stream) {
    const std::shared_ptr<ILAssetItem>& audio = stream.GetAudioItem();
    if (!audio) {
        return LAudioFormat::AC_UNKNOWN;
    }
    std::shared_ptr<ILAssetItemInfo> source = audio->GetSourceInfo();
    return source && source->GetFormat() != nullptr ? source->GetFormat()->codec : LAudioFormat::AC_UNKNOWN;
}

// The track of `type` at `index`, made when the movie has none there.
LAsTrack* TrackOf(LAsMovie& movie, LAsTrack::Type type, unsigned long index) {
    // The caller owns the returned wrapper. CreateTrack is given no index, so this relies on
    // callers asking for tracks in rising order from 0, as addAudio and appendSourceSound do. Null
    // means the track could neither be found nor made.
    LAsTrack* track = nullptr;
    if (!movie.GetTrack(type, index, track).IsError() && track != nullptr) {
        return track;
    }
    // The lookup may have written a pointer even though it reported an error, so the wrapper is
    // released before the variable is reused for the new track.
    delete track;
    track = nullptr;
    if (movie.CreateTrack(type, track).IsError()) {
        delete track;
        return nullptr;
    }
    return track;
}

// Appends `stream` from `inTrim` to the audio track, cut to the gap between the track's end and the
// movie's end when it is longer.
bool AppendIntoGap(LAsMovie& movie, LAsTrack& track, LAsStream& stream, double inTrim) {
    // Fills the track up to the movie's end, never past it by intent. With a movie of 10 s, a
    // track of 4 s, a stream of 12 s and an in trim of 2 s, the gap is 6 s but 10 s of stream
    // remain, so the end lies at 8 s and the out trim is about 4 s. The video must already be
    // appended, since it is what opens the gap.
    double trackSeconds = 0.0;
    double streamSeconds = 0.0;
    (void)track.GetDuration(trackSeconds);
    (void)stream.GetDuration(streamSeconds);
    const double movieSeconds = MovieDuration(movie);
    const long long inMs = std::llround(inTrim * 1000.0);
    const LVideoTime in(inMs);
    // Both lengths are turned into whole frame indexes before they are compared, so the decision
    // to cut rests on frames and not on floating-point seconds.
    const long long streamFrames =
        LVideoTime(std::llround(streamSeconds * 1000.0)).GetFrameIndex() - in.GetFrameIndex();
    const long long gapFrames = LVideoTime(std::llround((movieSeconds - trackSeconds) * 1000.0)).GetFrameIndex();
    LAsError error;
    if (streamFrames <= gapFrames) {
        error = track.AppendStream(stream, inTrim, 0.0);
    } else {
        LVideoTime end;
        // A track that already reaches the movie's end gives a gap of zero or less. Clamping it
        // keeps the end from falling before the in point.
        end.SetFrameIndex(in.GetFrameIndex() + (gapFrames > 0 ? gapFrames : 0));
        // The engine takes the out trim as the amount left off the stream's end, so the end
        // position is subtracted from the stream's full length.
        double outTrim = streamSeconds - Seconds(end.GetMilliSec());
        error = track.AppendStream(stream, inTrim, outTrim > 0.0 ? outTrim : 0.0);
    }
    if (error.IsError()) {
        return false;
    }
    (void)track.GetDuration(trackSeconds);
    // Read again because the append itself can change the movie's duration. A remaining difference
    // between track and movie is logged and still counts as success.
    const double newMovieSeconds = MovieDuration(movie);
    LFILE_LOG(u"  audio track duration %f, movie duration %f\n", trackSeconds, newMovieSeconds);
    if (trackSeconds < newMovieSeconds) {
        LFILE_LOG(u" -S- Need Seamy Break - %f \n", newMovieSeconds - trackSeconds);
    } else if (trackSeconds > newMovieSeconds) {
        LFILE_LOG(u" -L- Need Seamy Break - %f \n", trackSeconds - newMovieSeconds);
    }
    return true;
}

// The audio streams of an import session, in the file's order.
std::vector<std::unique_ptr<LAsStream>> AudioStreamsOf(LAsSession& session) {
    // A failed count gives an empty list, and a stream that cannot be fetched or typed is left
    // out, so callers see fewer streams rather than an error.
    std::vector<std::unique_ptr<LAsStream>> streams;
    unsigned long count = 0;
    if (session.GetStreamCount(count).IsError()) {
        return streams;
    }
    for (unsigned long index = 0; index < count; ++index) {
        LAsStream* raw = nullptr;
        const bool failed = session.GetStream(index, raw).IsError();
        // Wrapped before the result is looked at, so the stream is released on every path that
        // does not move it into the list.
        std::unique_ptr<LAsStream> stream(raw);
        LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
        if (!failed && stream && !stream->GetType(type).IsError() && type == LAsStream::STREAM_AUDIO) {
            streams.push_back(std::move(stream));
        }
    }
    return streams;
}

// The most sound streams a title carries.
constexpr size_t kMaxSoundStreams = 8;

// The movie's last chapter when it lies at `time`; null (logged when there is none) otherwise.
LAsChapter* LastChapterAt(LAsMovie& movie, double time) {
    // The caller owns the returned chapter. Times are compared with a tolerance of a millisecond
    // because the engine's value need not equal the requested one bit for bit: 14.0004 matches
    // 14.0, 14.002 does not.
    unsigned long count = 0;
    if (movie.GetChapterCount(count).IsError() || count == 0) {
        LFILE_LOG(u"error - Add Chapter \n");
        return nullptr;
    }
    LAsChapter* chapter = nullptr;
    double at = -1.0;
    if (movie.GetChapter(count - 1, chapter).IsError() || chapter == nullptr || chapter->GetTime(at).IsError() ||
        std::fabs(at - time) > 0.001) {
        delete chapter;
        return nullptr;
    }
    return chapter;
}

void FillAudioList(std::vector<std::unique_ptr<AsMediateMovieAudioStream>>& list, const ILAssetItemList* items) {
    if (items == nullptr) {
        return;
    }
    // Every item gets an entry, a null one too, so that an entry's position stays the number of
    // the movie it belongs to; addAudio looks the lists up by that number.
    for (const std::shared_ptr<ILAssetItem>& item : items->items) {
        list.push_back(std::make_unique<AsMediateMovieAudioStream>(item));
    }
}

} // namespace

AsMediateMovieAudioStream::AsMediateMovieAudioStream(std::shared_ptr<ILAssetItem> item) : m_item(std::move(item)) {}

AsMediateMovieAudioStream::~AsMediateMovieAudioStream() {
    // The import session is held as a raw pointer owned by this object.
    delete m_session;
}

// Keeps the import session between calls, so a preview that takes its sound piece by piece from
// one file imports that file once. A new path replaces the session. `stream` is null after the
// early failures, and the caller owns it on success.
bool AsMediateMovieAudioStream::GenerateAsAudioStream(LAsProject& project, LAsStream*& stream) {
    stream = nullptr;
    if (!m_item) {
        return false;
    }
    const LString path = m_item->GetPathName();
    if (path.IsEmpty()) {
        return false;
    }
    if (m_session == nullptr || path != m_sessionPath) {
        // The old session and its path go before the new import. If that import fails, the object
        // holds no session and an empty path, and the next call tries again instead of using the
        // wrong file.
        delete m_session;
        m_session = nullptr;
        m_sessionPath = LString();
        LAsSession* session = nullptr;
        if (project.ImportMedia(path, session).IsError() || session == nullptr) {
            delete session;
            LFILE_LOG(u"Failed to import %s!\n", path);
            return false;
        }
        m_session = session;
        m_sessionPath = path;
    }
    return FirstAudioStream(*m_session, path, stream);
}

// Flattens the cuts into one list of streams, one per media unit, and marks where movies and
// chapters begin. If cut A has two units and cut B, which A can combine with, has one, the marks
// are: A's first starts a program, A's second has no mark, B's first starts a cut. The generation
// methods then work from these marks alone to split the title.
AsMediateMovieStruct::AsMediateMovieStruct(ILStructCutList& cutList, AsProgramRegistry& registry,
                                           AssetItemConversionList* visualList, const ILAssetItemList* mainAudio,
                                           const ILAssetItemList* secondAudio, const ILAssetItemList* thirdAudio,
                                           AssetItemConversionList* audioList)
    : m_registry(registry), m_visualList(visualList), m_audioList(audioList), m_cutList(cutList) {
    const unsigned cutCount = cutList.GetCutCount();
    for (unsigned i = 0; i < cutCount; ++i) {
        ILStructCut* cut = cutList.GetStructCut(i);
        // The test for index 0 comes first; without it `i - 1` would wrap around on the unsigned
        // index.
        const bool startsProgram = i == 0 || !cutList.GetStructCut(i - 1)->CanCombine(cut);
        const unsigned unitCount = cut->GetMediaUnitCount();
        for (unsigned u = 0; u < unitCount; ++u) {
            ILStructMediaUnit* unit = cut->GetMediaUnit(u);
            auto stream = std::make_unique<AsMediateStreamStruct>(*unit, visualList);
            // Just one of the two marks is set, and just on a cut's first unit: a new program
            // becomes a movie of its own, a combinable cut becomes a chapter inside the current
            // one.
            if (u == 0) {
                (startsProgram ? stream->m_startsProgram : stream->m_startsCut) = true;
            }
            const LDateTime& recorded = unit->GetRecordingDateTime();
            // An invalid date leaves the flag unset, and the burning append then writes no date
            // subtitles for this stream.
            if (recorded.IsValid()) {
                stream->m_hasRecordingDate = true;
                stream->m_recordingDateTime = recorded;
            }
            // The cut is the node under which the movie or chapter that begins here is later
            // registered.
            stream->m_cut = cut;
            m_streams.push_back(std::move(stream));
        }
    }
    FillAudioList(m_mainAudio, mainAudio);
    FillAudioList(m_secondAudio, secondAudio);
    FillAudioList(m_thirdAudio, thirdAudio);
}

AsMediateMovieStruct::~AsMediateMovieStruct() = default;

bool AsMediateMovieStruct::isEmptyElement(const std::vector<std::unique_ptr<AsMediateMovieAudioStream>>& list,
                                          size_t index) {
    // A list that is too short and an entry that is empty mean the same to callers: no such sound
    // for this movie.
    return index >= list.size() || list[index]->IsEmpty();
}

bool AsMediateMovieStruct::startsMovieAt(size_t index) const {
    // The position after the last stream counts as a start, so the last movie is closed by the
    // same test as the others and the join loop stops before reading past the list.
    return index >= m_streams.size() || m_streams[index]->m_startsProgram;
}

// Makes a movie with its audio tracks and links the one before it to it. `previous` is updated, so
// successive calls chain the movies in playing order, beginning with the program the caller passed
// in, if any.
LAsMovie* AsMediateMovieStruct::newMovie(LAsProject& project, LAsProgram*& previous, AsMediateStreamStruct& first,
                                         ProgramList& programs) {
    LAsMovie* movie = nullptr;
    if (project.CreateMovie(movie).IsError() || movie == nullptr) {
        delete movie;
        throw IllegalStateException(kGenerateAsMovie);
    }
    // Listed before anything else is done with it, so the guard in the generation method deletes
    // the wrapper if a later step throws.
    programs.emplace_back(movie, first.m_cut);
    // Entry 0 of the third list decides for all movies of the title, which keeps their number of
    // tracks alike even when a later movie has no third sound.
    const int audioTracks = isEmptyElement(m_thirdAudio, 0) ? 1 : 3;
    for (int i = 0; i < audioTracks; ++i) {
        LAsTrack* track = nullptr;
        const bool failed = movie->CreateTrack(LAsTrack::TRACK_AUDIO, track).IsError();
        // Just the wrapper is released; the track stays in the movie, where TrackOf finds it again
        // by index.
        delete track;
        if (failed) {
            // Not fatal here: TrackOf makes a lacking track when sound is first put on it.
            break;
        }
    }
    if (previous != nullptr) {
        (void)previous->SetPostLink(*movie);
    }
    previous = movie;
    return movie;
}

// Finds how far the append that starts at `first` can reach and collects the chapters inside it.
// Take a head of 4 s appended at 10 s, then a joinable stream of 3 s that starts a cut, then one
// of 5 s that does not: `last` becomes first + 2, the span grows to 12 s, and a chapter is noted
// at 14 s. The caller makes one append of the head's video with this span.
LVideoTimeSpan AsMediateMovieStruct::combineVideoStreamIfPossible(double chapterPoint, size_t first, size_t& last,
                                                                  ChapterPoints& points, bool& seamlessChapter) {
    AsMediateStreamStruct& head = *m_streams[first];
    const LVideoTimeSpan* headSpan = head.GetVideoSpan();
    if (headSpan == nullptr) {
        throw IllegalStateException("AsMediateMovieStruct::combineVideoStreamIfPossible");
    }
    seamlessChapter = false;
    // At time 0 no chapter is needed, since the movie itself is already listed for its first cut.
    if (head.m_startsCut && chapterPoint != 0.0) {
        points[chapterPoint] = &head;
        seamlessChapter = true;
    }
    LVideoTimeSpan result = *headSpan;
    last = first;
    // A stream that opens a new movie is never joined into this one.
    while (!startsMovieAt(last + 1) && m_streams[last]->CanJoinNext(*m_streams[last + 1]) &&
           AudioCodecOf(*m_streams[last]) != kPcmInMpegCodec) {
        AsMediateStreamStruct& next = *m_streams[last + 1];
        const LVideoTimeSpan* nextSpan = next.GetVideoSpan();
        if (nextSpan == nullptr) {
            throw IllegalStateException("AsMediateMovieStruct::combineVideoStreamIfPossible");
        }
        if (next.m_startsCut) {
            // The offset is read before the span is extended, so the chapter lands where the next
            // stream begins and not where it ends.
            points[chapterPoint + Seconds(result.GetDuration().GetMilliSec())] = &next;
        }
        // The span grows at its end while the in point stays the head's. That fits because
        // CanJoinNext has accepted the next stream as a continuation.
        result.SetTotalFrameCount(result.GetTotalFrameCount() + nextSpan->GetTotalFrameCount());
        ++last;
    }
    return result;
}

// The common front half of both appends: it makes the video stream, fetches the movie's video
// track and works out the joined span. Nothing is added to the movie yet. `start` owns the stream
// and the track from the moment they are stored, so a later failure releases them.
bool AsMediateMovieStruct::beginAppend(LAsProject& project, LAsMovie& movie, size_t first, size_t& last,
                                       bool checkLegality, AppendStart& start) {
    LAsStream* rawVideo = nullptr;
    if (!m_streams[first]->GenerateAsVideoStream(project, rawVideo, checkLegality) || rawVideo == nullptr) {
        return false;
    }
    start.video.reset(rawVideo);
    LAsTrack* rawTrack = nullptr;
    // newMovie adds audio tracks only, so the video track has to come with the movie; when it
    // cannot be fetched the append fails.
    if (movie.GetTrack(LAsTrack::TRACK_VIDEO, 0, rawTrack).IsError() || rawTrack == nullptr) {
        delete rawTrack;
        return false;
    }
    start.track.reset(rawTrack);
    // Must be read before the append: it is the time at which the new video will begin, and the
    // chapter times are counted from it.
    start.chapterPoint = MovieDuration(movie);
    (void)start.video->GetDuration(start.streamSeconds);
    start.span = combineVideoStreamIfPossible(start.chapterPoint, first, last, start.points, start.seamlessChapter);
    return true;
}

// Appends one joined run of streams, then its chapters and date subtitles. `last` returns the
// final stream of the run, so the caller goes on after it.
bool AsMediateMovieStruct::appendVideoStreamForBurning(LAsProject& project, LAsMovie& movie, size_t first,
                                                       size_t& last, ProgramList& programs) {
    AppendStart start;
    if (!beginAppend(project, movie, first, last, true, start)) {
        return false;
    }
    const double inTrim = Seconds(start.span.GetInMilliSec());
    // The span's out point is a position in the stream, but the engine wants what is left off the
    // end. A stream of 60 s with in 5 s and out 50 s gives an in trim of 5 and an out trim of 10.
    double outTrim = start.streamSeconds - Seconds(start.span.GetOutMilliSec());
    // Written as a negated comparison so that a NaN also becomes 0.0.
    if (!(outTrim > 0.0)) {
        outTrim = 0.0;
    }
    LFILE_LOG(u"AsMediateMovieStruct::appendVideoStreamForBurning:\n");
    LFILE_LOG(u"  file: %s\n", m_streams[first]->GetItemPath(m_streams[first]->GetVideoItem()));
    LFILE_LOG(u"  in trim: %f, out trim: %f, stream duration: %f, movie duration: %f\n", inTrim, outTrim, start.streamSeconds,
              start.chapterPoint);
    if (start.track->AppendStream(*start.video, inTrim, outTrim).IsError()) {
        return false;
    }
    // Added after the append, because the times lie inside the video just added. A chapter the
    // engine refuses is dropped here, and its cut then gets no program of its own; the preview
    // append throws instead.
    for (const auto& [time, stream] : start.points) {
        LAsChapter* chapter = nullptr;
        if (!movie.AddChapter(time, chapter).IsError() && chapter != nullptr) {
            programs.emplace_back(chapter, stream->m_cut);
        } else {
            delete chapter;
        }
    }
    if (LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle()) {
        const RECT rect = SubtitleRect();
        unsigned long subtitleTracks = 0;
        const bool hasSubtitles =
            !movie.GetTrackCount(LAsTrack::TRACK_SUBTITLE, subtitleTracks).IsError() && subtitleTracks > 0;
        long long startMs = hasSubtitles ? std::llround(start.chapterPoint * 1000.0) : 0;
        for (size_t i = first; i <= last; ++i) {
            AsMediateStreamStruct& stream = *m_streams[i];
            const LVideoTimeSpan* streamSpan = stream.GetVideoSpan();
            // A stream without a span counts as length 0, which AddDateSubtitles turns away as too
            // short.
            const long long lengthMs = streamSpan != nullptr ? streamSpan->GetDuration().GetMilliSec() : 0;
            if (stream.m_hasRecordingDate) {
                AddDateSubtitles(movie, stream.m_recordingDateTime, rect, startMs, lengthMs, stream.IsWidePicture());
            }
            // Advances for undated streams too; otherwise the subtitles of the streams after them
            // would show too early.
            startMs += lengthMs;
        }
    }
    return true;
}

// Like the burning append, but with the trim rounded to the engine's segments, no date subtitles,
// and a seamless break at a cut that begins this run. A chapter that cannot be made is an error of
// its own kind here.
bool AsMediateMovieStruct::appendVideoStreamForPreview(LAsProject& project, LAsMovie& movie, size_t first,
                                                       size_t& last, bool& seamlessBreak, ProgramList& programs) {
    AppendStart start;
    if (!beginAppend(project, movie, first, last, false, start)) {
        return false;
    }
    const double inTrim = Seconds(start.span.GetInMilliSec());
    double tail = start.streamSeconds - Seconds(start.span.GetOutMilliSec());
    if (tail < 0.0) {
        tail = 0.0;
    }
    // Whole hundredths of a second, and a tail under half a second is not worth a trim.
    const double available = start.streamSeconds - inTrim;
    // With a stream of 10.237 s and in 1 s, an out point of 9.9 s leaves a tail of 0.337 s, which
    // is ignored: the length is 9.23 s and the out trim 0.007 s. An out point of 9 s leaves 1.237
    // s, which is cut: the length is 8 s.
    const double wanted = tail >= 0.5 ? available - tail : available;
    // The small addend keeps a length such as 8.0, stored a hair below its value, from being
    // floored to 7.99.
    const double length = std::floor(wanted * 100.0 + 1e-9) / 100.0;
    double outTrim = available - length;
    if (outTrim < 0.0) {
        outTrim = 0.0;
    }
    LFILE_LOG(u"AsMediateMovieStruct::appendVideoStreamForPreview:\n");
    LFILE_LOG(u"  file: %s\n", m_streams[first]->GetItemPath(m_streams[first]->GetVideoItem()));
    LFILE_LOG(u"  in trim: %f, out trim: %f, stream duration: %f, movie duration: %f\n", inTrim, outTrim, start.streamSeconds,
              start.chapterPoint);
    if (seamlessBreak) {
        LFILE_LOG(u"- Add Seamy Break - \n");
    }
    if (start.seamlessChapter) {
        LFILE_LOG(u"- Add Seamy Break Chapter - \n");
    }
    if (start.track->AppendStreamForMultiSegment(*start.video, inTrim, outTrim, movie, seamlessBreak, true, start.seamlessChapter)
            .IsError()) {
        return false;
    }
    for (const auto& [time, stream] : start.points) {
        LAsChapter* chapter = nullptr;
        bool had = false;
        // Comparing doubles for equality works here because the key was stored from this same
        // chapterPoint value.
        if (time == start.chapterPoint && start.seamlessChapter) {
            // An engine that marks the seamless break as a chapter made it already: the movie's last.
            chapter = LastChapterAt(movie, time);
            had = chapter != nullptr;
        }
        if (!had) {
            had = !movie.AddChapter(time, chapter).IsError() && chapter != nullptr;
        }
        if (!had) {
            // The chapter is not in the list yet, so the guard would not release it.
            delete chapter;
            LFILE_LOG(u"appendVideoStreamForPreview : add chapter failed. (chapter point: %f\n", time);
            throw AuthorScriptErrorCouldRetryReEncodingException("AsMediateMovieStruct::appendVideoStreamForPreview");
        }
        programs.emplace_back(chapter, stream->m_cut);
    }
    return true;
}

// `startMs` is a position in the sound file, not in the movie: it becomes the in trim, and the
// sound always goes to the track's end. A caller that appends piece by piece therefore passes the
// time its earlier pieces took.
bool AsMediateMovieStruct::addAudioStream(LAsProject& project, LAsMovie& movie, AsMediateMovieAudioStream& audio,
                                          unsigned long trackIndex, long long startMs) {
    std::unique_ptr<LAsTrack> track(TrackOf(movie, LAsTrack::TRACK_AUDIO, trackIndex));
    if (!track) {
        return false;
    }
    LAsStream* rawStream = nullptr;
    if (!audio.GenerateAsAudioStream(project, rawStream) || rawStream == nullptr) {
        return false;
    }
    std::unique_ptr<LAsStream> stream(rawStream);
    return AppendIntoGap(movie, *track, *stream, Seconds(startMs));
}

// Used in the preview when the movie has no rendered main sound: the piece's own sound is appended
// from its audio span's in point, or from the stream's start when there is no span.
bool AsMediateMovieStruct::addAudioStreamFromOriginalData(LAsProject& project, LAsMovie& movie,
                                                          AsMediateStreamStruct& first) {
    LFILE_LOG(u"----- AsMediateMovieStruct::addAudioStreamFromOriginalData: \n");
    std::unique_ptr<LAsTrack> track(TrackOf(movie, LAsTrack::TRACK_AUDIO, 0));
    if (!track) {
        return false;
    }
    LAsStream* rawStream = nullptr;
    if (!first.GenerateAsAudioStreamFromListsOrVideo(project, rawStream, m_audioList, m_visualList) ||
        rawStream == nullptr) {
        return false;
    }
    std::unique_ptr<LAsStream> stream(rawStream);
    const LVideoTimeSpan* audioSpan = first.GetAudioSpan(m_audioList, m_visualList);
    const double inTrim = audioSpan != nullptr ? Seconds(audioSpan->GetInMilliSec()) : 0.0;
    // Taken before the append so that a movie made longer by its sound can be noticed; this is
    // logged and not treated as a failure.
    const double before = MovieDuration(movie);
    if (!AppendIntoGap(movie, *track, *stream, inTrim)) {
        return false;
    }
    if (MovieDuration(movie) != before) {
        LFILE_LOG(u" --- CHANGE MOVIE DURATION --- \n");
    }
    return true;
}

// One import per path, kept as long as this object. The returned pointer stays owned by the list,
// and callers must not delete it. A failed import is not remembered, so the next call tries the
// file again.
LAsSession* AsMediateMovieStruct::sourceSession(LAsProject& project, const LString& path) {
    for (auto& [imported, session] : m_sourceSessions) {
        if (imported == path) {
            return session.get();
        }
    }
    LAsSession* raw = nullptr;
    const bool failed = project.ImportMedia(path, raw).IsError();
    std::unique_ptr<LAsSession> session(raw);
    if (failed || !session) {
        LFILE_LOG(u"Failed to import %s!\n", path);
        return nullptr;
    }
    m_sourceSessions.emplace_back(path, std::move(session));
    return m_sourceSessions.back().second.get();
}

// A title whose every piece sounds its own source file (no music or narration put in its place) and
// that is not bilingual carries its sources' sound streams as they are - each with its language, in
// the file's order, at most eight - when its files have more than one or name a language; the
// rendered sound would keep only the main one. 0 otherwise (and when the files differ in how many
// they have).
size_t AsMediateMovieStruct::sourceSoundCount(LAsProject& project) {
    bool multichannel = false;
    bool bilingual = false;
    m_cutList.GetAudioTraits(multichannel, bilingual);
    if (bilingual || m_streams.empty()) {
        return 0;
    }
    size_t count = 0;
    bool named = false;
    for (size_t i = 0; i < m_streams.size(); ++i) {
        const std::shared_ptr<ILAssetItem> video = m_streams[i]->GetVideoItem();
        const std::shared_ptr<ILAssetItem>& audio = m_streams[i]->GetAudioItem();
        // Different paths mean other sound was put in place of the source's, and the title then
        // has to use the rendered sound.
        if (!video || !audio || video->GetPathName() != audio->GetPathName()) {
            return 0;
        }
        LAsSession* session = sourceSession(project, audio->GetPathName());
        if (session == nullptr) {
            return 0;
        }
        const std::vector<std::unique_ptr<LAsStream>> streams = AudioStreamsOf(*session);
        // The first file sets the number, and each later one must match it, since every append
        // fills the same tracks of the movie.
        if (i != 0 && streams.size() != count) {
            return 0;
        }
        count = streams.size();
        for (const std::unique_ptr<LAsStream>& stream : streams) {
            unsigned short code = 0xFFFF;
            // 0xFFFF is the value taken as no language, both as the preset and when the engine
            // returns it.
            named = named || (!stream->GetLanguageCode(code).IsError() && code != 0xFFFF);
        }
    }
    // One stream without a language gives 0, one with a language 1, two streams 2, and ten are cut
    // to 8.
    if (count < 2 && !named) {
        return 0;
    }
    if (count > kMaxSoundStreams) {
        LFILE_LOG(u"AsMediateMovieStruct - %s has %d sound streams: the first eight are kept\n",
                  m_streams[0]->GetAudioItem()->GetPathName(), static_cast<int>(count));
        count = kMaxSoundStreams;
    }
    return count;
}

// The sound streams of the source of the append that starts at `first`, one on each of the movie's
// first `count` audio tracks, from the piece's start and cut to the movie's end.
bool AsMediateMovieStruct::appendSourceSound(LAsProject& project, LAsMovie& movie, size_t first, size_t count) {
    // Relies on sourceSoundCount having returned more than 0: that has checked that every stream
    // has an audio item, which is used here without a null test. The video must be appended first,
    // because the sound is cut to the gap it leaves.
    const std::shared_ptr<ILAssetItem>& audio = m_streams[first]->GetAudioItem();
    LAsSession* session = sourceSession(project, audio->GetPathName());
    if (session == nullptr) {
        return false;
    }
    const std::vector<std::unique_ptr<LAsStream>> streams = AudioStreamsOf(*session);
    const double inTrim = Seconds(audio->GetSpan().GetInMilliSec());
    // Stream k goes to track k in each append, so a language stays on its own track through the
    // whole movie.
    for (size_t k = 0; k < count && k < streams.size(); ++k) {
        std::unique_ptr<LAsTrack> track(TrackOf(movie, LAsTrack::TRACK_AUDIO, static_cast<unsigned long>(k)));
        if (!track) {
            return false;
        }
        unsigned short code = 0xFFFF;
        if (!streams[k]->GetLanguageCode(code).IsError()) {
            (void)track->SetLanguageCode(code);
        }
        if (!AppendIntoGap(movie, *track, *streams[k], inTrim)) {
            return false;
        }
    }
    return true;
}

// Puts the second sound first, then the third, then the main one, each on the next free track.
// With a second but no third sound, the second is on track 0 and the main on track 1; with the
// main alone, it is on track 0. A movie without a main sound is a failure.
bool AsMediateMovieStruct::addAudio(LAsProject& project, LAsMovie& movie, size_t movieNumber, long long startMs) {
    unsigned long trackIndex = 0;
    if (!isEmptyElement(m_secondAudio, movieNumber)) {
        if (!addAudioStream(project, movie, *m_secondAudio[movieNumber], trackIndex++, startMs)) {
            return false;
        }
    }
    if (!isEmptyElement(m_thirdAudio, movieNumber)) {
        if (!addAudioStream(project, movie, *m_thirdAudio[movieNumber], trackIndex++, startMs)) {
            return false;
        }
    }
    if (isEmptyElement(m_mainAudio, movieNumber)) {
        return false;
    }
    return addAudioStream(project, movie, *m_mainAudio[movieNumber], trackIndex, startMs);
}

// Hands the wrappers to the registry: the whole cut list is registered with the first movie, then
// each movie or chapter with its cut.
void AsMediateMovieStruct::registerPrograms(ProgramList& programs) {
    if (programs.empty()) {
        return;
    }
    m_registry.Register(&m_cutList, programs.front().first);
    for (size_t i = 0; i < programs.size(); ++i) {
        auto& [program, node] = programs[i];
        if (node != nullptr) {
            m_registry.Register(node, program);
        } else if (i != 0) {
            // A program without a node reaches no registry entry, so it is deleted here. The first
            // one is spared because the cut list is registered with it.
            delete program;
        }
    }
    // Emptied so that the guard, which runs when the generation method returns, does not delete
    // what the registry now holds.
    programs.clear();
}

namespace {

// Deletes the wrappers of a generation that did not reach the registry.
struct ProgramListGuard {
    std::vector<std::pair<LAsProgram*, ILStructBase*>>& programs;
    // Runs on a throw and on an early return alike. The guard is declared after the list it refers
    // to, so it is destroyed while the list still exists.
    ~ProgramListGuard() {
        for (auto& entry : programs) {
            delete entry.first;
        }
    }
};

} // namespace

// Builds the title's movies and returns the last one, or null when there are no streams. Source
// sound is added with every append, as each piece has its own file; rendered sound is added once,
// when the movie's video is complete, because one file covers the whole movie.
LAsMovie* AsMediateMovieStruct::GenerateAsMovieForBurning(LAsProject& project, LAsProgram* previous) {
    ProgramList programs;
    ProgramListGuard guard{programs};
    LAsMovie* current = nullptr;
    size_t finishedMovies = 0;
    const size_t sourceSounds = sourceSoundCount(project);
    for (size_t i = 0; i < m_streams.size();) {
        // The null test also opens a movie when the first stream carries no start mark.
        if (m_streams[i]->m_startsProgram || current == nullptr) {
            current = newMovie(project, previous, *m_streams[i], programs);
        }
        size_t last = i;
        if (!appendVideoStreamForBurning(project, *current, i, last, programs) ||
            (sourceSounds > 0 && !appendSourceSound(project, *current, i, sourceSounds))) {
            throw IllegalStateException(kGenerateAsMovie);
        }
        if (startsMovieAt(last + 1)) {
            if (sourceSounds == 0 && !addAudio(project, *current, finishedMovies, 0)) {
                throw IllegalStateException(kGenerateAsMovie);
            }
            // Counts completed movies, which is the index of the next movie's entry in the sound
            // lists.
            ++finishedMovies;
        }
        // Skips the streams that were joined into this append.
        i = last + 1;
    }
    registerPrograms(programs);
    return current;
}

// Unlike the burning path, this adds sound after every append, so that sound and video grow
// together. Returns the last movie, or null when there are no streams or the movie has no video
// track; in the latter case the guard deletes what was made so far.
LAsMovie* AsMediateMovieStruct::GenerateAsMovieForPreview(LAsProject& project, LAsProgram* previous) {
    if (m_streams.empty()) {
        return nullptr;
    }
    ProgramList programs;
    ProgramListGuard guard{programs};
    LAsMovie* current = nullptr;
    bool seamlessBreak = false;
    size_t movieNumber = 0;
    size_t movieStart = 0;
    for (size_t i = 0; i < m_streams.size();) {
        if (m_streams[i]->m_startsProgram || current == nullptr) {
            current = newMovie(project, previous, *m_streams[i], programs);
            seamlessBreak = false;
            movieStart = i;
        }
        size_t last = i;
        if (!appendVideoStreamForPreview(project, *current, i, last, seamlessBreak, programs)) {
            throw IllegalStateException(kGenerateAsMovie);
        }
        LAsTrack* videoTrack = nullptr;
        const bool hasVideoTrack = !current->GetTrack(LAsTrack::TRACK_VIDEO, 0, videoTrack).IsError();
        delete videoTrack;
        if (!hasVideoTrack) {
            return nullptr;
        }
        const bool endsMovie = startsMovieAt(last + 1);
        if (isEmptyElement(m_mainAudio, movieNumber)) {
            if (!addAudioStreamFromOriginalData(project, *current, *m_streams[i])) {
                throw IllegalStateException(kGenerateAsMovie);
            }
        } else {
            // The time taken by this movie's earlier streams is where its sound file must
            // continue. After streams of 4 s and 3 s it is 7000, so the next sound begins 7 s into
            // the file.
            long long startMs = 0;
            for (size_t j = movieStart; j < i; ++j) {
                startMs += m_streams[j]->GetDuration().GetMilliSec();
            }
            if (!addAudio(project, *current, movieNumber, startMs)) {
                throw IllegalStateException(kGenerateAsMovie);
            }
            if (endsMovie) {
                ++movieNumber;
            }
        }
        if (endsMovie) {
            unsigned long chapters = 0;
            const double seconds = MovieDuration(*current);
            // One more chapter on top of at most 98 keeps the movie within 99. The two-second
            // minimum puts the chapter at least a second after the start; a movie of 60 s gets it
            // at 59 s.
            if (!current->GetChapterCount(chapters).IsError() && chapters <= 98 && seconds >= 2.0) {
                LAsChapter* end = nullptr;
                (void)current->AddChapter(seconds - 1.0, end);
                // This chapter belongs to no cut, so it is not listed for the registry and its
                // wrapper is released at once.
                delete end;
            }
        }
        i = last + 1;
    }
    registerPrograms(programs);
    return current;
}

std::vector<DateSubtitleSlot> AsMediateMovieStruct::PlanDateSubtitles(const LDateTime& first, long long startMs,
                                                                      long long lengthMs, unsigned long intervalMs) {
    std::vector<DateSubtitleSlot> slots;
    if (intervalMs == 0 || startMs < 0 || lengthMs < 40) {
        return slots;
    }
    const long long interval = static_cast<long long>(intervalMs);
    const long long stepSeconds = interval / 1000;
    const long long end = startMs + lengthMs;
    long long step = 0;
    for (long long t = startMs; t < end; t += interval, ++step) {
        // The last slot is cut to the piece's end, so no subtitle runs on into the next piece.
        const long long slot = end - t < interval ? end - t : interval;
        // A slot of 1200 ms or less has nothing left between its two margins and gets no subtitle.
        if (slot > 1200) {
            // Counted from the first moment each time, so no rounding piles up along a long movie.
            const LDateTime shown = first + LDateTimeSpan(0, 0, 0, static_cast<int>(stepSeconds * step));
            const double from = Seconds(t) + 0.6;
            slots.push_back({from, from + Seconds(slot - 1200), shown});
        }
    }
    return slots;
}

// Just the vertical edges depend on the number of lines. 480 lines give 410 to 469, 576 lines give
// 492 to 562; multiplying before the integer division keeps the fraction from being lost early.
RECT AsMediateMovieStruct::SubtitleRect() {
    unsigned long lines = LVideoSystemSetting::GetResolution();
    if (lines == 0) {
        lines = 480;
    }
    RECT rect{};
    rect.left = 380;
    rect.top = static_cast<int32_t>(410 * lines / 480);
    rect.right = 709;
    rect.bottom = static_cast<int32_t>(469 * lines / 480);
    return rect;
}

// Date and time in the system's format, parted by a space. A moment that cannot be converted gives
// an empty text.
LString AsMediateMovieStruct::DateSubtitleText(const LDateTime& moment) {
    Os::SystemTime time{};
    if (!moment.GetSystemTime(time)) {
        return LString();
    }
    // The first call, without a buffer, asks for the size including the terminator. At least one
    // unit is kept, so the buffer is valid even when that call fails.
    std::u16string date(static_cast<size_t>(std::max(Os::GetDateFormat(time, nullptr, 0), 1)), u'\0');
    std::u16string clock(static_cast<size_t>(std::max(Os::GetTimeFormat(time, Os::TIME_NOSECONDS, nullptr, 0), 1)), u'\0');
    const int dateUnits = Os::GetDateFormat(time, date.data(), static_cast<int>(date.size()));
    const int clockUnits = Os::GetTimeFormat(time, Os::TIME_NOSECONDS, clock.data(), static_cast<int>(clock.size()));
    // The returned count includes the terminator, which is dropped here; a failed call leaves the
    // part empty.
    date.resize(dateUnits > 0 ? static_cast<size_t>(dateUnits - 1) : 0);
    clock.resize(clockUnits > 0 ? static_cast<size_t>(clockUnits - 1) : 0);
    LString text(date.c_str());
    text.Append(u" ");
    text.Append(clock.c_str());
    return text;
}

// Puts the planned date subtitles of one piece on the movie's first subtitle track. Failures are
// logged or ignored and not reported to the caller, so a disc is still made without its dates.
void AsMediateMovieStruct::AddDateSubtitles(LAsMovie& movie, const LDateTime& first, const RECT& rect,
                                            long long startMs, long long lengthMs, bool wide) {
    const unsigned long interval = LDvdSubTitlesSetting::GetIntervalTime();
    if (!LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle() || interval == 0 || startMs < 0 || lengthMs < 40) {
        return;
    }
    const std::vector<DateSubtitleSlot> slots = PlanDateSubtitles(first, startMs, lengthMs, interval);
    LAsTrack* rawTrack = nullptr;
    unsigned long count = 0;
    // Later pieces reuse the track the first dated piece made. The colors belong to the movie and
    // are set just when that track is created.
    if (!movie.GetTrackCount(LAsTrack::TRACK_SUBTITLE, count).IsError() && count > 0) {
        if (movie.GetTrack(LAsTrack::TRACK_SUBTITLE, 0, rawTrack).IsError()) {
            delete rawTrack;
            rawTrack = nullptr;
        }
    } else if (!movie.CreateTrack(LAsTrack::TRACK_SUBTITLE, rawTrack).IsError() && rawTrack != nullptr) {
        SetDateSubtitleColors(movie);
    } else {
        delete rawTrack;
        rawTrack = nullptr;
    }
    if (rawTrack == nullptr) {
        LFILE_LOG(u"Failed to Create subtitle track.\n");
        return;
    }
    std::unique_ptr<LAsTrack> track(rawTrack);
    // One unit serves all the slots, since they share the rectangle and differ in text and time.
    const LAsSubtitleUnit unit = DateSubtitleUnit(rect);
    for (const DateSubtitleSlot& slot : slots) {
        (void)track->InsertSubtitle(unit, DateSubtitleText(slot.shown), slot.start, slot.end, false, wide);
    }
}

} // namespace Velmora
