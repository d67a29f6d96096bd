// AsMediateMovieStruct: one cut list (one title) on its way into one or more engine movies.
#pragma once

#include "AsMediateStreamStruct.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"
#include "os/Win32Records.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class LAsMovie;
class LAsProgram;
class LAsProject;
class LAsSession;
class LAsStream;
class LAsTrack;

namespace Velmora {

class AsProgramRegistry;
class AssetItemConversionList;
class ILAssetItem;
class ILAssetItemList;
class ILStructBase;
class ILStructCutList;

// One audio file of a title (an element of an audio timeline list): its item, and the engine
// session of its file once imported. Empty without an item.
class AsMediateMovieAudioStream {
public:
    explicit AsMediateMovieAudioStream(std::shared_ptr<ILAssetItem> item);
    ~AsMediateMovieAudioStream();
    AsMediateMovieAudioStream(const AsMediateMovieAudioStream&) = delete;
    AsMediateMovieAudioStream& operator=(const AsMediateMovieAudioStream&) = delete;

    bool IsEmpty() const { return !m_item; }
    // The first audio stream of the item's file (imported once); the caller owns it. False, with a
    // log line, when the file has none or cannot be imported.
    bool GenerateAsAudioStream(LAsProject& project, LAsStream*& stream);

private:
    std::shared_ptr<ILAssetItem> m_item;
    LAsSession* m_session = nullptr;
    LString m_sessionPath;
};

// One subtitle of a run of date subtitles: seconds from the movie's start, and the moment shown.
struct DateSubtitleSlot {
    double start;
    double end;
    LDateTime shown;
};

// Builds the title's streams (one per media unit of every cut) and audio lists at construction and
// its engine movies in GenerateAsMovie; a cut that cannot follow the one before it seamlessly starts
// a new movie, chained to the previous one by its post link. The movies and chapters go to the
// program registry under their cuts (the first movie also under the cut list). Used by the
// generation thread only.
class AsMediateMovieStruct {
public:
    // `mainAudio`, `secondAudio` and `thirdAudio` are the title's audio timeline lists (null: no
    // element); element n of each belongs to the n-th engine movie of the title.
    AsMediateMovieStruct(ILStructCutList& cutList, AsProgramRegistry& registry, AssetItemConversionList* visualList,
                         const ILAssetItemList* mainAudio, const ILAssetItemList* secondAudio,
                         const ILAssetItemList* thirdAudio, AssetItemConversionList* audioList);
    virtual ~AsMediateMovieStruct();
    AsMediateMovieStruct(const AsMediateMovieStruct&) = delete;
    AsMediateMovieStruct& operator=(const AsMediateMovieStruct&) = delete;

    // The title's movies for a disc: legal streams only, the rendered audio, date subtitles. Returns
    // the last movie made (owned by the registry); `previous` (may be null), the last movie of the
    // title before, gets a post link to the first. IllegalStateException
    // "AsMediateMovieStruct::GenerateAsMovie" when a movie, its video or its audio cannot be made.
    LAsMovie* GenerateAsMovieForBurning(LAsProject& project, LAsProgram* previous);
    // The title's movies for a preview: rounded trims, seamless breaks left to the engine, the
    // movie's own sound where no audio was rendered, an end chapter. Null when there is nothing to
    // make or a movie has no video track.
    LAsMovie* GenerateAsMovieForPreview(LAsProject& project, LAsProgram* previous);
    unsigned GetStreamCount() const { return static_cast<unsigned>(m_streams.size()); }
    AsMediateStreamStruct& GetStream(unsigned index) { return *m_streams.at(index); }

    // Date subtitles over [startMs, startMs + lengthMs) of a movie: one per interval, shown from
    // 0.6 s after its start to 1.2 s before its end; none for a slot of 1.2 s or less.
    static std::vector<DateSubtitleSlot> PlanDateSubtitles(const LDateTime& first, long long startMs,
                                                           long long lengthMs, unsigned long intervalMs);
    // The rectangle of date subtitles for the process video system: 380, 410, 709, 469 scaled
    // vertically by its lines / 480.
    static RECT SubtitleRect();
    // The text of a date subtitle: the user's short date, a blank and the time without seconds.
    static LString DateSubtitleText(const LDateTime& moment);
    // Adds the date subtitles to the movie's first subtitle track (made, with the subtitle colours,
    // when there is none). Nothing when the settings say no, the interval is 0 or the length is
    // negative or under 40 ms.
    static void AddDateSubtitles(LAsMovie& movie, const LDateTime& first, const RECT& rect, long long startMs,
                                 long long lengthMs, bool wide);

private:
    using ProgramList = std::vector<std::pair<LAsProgram*, ILStructBase*>>;
    using ChapterPoints = std::map<double, AsMediateStreamStruct*>;

    // What every append starts from: the first stream's engine stream, the movie's video track, the
    // movie's duration so far (the chapter point), the stream's duration and the joined span.
    struct AppendStart {
        std::unique_ptr<LAsStream> video;
        std::unique_ptr<LAsTrack> track;
        double chapterPoint = 0.0;
        double streamSeconds = 0.0;
        ChapterPoints points;
        bool seamlessChapter = false;
        LVideoTimeSpan span;
    };

    bool beginAppend(LAsProject& project, LAsMovie& movie, size_t first, size_t& last, bool checkLegality,
                     AppendStart& start);
    LAsMovie* newMovie(LAsProject& project, LAsProgram*& previous, AsMediateStreamStruct& first, ProgramList& programs);
    bool appendVideoStreamForBurning(LAsProject& project, LAsMovie& movie, size_t first, size_t& last,
                                     ProgramList& programs);
    bool appendVideoStreamForPreview(LAsProject& project, LAsMovie& movie, size_t first, size_t& last,
                                     bool& seamlessBreak, ProgramList& programs);
    LVideoTimeSpan combineVideoStreamIfPossible(double chapterPoint, size_t first, size_t& last, ChapterPoints& points,
                                                bool& seamlessChapter);
    bool addAudio(LAsProject& project, LAsMovie& movie, size_t movieNumber, long long startMs);
    bool addAudioStream(LAsProject& project, LAsMovie& movie, AsMediateMovieAudioStream& audio, unsigned long track,
                        long long startMs);
    bool addAudioStreamFromOriginalData(LAsProject& project, LAsMovie& movie, AsMediateStreamStruct& first);
    size_t sourceSoundCount(LAsProject& project);
    LAsSession* sourceSession(LAsProject& project, const LString& path);
    bool appendSourceSound(LAsProject& project, LAsMovie& movie, size_t first, size_t count);
    void registerPrograms(ProgramList& programs);
    bool startsMovieAt(size_t index) const;
    static bool isEmptyElement(const std::vector<std::unique_ptr<AsMediateMovieAudioStream>>& list, size_t index);

    AsProgramRegistry& m_registry;
    std::vector<std::unique_ptr<AsMediateStreamStruct>> m_streams;
    std::vector<std::unique_ptr<AsMediateMovieAudioStream>> m_mainAudio;
    std::vector<std::unique_ptr<AsMediateMovieAudioStream>> m_secondAudio;
    std::vector<std::unique_ptr<AsMediateMovieAudioStream>> m_thirdAudio;
    AssetItemConversionList* m_visualList;
    AssetItemConversionList* m_audioList;
    ILStructCutList& m_cutList;
    // The import sessions of the source files whose sound streams the movies carry as they are.
    std::vector<std::pair<LString, std::unique_ptr<LAsSession>>> m_sourceSessions;
};

} // namespace Velmora
