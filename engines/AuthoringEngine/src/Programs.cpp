// Program, movie, chapter and track functions.
#include "Engine.h"
#include "CallGate.h"

#include <algorithm>
#include <cmath>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// Removes every occurrence of ref and keeps the order of the rest; a ref that is not in the list
// changes nothing. The object itself stays in the model, so callers remove it separately.
void Erase(std::vector<ObjectRef>& list, ObjectRef ref) {
    list.erase(std::remove(list.begin(), list.end(), ref), list.end());
}

// Creates the object on first use. When member does not lead to a T in the model, a new one is
// added and its reference written back through member, so the next call returns the same object
// instead of making another.
template <class T> ObjectRef Ensure(ProjectModel& model, ObjectRef& member) {
    if (!model.Find<T>(member)) {
        member = model.Add(std::make_unique<T>());
    }
    return member;
}

// A duration of 0 or more was set explicitly and wins; a negative one means the segment lengths
// are added up. Segments of 10 and 5.5 seconds give 15.5, but after AS_Track_SetDuration with 12
// the answer is 12. Where a segment starts in its stream plays no part.
double TrackDuration(const ProjectModel& model, const Track& track) {
    (void)model;
    if (track.duration >= 0.0) {
        return track.duration;
    }
    double total = 0.0;
    for (const Segment& segment : track.segments) {
        total += segment.length;
    }
    return total;
}

// Returns the first video track in the program's order, or null when there is none. Further video
// tracks do not affect the movie's duration.
Track* VideoTrack(const ProjectModel& model, const Program& program) {
    for (ObjectRef ref : program.tracks) {
        Track* track = model.Find<Track>(ref);
        if (track && track->type == kTrackVideo) {
            return track;
        }
    }
    return nullptr;
}

// Lets callers tell an unknown type, which is an error, from a known type of which the program
// simply has no tracks.
bool KnownTrackType(int32_t type) {
    return type == kTrackAudio || type == kTrackSubtitle || type == kTrackVideo;
}

} // namespace

namespace Velmora::AsEngine {

// The result keeps the order of program.tracks, so an index into it counts within one type. With
// tracks video, audio, audio, audio index 1 is the third entry. References that no longer lead to
// a track are skipped.
std::vector<ObjectRef> TracksOfType(const ProjectModel& model, const Program& program, int32_t type) {
    std::vector<ObjectRef> result;
    for (ObjectRef ref : program.tracks) {
        const Track* track = model.Find<Track>(ref);
        if (track && track->type == type) {
            result.push_back(ref);
        }
    }
    return result;
}

// The video track alone sets the length. Without one the movie lasts 0 seconds, which also limits
// where AS_Movie_AddChapter accepts a chapter.
double MovieDuration(const ProjectModel& model, const Program& program) {
    const Track* video = VideoTrack(model, program);
    return video ? TrackDuration(model, *video) : 0.0;
}

// Removes a program with everything it owns: tracks, remote, metadata and, by kind, chapters,
// slides or buttons. Chapters and slides are programs themselves, so they go through this function
// again. A parent movie's chapter list is not updated here, which is why AS_Chapter_Delete does
// that first. Links from other programs stay as they are; AS_Program_GetPostLink checks its target
// when asked.
void DeleteProgramObject(ProjectModel& model, ObjectRef ref) {
    Program* program = model.Find<Program>(ref);
    if (!program) {
        return;
    }
    for (ObjectRef track : program->tracks) {
        model.Remove(track);
    }
    model.Remove(program->remote);
    model.Remove(program->metadata);
    if (Movie* movie = dynamic_cast<Movie*>(program)) {
        // The loop runs over a copy, so it does not depend on the movie's own list staying
        // unchanged during the recursive calls.
        for (ObjectRef chapter : std::vector<ObjectRef>(movie->chapters)) {
            DeleteProgramObject(model, chapter);
        }
    }
    if (Slideshow* show = dynamic_cast<Slideshow*>(program)) {
        for (ObjectRef slide : std::vector<ObjectRef>(show->slides)) {
            DeleteProgramObject(model, slide);
        }
    }
    if (Menu* menu = dynamic_cast<Menu*>(program)) {
        for (ObjectRef button : menu->buttons) {
            model.Remove(button);
        }
    }
    // These are the model's top-level lists. A chapter is in none of them, and then Erase does
    // nothing.
    for (std::vector<ObjectRef>* list : {&model.movies, &model.menus, &model.styleMenus, &model.slideshows}) {
        Erase(*list, ref);
    }
    // The object goes last, because program and the casts made from it point into it until here.
    model.Remove(ref);
}

} // namespace Velmora::AsEngine

extern "C" {

AS_Error AS_Program_Compare(const AS_Program* a, const AS_Program* b, int32_t* same) {
    return Run("AS_Program_Compare", [&](Call& c) {
        // The result is not needed, but the call has to come first: it checks the handle and
        // settles which project c works on.
        c.Get<Program>(a);
        const ObjectRef left = c.RefOf(a);
        Out(same) = c.Link<Program>(b) == left ? 1 : 0;
    });
}

AS_Error AS_Program_CreateTrack(const AS_Program* a, int32_t type, AS_Track* out) {
    return Run("AS_Program_CreateTrack", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        Out(out);
        // The type is checked before the track is made, so a refused call leaves the model
        // unchanged.
        FailIf(!KnownTrackType(type), AS_ERR_UNKNOWN_TRACK_TYPE);
        auto track = std::make_unique<Track>();
        // The link runs both ways: the track knows its program and the program lists the track.
        // AS_Track_Delete uses this side to find the list it must clean up.
        track->program = c.RefOf(a);
        track->type = type;
        const ObjectRef ref = c.project->model->Add(std::move(track));
        program.tracks.push_back(ref);
        c.Put(out, ref);
    });
}

AS_Error AS_Program_EstimateSize(const AS_Program* a, uint64_t* bytes) {
    return Run("AS_Program_EstimateSize", [&](Call& c) {
        c.Get<Program>(a);
        Out(bytes) = EstimateProgramBytes(*c.project->model, c.RefOf(a));
    });
}

AS_Error AS_Program_GetColor(const AS_Program* a, uint32_t index, AS_Color* color) {
    return Run("AS_Program_GetColor", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        // The index can only reach colors the program already has; AS_Program_SetColor replaces an
        // entry and never adds one.
        FailIf(index >= program.colors.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        Out(color) = program.colors[index];
    });
}

AS_Error AS_Program_SetColor(const AS_Program* a, uint32_t index, const AS_Color* color) {
    return Run("AS_Program_SetColor", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        FailIf(index >= program.colors.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        program.colors[index] = Out(color);
    });
}

AS_Error AS_Program_GetMetadata(const AS_Program* a, AS_Metadata* metadata) {
    return Run("AS_Program_GetMetadata", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        Out(metadata);
        // Asking for metadata creates it when the program has none, so this getter can change the
        // model. AS_Program_GetRemote works the same way.
        c.Put(metadata, Ensure<Metadata>(*c.project->model, program.metadata));
    });
}

AS_Error AS_Program_GetPostLink(const AS_Program* a, AS_Program* target) {
    return Run("AS_Program_GetPostLink", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        Out(target);
        // The target may have been deleted since the link was set, so it is looked up again. An
        // unset link and a dead one both end as not found.
        FailIf(!c.project->model->Find<Program>(program.postLink), AS_ERR_NOT_FOUND);
        c.Put(target, program.postLink);
    });
}

AS_Error AS_Program_SetPostLink(const AS_Program* a, const AS_Program* target) {
    return Run("AS_Program_SetPostLink", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        program.postLink = c.Link<Program>(target);
    });
}

AS_Error AS_Program_GetRemote(const AS_Program* a, AS_Remote* remote) {
    return Run("AS_Program_GetRemote", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        Out(remote);
        c.Put(remote, Ensure<Remote>(*c.project->model, program.remote));
    });
}

AS_Error AS_Program_GetTrack(const AS_Program* a, int32_t type, uint32_t index, AS_Track* track) {
    return Run("AS_Program_GetTrack", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        Out(track);
        FailIf(!KnownTrackType(type), AS_ERR_UNKNOWN_TRACK_TYPE);
        const std::vector<ObjectRef> tracks = TracksOfType(*c.project->model, program, type);
        // The index counts within the requested type, the same way AS_Program_GetTrackCount
        // counts, so valid values run from 0 to that count minus 1.
        FailIf(index >= tracks.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        c.Put(track, tracks[index]);
    });
}

AS_Error AS_Program_GetTrackCount(const AS_Program* a, int32_t type, uint32_t* count) {
    return Run("AS_Program_GetTrackCount", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        FailIf(!KnownTrackType(type), AS_ERR_UNKNOWN_TRACK_TYPE);
        Out(count) = static_cast<uint32_t>(TracksOfType(*c.project->model, program, type).size());
    });
}

AS_Error AS_Program_GetType(const AS_Program* a, int32_t* type) {
    return Run("AS_Program_GetType", [&](Call& c) { Out(type) = c.Get<Program>(a).programType; });
}

AS_Error AS_Program_SetAudioFade(const AS_Program* a, const AS_Time* fadeIn, const AS_Time* fadeOut) {
    return Run("AS_Program_SetAudioFade", [&](Call& c) {
        Program& program = c.Get<Program>(a);
        const double in = TimeOf(fadeIn), out = TimeOf(fadeOut);
        // The negated comparisons also reject NaN, which a plain "less than 0" test would let
        // through. Both times are checked before either is stored, so a bad fade-out does not
        // leave a new fade-in behind.
        FailIf(!(in >= 0.0) || !(out >= 0.0), AS_ERR_INVALID_TIME);
        program.fadeIn = in;
        program.fadeOut = out;
    });
}

AS_Error AS_Movie_AddChapter(const AS_Movie* m, const AS_Time* time, AS_Chapter* out) {
    return Run("AS_Movie_AddChapter", [&](Call& c) {
        Movie& movie = c.Get<Movie>(m);
        Out(out);
        ProjectModel& model = *c.project->model;
        const double at = TimeOf(time);
        // A chapter may sit at the very end of the movie, with a small tolerance for rounding. The
        // limit comes from the video track as it is now, so segments have to be appended, or a
        // duration set, before chapters are added.
        FailIf(!(at >= 0.0) || at > MovieDuration(model, movie) + kTimeTolerance, AS_ERR_INVALID_TIME);
        for (ObjectRef ref : movie.chapters) {
            // The lookup result is used directly, so each reference in movie.chapters must lead to
            // a live chapter. A time within the tolerance of an existing chapter returns that
            // chapter with its time unchanged.
            if (std::fabs(model.Find<Chapter>(ref)->time - at) < kTimeTolerance) {
                c.Put(out, ref); // one chapter per point in time
                return;
            }
        }
        auto chapter = std::make_unique<Chapter>();
        chapter->programType = kProgramChapter;
        chapter->movie = c.RefOf(m);
        chapter->time = at;
        const ObjectRef ref = model.Add(std::move(chapter));
        // The new chapter goes before the first later one, which keeps the list in time order:
        // adding 20 to chapters at 0, 10 and 30 puts it before 30. With no later chapter it goes
        // to the end.
        auto place = std::find_if(movie.chapters.begin(), movie.chapters.end(),
                                  [&](ObjectRef other) { return model.Find<Chapter>(other)->time > at; });
        movie.chapters.insert(place, ref);
        c.Put(out, ref);
    });
}

AS_Error AS_Movie_GetChapter(const AS_Movie* m, uint32_t index, AS_Chapter* chapter) {
    return Run("AS_Movie_GetChapter", [&](Call& c) {
        Movie& movie = c.Get<Movie>(m);
        Out(chapter);
        // The index follows the list that AS_Movie_AddChapter keeps sorted, so adding or deleting
        // an earlier chapter shifts the ones behind it.
        FailIf(index >= movie.chapters.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        c.Put(chapter, movie.chapters[index]);
    });
}

AS_Error AS_Movie_GetChapterCount(const AS_Movie* m, uint32_t* count) {
    return Run("AS_Movie_GetChapterCount",
               [&](Call& c) { Out(count) = static_cast<uint32_t>(c.Get<Movie>(m).chapters.size()); });
}

AS_Error AS_Movie_GetDuration(const AS_Movie* m, AS_Time* duration) {
    return Run("AS_Movie_GetDuration", [&](Call& c) {
        Movie& movie = c.Get<Movie>(m);
        PutTime(duration, MovieDuration(*c.project->model, movie));
    });
}

AS_Error AS_Movie_AddSeamyBreak(const AS_Movie* m, int32_t flag) {
    return Run("AS_Movie_AddSeamyBreak", [&](Call& c) {
        Movie& movie = c.Get<Movie>(m);
        const Track* video = VideoTrack(*c.project->model, movie);
        // A break is placed relative to segments already there, so it needs a video track with at
        // least one.
        FailIf(video == nullptr || video->segments.empty(), AS_ERR_INVALID_TIME);
        // The break records how many segments precede it. After two segments it stores 2, the
        // index the next appended segment will get, so the order of calls to this function and
        // AS_Track_AppendSegment decides its place.
        movie.seamlessBreaks.push_back(SeamlessBreak{video->segments.size(), flag != 0});
    });
}

AS_Error AS_Movie_Delete(const AS_Movie* m) {
    return Run("AS_Movie_Delete", [&](Call& c) {
        c.Get<Movie>(m);
        DeleteProgramObject(*c.project->model, c.RefOf(m));
    });
}

AS_Error AS_Chapter_GetTime(const AS_Chapter* ch, AS_Time* time) {
    return Run("AS_Chapter_GetTime", [&](Call& c) { PutTime(time, c.Get<Chapter>(ch).time); });
}

AS_Error AS_Chapter_Delete(const AS_Chapter* ch) {
    return Run("AS_Chapter_Delete", [&](Call& c) {
        Chapter& chapter = c.Get<Chapter>(ch);
        const ObjectRef ref = c.RefOf(ch);
        // The chapter leaves its movie's list before it is deleted, since AS_Movie_AddChapter uses
        // every listed chapter without checking that it still exists. The movie reference is read
        // while the chapter is still alive.
        if (Movie* movie = c.project->model->Find<Movie>(chapter.movie)) {
            Erase(movie->chapters, ref);
        }
        DeleteProgramObject(*c.project->model, ref);
    });
}

AS_Error AS_Track_AppendSegment(const AS_Track* t, const AS_Segment* segment) {
    return Run("AS_Track_AppendSegment", [&](Call& c) {
        Track& track = c.Get<Track>(t);
        const AS_Segment& s = Out(segment);
        const ObjectRef streamRef = c.Link<Stream>(&s.stream);
        const Stream& stream = *c.project->model->Find<Stream>(streamRef);
        // A video track takes video or still streams, an audio track takes only audio, and a
        // subtitle track takes no segments at all.
        const bool fits = track.type == kTrackVideo
                              ? (stream.type == kStreamVideo || stream.type == kStreamStill)
                              : track.type == kTrackAudio && stream.type == kStreamAudio;
        FailIf(!fits, AS_ERR_WRONG_KIND);
        const double start = s.start.value, length = s.length.value;
        // The values are reported ahead of the time checks, so those of a call refused for its
        // times are reported too.
        ReportArguments("AS_Track_AppendSegment", {start, length});
        // The start may be 0 but the length must be above it; written this way, the test also
        // refuses NaN.
        FailIf(!(start >= 0.0) || !(length > 0.0), AS_ERR_INVALID_TIME);
        // The segment has to lie within its stream: for a stream of 10 seconds, start 4 with
        // length 6 passes and length 7 fails. A still has no running time to exceed, so it can be
        // shown for any length.
        FailIf(stream.type != kStreamStill && start + length > stream.duration + kTimeTolerance,
               AS_ERR_INVALID_TIME);
        track.segments.push_back(Segment{streamRef, start, length});
    });
}

AS_Error AS_Track_SetSubtitleDisplayMode(const AS_Track* t, int32_t mode) {
    return Run("AS_Track_SetSubtitleDisplayMode", [&](Call& c) {
        Track& track = c.Get<Track>(t);
        FailIf(track.type != kTrackSubtitle, AS_ERR_WRONG_KIND);
        FailIf(mode < 1 || mode > 4, AS_ERR_INVALID_ARGUMENT);
        track.subtitleDisplayMode = mode;
    });
}

AS_Error AS_Track_InsertSubtitle(const AS_Track* t, const AS_Layout* layout, const AS_String* text,
                                 const AS_Time* start, const AS_Time* end, int32_t flag) {
    return Run("AS_Track_InsertSubtitle", [&](Call& c) {
        Track& track = c.Get<Track>(t);
        FailIf(track.type != kTrackSubtitle, AS_ERR_WRONG_KIND);
        Subtitle subtitle;
        subtitle.layout = Out(layout);
        // The font name is copied because the pointer in the layout belongs to the caller. The
        // stored layout's pointer is then cleared, so nothing kept in the track refers to memory
        // the caller may free.
        subtitle.fontName = layout->fontName ? ReadString(layout->fontName) : std::u16string();
        subtitle.layout.fontName = nullptr;
        subtitle.text = ReadString(text);
        subtitle.start = TimeOf(start);
        subtitle.end = TimeOf(end);
        subtitle.flag = flag != 0;
        // The end must come strictly after the start, so a subtitle of zero length is refused, as
        // is a NaN in either time.
        FailIf(!(subtitle.start >= 0.0) || !(subtitle.end > subtitle.start), AS_ERR_INVALID_TIME);
        track.subtitles.push_back(std::move(subtitle));
    });
}

AS_Error AS_Track_GetDuration(const AS_Track* t, AS_Time* duration) {
    return Run("AS_Track_GetDuration", [&](Call& c) {
        Track& track = c.Get<Track>(t);
        PutTime(duration, TrackDuration(*c.project->model, track));
    });
}

AS_Error AS_Track_SetDuration(const AS_Track* t, const AS_Time* duration) {
    return Run("AS_Track_SetDuration", [&](Call& c) {
        Track& track = c.Get<Track>(t);
        const double value = TimeOf(duration);
        FailIf(!(value >= 0.0), AS_ERR_INVALID_TIME);
        // From here on the set value replaces the sum of the segments, and appending more no
        // longer changes the track's length. A value of 0 counts as set. On the movie's first
        // video track this also moves the limit for new chapters.
        track.duration = value;
    });
}

AS_Error AS_Track_GetLanguageCode(const AS_Track* t, uint16_t* code) {
    return Run("AS_Track_GetLanguageCode", [&](Call& c) { Out(code) = c.Get<Track>(t).languageCode; });
}

AS_Error AS_Track_SetLanguageCode(const AS_Track* t, uint16_t code) {
    return Run("AS_Track_SetLanguageCode", [&](Call& c) { c.Get<Track>(t).languageCode = code; });
}

AS_Error AS_Track_GetType(const AS_Track* t, int32_t* type) {
    return Run("AS_Track_GetType", [&](Call& c) { Out(type) = c.Get<Track>(t).type; });
}

AS_Error AS_Track_Delete(const AS_Track* t) {
    return Run("AS_Track_Delete", [&](Call& c) {
        Track& track = c.Get<Track>(t);
        const ObjectRef ref = c.RefOf(t);
        // The program's list is cleaned before the track is removed, because track.program can
        // only be read while the track exists. If the program is already gone, only the track
        // itself is left to remove.
        if (Program* program = c.project->model->Find<Program>(track.program)) {
            Erase(program->tracks, ref);
        }
        c.project->model->Remove(ref);
    });
}

} // extern "C"
