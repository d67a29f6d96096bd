// MakeCutsFromVideoSource: registration, chapter spans, the temporary list and folder overflow.
#include "MakeCutsFromVideoSource.h"

#include "ClipKeeper/CutMakingSettings.h"
#include "MovieFolderMaker.h"
#include "MovieSourceRegistrar.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTimeSpan.h"

namespace Velmora {
namespace {

// Turns a list of movies into cuts by taking one movie at a time: a folder is chosen, the movie is
// cut at its chapter points into a temporary list, and that list is drained into the folder before
// the next movie starts. CutsFromMovie announces each movie through OnSource and then calls the
// virtual MakeCut once per span; the two variants override both to keep per-movie state and to
// split spans through MakePieces. Refusals gather in m_failedFiles during the run and reach the
// command result only at the end of MakeCutsFromList.
constexpr unsigned kMaxMovieFolderCount = 16;

// A clone of `item` of the same kind over `span`; empty when the registry refuses the clone.
template <class Kind>
std::shared_ptr<ILAssetItem> CloneOver(const std::shared_ptr<ILAssetItem>& item, const LVideoTimeSpan& span) {
    std::shared_ptr<ILAssetItem> clone = item->Clone();
    // The cast fails for a null clone as well as for one of another kind, so SetSpan below runs
    // only on a usable clone and never on the shared original.
    if (!std::dynamic_pointer_cast<Kind>(clone)) {
        return nullptr;
    }
    clone->SetSpan(span);
    return clone;
}

LVideoTime AtFrame(long long frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

struct DeleteList {
    void operator()(ILStructCutList* list) const { delete list; }
};

} // namespace

MakeCutsFromVideoSource::MakeCutsFromVideoSource(ILDvdStructManager& structManager,
                                                 ILAssetItemManager& registry,
                                                 LClipKeeperCommandResult& result)
    : m_structManager(&structManager), m_registry(&registry), m_result(&result) {}

MakeCutsFromVideoSource::~MakeCutsFromVideoSource() = default;

void MakeCutsFromVideoSource::fail(int error) {
    m_result->SetResult(COMMAND_RESULT_FAILED);
    m_result->SetError(static_cast<ERROR_CODE>(error));
}

void MakeCutsFromVideoSource::OnStartList(const LVideoSourceList&) {}

void MakeCutsFromVideoSource::OnSource(const LVideoSource&) {}

bool MakeCutsFromVideoSource::MakeCutsFromList(const LVideoSourceList& movies) {
    m_failedFiles.Clear();
    if (movies.GetCount() == 0) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return false;
    }
    // One list serves all movies. AppendCuts takes every cut out again, so each movie starts with
    // an empty list.
    std::unique_ptr<ILStructCutList, DeleteList> temporary(m_structManager->CreateCutList());
    if (!temporary) {
        throw OutOfMemoryException("MakeCutsFromVideoSource::MakeCutsFromList");
    }
    OnStartList(movies);
    ILStructCutList* folder = nullptr;
    for (unsigned i = 0; i < movies.GetCount(); ++i) {
        const LVideoSource& movie = movies.GetVideoSource(i);
        bool newFolder = false;
        // The null folder makes the first movie choose one even when it does not ask for its own.
        // Later movies without that wish continue in the current folder, which may be an overflow
        // folder opened by AppendCuts.
        if (folder == nullptr || movie.IsCreateNewFolder()) {
            folder = FolderForMovie(movie, newFolder);
            if (folder == nullptr) {
                return false;
            }
        }
        // The return value is not needed: a movie refused by the check leaves the temporary list
        // empty, AppendCuts then has nothing to move, and the loop goes on with the next movie.
        CutsFromMovie(*temporary, movie);
        if (!AppendCuts(folder, *temporary, movie)) {
            return false;
        }
        if (newFolder) {
            SetFolderThumbnail(*folder, movie);
        }
    }
    m_failedFiles.Copy(m_result->GetErrorFileList());
    // One failed file is enough to mark the whole command as failed, although the cuts of the
    // other movies stay in their folders.
    if (m_failedFiles.GetCount() != 0) {
        fail(CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
    } else {
        m_result->SetResult(COMMAND_RESULT_COMPLETED);
    }
    return false;
}

bool MakeCutsFromVideoSource::CutsFromMovie(ILStructCutList& temporary, const LVideoSource& source) {
    m_result->SetError(ERROR_CODE{});
    std::shared_ptr<ILAssetItem> video;
    std::shared_ptr<ILAssetItem> audio;
    MovieSourceRegistrar registrar(*m_registry, *m_structManager->GetStructDvd(), m_failedFiles);
    if (!registrar.RegisterAndCheck(source, video, audio)) {
        return false;
    }
    const LVideoTimeSpan whole = video->GetSpan();
    LVideoTime start = whole.GetInPoint();
    const LVideoTime end = whole.GetOutPoint();
    // The source is const, so the bilingual decision is stored in a copy. It is made once over the
    // whole movie, and every cut made from this copy shares it.
    LVideoSource movie(source);
    movie.SetBilingual(IsBilingual(source, whole));
    // Must come before the first MakeCut, because the overrides of OnSource set the per-movie
    // flags that their MakeCut reads.
    OnSource(movie);

    // Name and display belong to the span that begins at `start`, so they run one point behind the
    // loop. With points at 0:00 "A" and 4:00 "B" in a ten-minute movie, the first is no chapter
    // point and only supplies the name; the second closes 0:00-4:00 as "A", and the rest,
    // 4:00-10:00, becomes "B".
    LString name;
    bool display = true;
    for (unsigned i = 0; i < movie.GetInPointCount(); ++i) {
        const LVideoIndexInfo& point = movie.GetInPointInfo(i);
        const LVideoTime time = AtFrame(point.GetInPoint().GetFrameIndex());
        if (IsChapterPoint(time, start, end)) {
            // `start` moves on only when a cut was made. After a null the old start, name and
            // display are kept, so the next accepted point, or the end of the movie, closes a
            // longer span.
            if (MakeCut(temporary, video, audio, movie, LVideoTimeSpan(start, time), name, display) !=
                nullptr) {
                start = time;
                name = point.GetTitle();
                display = point.IsSuperChapter();
            }
        } else if (i == 0) {
            name = point.GetTitle();
        }
    }
    // A chapter point lies strictly before `end`, so the two are equal only for a movie with an
    // empty span, which gets no cut.
    if (start != end) {
        MakeCut(temporary, video, audio, movie, LVideoTimeSpan(start, end), name, display);
    }
    return true;
}

bool MakeCutsFromVideoSource::IsChapterPoint(const LVideoTime& time, const LVideoTime& in,
                                             const LVideoTime& out) {
    // The comparison is made in frames and is strict. If one second is 30 frames, a point 30
    // frames after `in` is rejected and one 31 frames after it is accepted. CutsFromMovie passes
    // the start of the current span as `in`, so points crowding the previous chapter are dropped
    // too.
    const long long oneSecond = LVideoTime(1000).GetFrameIndex();
    return in < time && time < out && time.GetFrameIndex() - in.GetFrameIndex() > oneSecond &&
           out.GetFrameIndex() - time.GetFrameIndex() > oneSecond;
}

ILStructCut* MakeCutsFromVideoSource::MakeCut(ILStructCutList& temporary,
                                              const std::shared_ptr<ILAssetItem>& video,
                                              const std::shared_ptr<ILAssetItem>& audio,
                                              const LVideoSource& movie, const LVideoTimeSpan& span,
                                              const LString& name, bool display) {
    try {
        std::shared_ptr<ILAssetItem> videoClone = CloneOver<ILAssetItemVideo>(video, span);
        std::shared_ptr<ILAssetItem> audioClone = CloneOver<ILAssetItemAudio>(audio, span);
        if (!videoClone || !audioClone) {
            // A cut without its media would play nothing; the span is refused like one the
            // structure refuses.
            throw IllegalArgumentException("MakeCutsFromVideoSource::MakeCut");
        }
        const unsigned before = temporary.GetCutCount();
        temporary.MakeStructCutFromMedia(videoClone, audioClone, movie);
        // The list may decline the media without throwing; an unchanged count reveals that.
        // Without this test the last cut fetched below would be an earlier one, and its title
        // would be overwritten.
        if (temporary.GetCutCount() == before) {
            throw IllegalArgumentException("MakeCutsFromVideoSource::MakeCut");
        }
        ILStructCut* cut = temporary.GetStructCut(temporary.GetCutCount() - 1);
        cut->SetCaptionTitle(name);
        cut->SetDisplayOnMenu(display);
        return cut;
    } catch (const IllegalArgumentException&) {
        // The exceptions thrown above end here as well, so a refused span costs one entry in the
        // failed list and does not stop the movie.
        m_failedFiles.AddErrorFile(movie.GetSourceFile(), FAILED_FILE_REFUSED_BY_STRUCTURE);
        return nullptr;
    }
}

ILStructCut* MakeCutsFromVideoSource::MakePieces(ILStructCutList& temporary,
                                                 const std::shared_ptr<ILAssetItem>& video,
                                                 const std::shared_ptr<ILAssetItem>& audio,
                                                 const LVideoSource& movie, const LVideoTimeSpan& span,
                                                 const LString& name, bool firstDisplay, bool laterDisplay,
                                                 uint32_t pieceMs) {
    const LVideoTime piece(static_cast<long long>(pieceMs));
    const LVideoTime tail(180000);
    const LVideoTime& out = span.GetOutPoint();
    LVideoTime start = span.GetInPoint();
    ILStructCut* last = nullptr;
    bool display = firstDisplay;
    while (true) {
        LVideoTime end = start + piece;
        // The rest after this piece is tested before the cut is made. With ten-minute pieces, a
        // 22-minute span gives 10 and 12 minutes, since the last 2 would be too short alone; 23
        // minutes gives 10, 10 and 3, because a rest of exactly three minutes stands by itself.
        if (end + tail > out) {
            end = out;
        }
        // The qualified name bypasses virtual dispatch. A plain MakeCut would land in the override
        // that called MakePieces and recurse without end.
        last = MakeCutsFromVideoSource::MakeCut(temporary, video, audio, movie, LVideoTimeSpan(start, end),
                                                name, display);
        display = laterDisplay;
        if (end >= out) {
            return last;
        }
        // The loop ends because every round moves `start` forward, which requires `pieceMs` to be
        // greater than zero.
        start = end;
    }
}

ILStructCutList* MakeCutsFromVideoSource::FolderForMovie(const LVideoSource& movie, bool& newFolder) {
    ILStructCutList* folder = SelectedOrNewFolder();
    if (!movie.IsCreateNewFolder()) {
        return folder;
    }
    try {
        // An empty folder is reused instead of adding another one. This also covers the folder
        // SelectedOrNewFolder has just made when nothing was selected: its default name gives way
        // to the movie's name, if there is one.
        if (folder != nullptr && folder->GetCutCount() == 0) {
            if (!movie.GetName().IsEmpty()) {
                folder->SetCutListName(movie.GetName());
            }
            if (folder->GetCutCount() == 0 && !movie.GetMovieMenuTitle().IsEmpty()) {
                folder->SetExtraText(movie.GetMovieMenuTitle());
            }
        } else {
            folder = MovieFolderMaker(*m_structManager).MakeFolder(true, movie.GetName());
            folder->SetExtraText(movie.GetMovieMenuTitle());
        }
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_NO_MORE_FOLDERS);
        return nullptr;
    }
    // Also set when an empty folder was reused, so that MakeCutsFromList sets the thumbnail in
    // that case too.
    newFolder = true;
    return folder;
}

ILStructCutList* MakeCutsFromVideoSource::SelectedOrNewFolder() {
    if (ILStructCutList* selected = m_structManager->GetSelectedCutList()) {
        return selected;
    }
    ILStructCutList* folder = nullptr;
    try {
        folder = MovieFolderMaker(*m_structManager).MakeFolder(true, LString());
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_NO_MORE_FOLDERS);
        return nullptr;
    }
    if (folder->IsSpareFlagSet()) {
        fail(CLIPKEEPER_ERROR_FOLDER_LOCKED);
        return nullptr;
    }
    return folder;
}

bool MakeCutsFromVideoSource::AppendCuts(ILStructCutList*& folder, ILStructCutList& temporary,
                                         const LVideoSource& movie) {
    // Read once before the loop, because each round shortens the list by taking its first cut,
    // which also keeps the cuts in order.
    const unsigned count = temporary.GetCutCount();
    try {
        for (unsigned i = 0; i < count; ++i) {
            bool opened = false;
            if (folder->GetCutCount() >= folder->GetMaxCutCount()) {
                folder->EnsureCutOnMenu();
                // At 16 folders the overflow ends with the folder-full error; the no-more-folders
                // error below is for a structure that itself refuses to make another.
                if (m_structManager->GetCutListCount() >= kMaxMovieFolderCount) {
                    fail(CLIPKEEPER_ERROR_FOLDER_FULL);
                    return false;
                }
                // The overflow folder is not selected, so the user's selection stays. `folder` is
                // a reference to the caller's pointer, so following cuts and movies go on in the
                // new folder.
                folder = MovieFolderMaker(*m_structManager).MakeFolder(false, movie.GetName());
                opened = true;
            }
            std::unique_ptr<ILStructCut> cut(temporary.RemoveStructCut(0));
            if (!cut) {
                return true;
            }
            if (opened) {
                cut->SetDisplayOnMenu(true);
            }
            // The unique_ptr keeps the cut until the folder has accepted it. If AddStructCut
            // throws, the cut is deleted here; releasing it earlier would leak it.
            folder->AddStructCut(cut.get());
            cut.release();
        }
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_NO_MORE_FOLDERS);
        return false;
    }
    return true;
}

void MakeCutsFromVideoSource::SetFolderThumbnail(ILStructCutList& folder, const LVideoSource& movie) {
    try {
        const LVideoTime& thumbnail = movie.GetThumbnailTime();
        LVideoTime total(0);
        for (unsigned i = 0; i < folder.GetCutCount(); ++i) {
            ILStructCut* cut = folder.GetStructCut(i);
            const LVideoTime next = total + cut->GetDuration();
            // The thumbnail time counts from the folder's start and is turned into an offset
            // within one cut. For cuts of 5 and 10 minutes and a time of 7 minutes, the second cut
            // is chosen at 2 minutes. A time exactly on a boundary belongs to the later cut.
            if (next > thumbnail) {
                cut->SetThumbnailIndexTime(thumbnail - total);
                cut->SetDisplayOnMenu(true);
                folder.SetThumbnailCutindex(i);
                return;
            }
            total = next;
        }
        // The time lies at or past the end of all cuts, so the first cut shows its beginning.
        if (folder.GetCutCount() != 0) {
            folder.GetStructCut(0)->SetThumbnailIndexTime(LVideoTime(0));
        }
    } catch (const std::exception&) {
        // The thumbnail is a nicety: a folder without one is still complete.
    }
}

bool IsBilingual(const LVideoSource& movie, const LVideoTimeSpan& span) {
    if (movie.IsBilingual()) {
        return true;
    }
    if (movie.GetInPointCount() == 0) {
        return false;
    }
    const LVideoTime& out = span.GetOutPoint();
    LVideoTime segmentStart = span.GetInPoint();
    bool bilingual = false;
    long long frames = 0;
    for (unsigned i = 0; i < movie.GetInPointCount(); ++i) {
        const LVideoIndexInfo& point = movie.GetInPointInfo(i);
        const LVideoTime& time = point.GetInPoint();
        // Points outside the span, or earlier than the last one used, are skipped and their flag
        // is ignored. Frames before the first used point count as not bilingual.
        if (time < segmentStart || !(time < out)) {
            continue;
        }
        if (bilingual) {
            frames += time.GetFrameIndex() - segmentStart.GetFrameIndex();
        }
        bilingual = point.IsBilingual();
        segmentStart = time;
    }
    if (segmentStart < out && bilingual) {
        frames += out.GetFrameIndex() - segmentStart.GetFrameIndex();
    }
    const long long total = span.GetTotalFrameCount();
    if (total <= 0) {
        // An empty span plays nothing, bilingual or not.
        return false;
    }
    // Whole-number division rounds down: 499 bilingual frames of 1000 give 49 percent, which
    // misses a threshold of 50.
    const long long percent = frames * 100 / total;
    return percent >= static_cast<long long>(ReadBilingualThreshold());
}

MakeCutsFromVideoSourceWithSuperChapter::MakeCutsFromVideoSourceWithSuperChapter(
    ILDvdStructManager& structManager, ILAssetItemManager& registry, LClipKeeperCommandResult& result,
    unsigned long intervalMinutes)
    : MakeCutsFromVideoSource(structManager, registry, result),
      m_groupInterval(0, static_cast<int>(intervalMinutes / 60), static_cast<int>(intervalMinutes % 60), 0),
      m_pieceMs(ReadCutDivideIntervalMs()) {}

void MakeCutsFromVideoSourceWithSuperChapter::OnSource(const LVideoSource&) {
    m_newMovie = true;
}

ILStructCut* MakeCutsFromVideoSourceWithSuperChapter::MakeCut(ILStructCutList& temporary,
                                                              const std::shared_ptr<ILAssetItem>& video,
                                                              const std::shared_ptr<ILAssetItem>& audio,
                                                              const LVideoSource& movie,
                                                              const LVideoTimeSpan& span, const LString& name,
                                                              bool) {
    bool display = false;
    if (m_newMovie) {
        m_newMovie = false;
        const LDateTime& recorded = movie.GetRecordingDate();
        // The interval is measured from the group's first movie, not from the previous one. With
        // 60 minutes, movies recorded at 10:00, 10:40 and 11:10 start groups at 10:00 and 11:10.
        // The group start survives from movie to movie within one run.
        const bool startsGroup =
            !m_groupStart.IsValid() || recorded >= m_groupStart + m_groupInterval || recorded < m_groupStart;
        if (startsGroup) {
            m_groupStart = recorded;
        }
        display = startsGroup;
    }
    return MakePieces(temporary, video, audio, movie, span, name, display, false, m_pieceMs);
}

void MakeCutsFromVideoSourceAndDivide::OnSource(const LVideoSource& movie) {
    m_movieHasInPoints = movie.GetInPointCount() != 0;
}

ILStructCut* MakeCutsFromVideoSourceAndDivide::MakeCut(ILStructCutList& temporary,
                                                       const std::shared_ptr<ILAssetItem>& video,
                                                       const std::shared_ptr<ILAssetItem>& audio,
                                                       const LVideoSource& movie, const LVideoTimeSpan& span,
                                                       const LString& name, bool display) {
    // With in points, only the first piece of a chapter can be on the menu. Without them the whole
    // movie is one span, and all its pieces follow `display`, so a long movie gets several menu
    // entries.
    const bool later = m_movieHasInPoints ? false : display;
    return MakePieces(temporary, video, audio, movie, span, name, display, later, ReadCutDivideIntervalMs());
}

} // namespace Velmora
