// MakeCutsFromVideoSource and its two variants: how a list of movies becomes cuts in movie folders.
#pragma once


#include "ClipKeeper/CutMakingSettings.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LDateTimeSpan.h"
#include "CoreKit/LErrorFileList.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILAssetItemManager;
class ILDvdStructManager;
class ILStructCut;
class ILStructCutList;
class LClipKeeperCommandResult;
class LString;
class LVideoSource;
class LVideoSourceList;
class LVideoTime;
class LVideoTimeSpan;

// One object per command run, on the body's stack. Each movie is registered and checked, its
// chapter spans are cut into a list outside the structure, and the cuts are then moved one by one
// into the current folder, which overflows into new folders. The outcome (kind, error code, failed
// files) goes into the command's result; cuts already appended stay when a later step fails. None
// of the references is owned.
class MakeCutsFromVideoSource {
public:
    MakeCutsFromVideoSource(ILDvdStructManager& structManager, ILAssetItemManager& registry,
                            LClipKeeperCommandResult& result);
    MakeCutsFromVideoSource(const MakeCutsFromVideoSource&) = delete;
    MakeCutsFromVideoSource& operator=(const MakeCutsFromVideoSource&) = delete;
    virtual ~MakeCutsFromVideoSource();

    // False in every case: the outcome is in the result. Throws OutOfMemoryException
    // ("MakeCutsFromVideoSource::MakeCutsFromList") when no temporary list can be made.
    bool MakeCutsFromList(const LVideoSourceList& movies);
    // Registers, checks and cuts one movie into `temporary`; false when the check refused it.
    bool CutsFromMovie(ILStructCutList& temporary, const LVideoSource& movie);
    // The folder the movie's cuts start in, or null (the error is then in the result); `newFolder`
    // tells whether the movie asked for a folder of its own.
    ILStructCutList* FolderForMovie(const LVideoSource& movie, bool& newFolder);
    ILStructCutList* SelectedOrNewFolder();
    // Moves every cut of `temporary` into `folder`, which becomes the overflow folder when one is
    // opened. False (with the error in the result) when a folder was needed and none could be had.
    bool AppendCuts(ILStructCutList*& folder, ILStructCutList& temporary, const LVideoSource& movie);
    void SetFolderThumbnail(ILStructCutList& folder, const LVideoSource& movie);

    // `time` lies inside (in, out) more than one second from both ends.
    static bool IsChapterPoint(const LVideoTime& time, const LVideoTime& in, const LVideoTime& out);

protected:
    // Makes the cut (or cuts) of one chapter span and returns the last one made, or null.
    virtual ILStructCut* MakeCut(ILStructCutList& temporary, const std::shared_ptr<ILAssetItem>& video,
                                 const std::shared_ptr<ILAssetItem>& audio, const LVideoSource& movie,
                                 const LVideoTimeSpan& span, const LString& name, bool display);
    virtual void OnStartList(const LVideoSourceList& movies);
    // Called once per movie, with the copy its spans are cut from.
    virtual void OnSource(const LVideoSource& movie);

    // The span divided into pieces of `pieceMs`; a rest shorter than three minutes joins the last
    // piece. The first piece is shown on the menu as `firstDisplay` says, the later ones as
    // `laterDisplay` says. Returns the last cut made.
    ILStructCut* MakePieces(ILStructCutList& temporary, const std::shared_ptr<ILAssetItem>& video,
                            const std::shared_ptr<ILAssetItem>& audio, const LVideoSource& movie,
                            const LVideoTimeSpan& span, const LString& name, bool firstDisplay,
                            bool laterDisplay, uint32_t pieceMs);

    ILDvdStructManager& structManager() const { return *m_structManager; }
    ILAssetItemManager& registry() const { return *m_registry; }
    LClipKeeperCommandResult& result() const { return *m_result; }
    // The movies refused so far (copied into the result only where a step says so).
    LErrorFileList& failedFiles() { return m_failedFiles; }
    // Sets kind 4 with `error`.
    void fail(int error);

private:

    ILDvdStructManager* m_structManager;
    ILAssetItemManager* m_registry;
    LClipKeeperCommandResult* m_result;
    LErrorFileList m_failedFiles;
};

// Every chapter span further divided into pieces of the "CutDivideInterval" length.
class MakeCutsFromVideoSourceAndDivide : public MakeCutsFromVideoSource {
public:
    using MakeCutsFromVideoSource::MakeCutsFromVideoSource;

protected:
    ILStructCut* MakeCut(ILStructCutList& temporary, const std::shared_ptr<ILAssetItem>& video,
                         const std::shared_ptr<ILAssetItem>& audio, const LVideoSource& movie,
                         const LVideoTimeSpan& span, const LString& name, bool display) override;
    void OnSource(const LVideoSource& movie) override;

private:
    bool m_movieHasInPoints = false;
};

// Divided as above; only the first piece of a movie that starts a new recording-time group (a
// movie recorded at or after the group's start plus the interval, or before its start) is on the
// menu.
class MakeCutsFromVideoSourceWithSuperChapter : public MakeCutsFromVideoSource {
public:
    MakeCutsFromVideoSourceWithSuperChapter(ILDvdStructManager& structManager, ILAssetItemManager& registry,
                                            LClipKeeperCommandResult& result, unsigned long intervalMinutes);

protected:
    ILStructCut* MakeCut(ILStructCutList& temporary, const std::shared_ptr<ILAssetItem>& video,
                         const std::shared_ptr<ILAssetItem>& audio, const LVideoSource& movie,
                         const LVideoTimeSpan& span, const LString& name, bool display) override;
    void OnSource(const LVideoSource& movie) override;

private:
    LDateTimeSpan m_groupInterval;
    bool m_newMovie = false;
    LDateTime m_groupStart;
    uint32_t m_pieceMs;
};

} // namespace Velmora
