// The import sub-facade: each movie file probed for its aspect and queued for the transcoder, movies
// made at once with their capsule chapters, capsules and downloads queued with their packages.
#include "ImportFacades.h"

#include "CapsuleAnalyzer.h"
#include "ControllerManager.h"
#include "ImportObservers.h"
#include "ManualStages.h"
#include "StateMachine.h"

#include "AssetProbe/ILAssetProbe.h"
#include "CapsuleIntake/ILCapsuleIntake.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipRecoder/ILClipRecoder.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LStringArray.h"
#include "ItemFetcher/ILItemFetcher.h"
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoSystemSetting.h"

namespace Velmora {

ILContentsImporter::~ILContentsImporter() = default;

ContentsImporter::~ContentsImporter() = default;

namespace {

bool IsWide(const LMediaFormat& format) {
    const auto* video = dynamic_cast<const LVideoFormat*>(&format);
    // Compares the ratio by cross-multiplying, which avoids rounding: 16:9 gives 144 on both
    // sides, while 4:3 gives 36 against 48. The zero check is needed because 0:0 would otherwise
    // pass as wide. A format that is not video counts as not wide.
    return video != nullptr && video->aspectY != 0 && video->aspectX * 9 == video->aspectY * 16;
}

const LResolutionSet& DvdFormat(bool wide) {
    // The video system is asked on each call, so a changed setting applies from the next file on.
    if (LVideoSystemSetting::IsVideoSystemPal()) {
        return wide ? LResolutionSet::MPEG2_PAL_FULL_WIDE : LResolutionSet::MPEG2_PAL_FULL_NORMAL;
    }
    return wide ? LResolutionSet::MPEG2_NTSC_FULL_WIDE : LResolutionSet::MPEG2_NTSC_FULL_NORMAL;
}

// The probe is released on every way out, a package's exception too.
struct ProbeHolder {
    ILAssetProbe* probe;
    ~ProbeHolder() {
        // The holder is filled before the probe is tested, so it may hold null.
        if (probe != nullptr) {
            probe->Release();
        }
    }
};

} // namespace

// Queues one conversion per file, with a single probe reused for the whole list. The answer is 0
// on every path, also when no probe can be made and nothing is queued, so it tells the caller
// nothing about success.
int32_t ContentsImporter::TranscodeMovieFiles(const LFileList& files, int32_t flag) {
    if (files.GetCount() == 0) {
        return 0;
    }
    // Comes after the empty check, so an empty list leaves the observer untouched, and before the
    // first Convert.
    EditingStageOf(m_stateMachine.GetRootStage()).GetImportObservers().GetClipRecoderObserver().SetRecount();
    ProbeHolder holder{CreateAssetProbe()};
    if (holder.probe == nullptr) {
        return 0;
    }
    ILClipRecoder& recoder = m_controllers.GetClipRecoder();
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        const LFile& file = files.GetFile(i);
        LVideoSource source(file, false);
        // A file the probe cannot analyse is still queued, with the normal aspect and without a
        // title from the probe.
        bool wide = false;
        if (holder.probe->Analyze(file.GetPathName().GetString())) {
            wide = IsWide(holder.probe->GetFormat());
            source.SetName(holder.probe->GetTitle());
        }
        recoder.Convert(source, DvdFormat(wide), flag);
    }
    return 0;
}

// Queues the capsules in list order; an empty list does nothing and gives the same 0.
int32_t ContentsImporter::ImportVideoCapsules(const LVideoCapsuleIdList& ids) {
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        m_controllers.GetCapsuleIntake().AddImport(static_cast<uint32_t>(ids.GetVideoCapsuleId(i)));
    }
    return 0;
}

// The three lists run in parallel: entry i of each describes the same movie. Unequal counts are
// refused before anything is made, so two files with one name import nothing. The movies are
// gathered first and handed to the clip keeper in one call.
bool ContentsImporter::ImportMovieFiles(const LFileList& files, const LFileList& companions,
                                        const LStringArray& names) {
    const unsigned count = files.GetCount();
    if (count == 0 || companions.GetCount() != count || names.GetCount() != count) {
        return false;
    }
    CapsuleAnalyzer analyzer;
    // Chapters are optional: when the analyzer cannot start, or one companion cannot be read, the
    // movie is still added, only without chapters from here.
    const bool analyzing = analyzer.Initialize();
    LVideoSourceList movies;
    for (unsigned i = 0; i < count; ++i) {
        LVideoSource source(files.GetFile(i), false);
        source.SetName(names.GetString(i));
        source.SetCreateNewFolder(true);
        if (analyzing && analyzer.Analyze(companions.GetFile(i).GetPathName())) {
            analyzer.SetChapters(source);
        }
        movies.AddVideoSource(source);
    }
    m_controllers.GetClipKeeper().MakeCutsAndDivide(movies);
    // The count is taken after the keeper has had the list, so true needs one movie per file to be
    // in it at that point.
    return movies.GetCount() == count;
}

int32_t ContentsImporter::DownloadContents(const LContentsDownloadContextList& contexts) {
    if (contexts.GetCount() == 0) {
        return 0;
    }
    // Advances once per call, not per item: a call with three downloads counts as one task. An
    // empty list has already returned and does not count.
    EditingStageOf(m_stateMachine.GetRootStage()).GetImportObservers().GetItemFetcherObserver().AdvanceTaskIndex();
    int32_t answer = 0;
    for (unsigned i = 0; i < contexts.GetCount(); ++i) {
        // 1 when the last item was queued.
        answer = m_controllers.GetItemFetcher().AddDownload(contexts.GetDownloadContext(i)) ? 1 : 0;
    }
    return answer;
}

// Aborts the same recoder that TranscodeMovieFiles feeds.
void ContentsImporter::TranscoderOperation5() { m_controllers.GetClipRecoder().Abort(); }

// Cancels the capsule imports as a whole rather than by id; the 0 is fixed and does not say
// whether any were waiting.
int32_t ContentsImporter::CapsuleImporterOperation4() {
    m_controllers.GetCapsuleIntake().CancelAll();
    return 0;
}

// The same for the fetcher that DownloadContents fills; the task index already advanced there is
// not taken back.
int32_t ContentsImporter::DownloaderOperation4() {
    m_controllers.GetItemFetcher().CancelAll();
    return 0;
}

} // namespace Velmora
