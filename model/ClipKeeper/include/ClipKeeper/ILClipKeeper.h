// ILClipKeeper: the movie manager: movie folders, cuts and chapters of the DVD structure.
#pragma once

#include "ClipKeeper/ClipKeeperExport.h"

#include "ActionRunner/ILCommandController.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILActionRunnerManager;
class ILAssetItemManager;
class ILClipPreviewerManager;
class ILCommandObservable;
class ILDvdStructManager;
class ILStructCutList;
class ILStructTitlerTransitionUnit;
class LGuid;
class LString;
class LVideoSource;
class LVideoSourceList;
class LVideoTime;

// Every change of the structure runs as a command on the action runner: an operation that
// "submits" builds its command, hands it to the runner and returns the runner's number; the result
// reaches the observers as an LClipKeeperCommandResult (ids and codes in ClipKeeperCommandId.h)
// before the call returns, on the caller's thread (the batch-capture cut alone runs and reports on a
// thread of its own). Submitting operations do not throw for structure
// reasons: failures come back as results of kind 4. The runner manager, the structure manager and
// the media registry belong to the caller and must outlive the manager. Call the operations from
// one thread at a time. The three cut-making operations keep a pointer to the caller's list, which
// must stay valid until the command has run (it runs before the call returns).
class CLIPKEEPER_API ILClipKeeper : public ILCommandController {
public:
    ILClipKeeper(const ILClipKeeper& other);

    // The observable the commands report through.
    virtual ILCommandObservable& GetObservable() = 0;
    // Deletes the manager; its observers are removed first.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // 16, whatever the structure holds.
    virtual int32_t GetMaxMovieFolderCount() = 0;
    // True while no movie folder holds a cut.
    virtual bool CanChangeVideoSystem() = 0;
    // Each movie's chapter spans become cuts of the selected folder (a new folder when none is
    // selected or a movie asks for one, and whenever a folder is full).
    virtual int MakeCuts(const LVideoSourceList& movies) = 0;
    // The same, each chapter span further divided into pieces of the "CutDivideInterval" length.
    virtual int MakeCutsAndDivide(const LVideoSourceList& movies) = 0;
    // As MakeCutsAndDivide; only the first piece of a movie that starts a new recording-time group
    // is put on the menu.
    virtual int MakeCutsWithSuperChapter(const LVideoSourceList& movies) = 0;
    // Converts a captured clip (sound to 48 kHz AC-3 stereo, picture to MPEG-2 at `videoBitRate`) and
    // places it as one cut at the end of the selected folder: merged into the previous cut with
    // `append`, else put on the menu when its recording time starts a new group. Runs on a thread
    // of its own and returns at once; the observers hear, on that thread, started, progress 0 and
    // 100 for the sound, 0 and 100 for the picture, then completed, aborted or failed (id 2024).
    // The manager must outlive the run.
    virtual int MakeCutsFromBatchCapture(const LVideoSource& movie, bool append, int32_t videoBitRate) = 0;
    // Asks a running batch capture to stop: its conversion is cancelled within about 100 ms and
    // the run ends aborted, without a cut.
    virtual void AbortBatchCapture() = 0;
    // The editing operations below work on the selected folder (420000 without one).
    virtual int RemoveCuts() = 0;
    virtual int RestoreCuts() = 0;
    virtual int EmptyMovieTrash() = 0;
    virtual int DeleteCuts() = 0;
    virtual int CombineCuts(int32_t sourceIndex, int32_t targetIndex) = 0;
    virtual int DivideCut(int32_t cutIndex, const LVideoTime& position, bool allowRemovingTransition) = 0;
    virtual int MoveCutsTo(int32_t targetPosition) = 0;
    virtual int MoveCutsToAnotherFolder(uint32_t folderIndex) = 0;
    virtual int SetChapterName(int32_t cutIndex, const LString& name) = 0;
    // A new last folder, selected, with the first free default name.
    virtual int MakeMovieFolder() = 0;
    virtual int DeleteMovieFolder() = 0;
    virtual int SelectMovieFolder(int32_t folderIndex) = 0;
    // Starts the thumbnail extraction of the selected folder's cut at `cutIndex`; the picture
    // arrives at `observer` (see ILStructCut::GetIndexThumbnailAsync). False, and nothing started,
    // without a selected folder, for a bad index, or when the structure refuses. Never throws.
    virtual bool GetIndexThumbnailAsync(int32_t cutIndex, QelObserver* observer) = 0;
    // A new titler unit of `placement` (a TITLER_TYPE: 0 a cut of its own before the chapter, 1 over
    // its start, 2 a cut of its own after it) for the selected folder's cut at `cutIndex`, of the
    // plug-in `pluginGuid` and the effect kind `transitionGuid`; its background is the cut's first
    // movie. Owned by the caller and placed nowhere (SetTitlerCut places a copy). Null without a
    // selected folder, for a bad index or placement, or for a cut without units. Never throws.
    virtual ILStructTitlerTransitionUnit* CreateTitlerUnit(int32_t cutIndex, int32_t placement,
                                                           const LGuid& pluginGuid,
                                                           const LGuid& transitionGuid) = 0;
    virtual int SetTitlerCut(int32_t cutIndex, ILStructTitlerTransitionUnit* titler) = 0;
    virtual int RemoveTitlerCut(int32_t cutIndex) = 0;
    virtual int32_t GetMovieFolderCount() = 0;
    // Throws as ILDvdStructManager::GetCutList throws.
    virtual ILStructCutList* GetMovieFolder(int32_t index) = 0;
    // The selected folder. Without one it makes a folder first when there is none, then selects the
    // last folder. NoSuchElementException ("ClipKeeper::GetSelectedMovieFolder") when that fails.
    virtual ILStructCutList* GetSelectedMovieFolder() = 0;
    // Throws NoSuchElementException when no folder is selected.
    virtual int32_t GetSelectedMovieFolderIndex() = 0;
    virtual ILStructCutList* GetMovieTrash() = 0;
    virtual int MoveMovieFolderTo(int32_t targetIndex) = 0;
    virtual int SetMovieFolderName(int32_t folderIndex, const LString& name) = 0;
    // The movie player, made on the first call and kept (owned by the manager) until
    // ReleaseClipPreviewerManager or the manager's end; null when it cannot be made.
    virtual ILClipPreviewerManager* GetClipPreviewerManager() = 0;
    // Releases the movie player manager when one exists; the next call of GetClipPreviewerManager
    // makes a new one.
    virtual void ReleaseClipPreviewerManager() = 0;
    // Hands the movie player (made when needed) a play list of the selected folder's selected cuts
    // (cleared when none is selected), or of all its cuts (420000 for an empty folder). Each media
    // unit of a cut is one play source tagged with the cut's index in the folder.
    virtual int SetPlayListOnClipPreviewer() = 0;
    virtual int SetPlayAllListOnClipPreviewer() = 0;
    // Registers and checks one movie as cut making does (which may switch the disc's video system
    // while no folder holds a cut); observers are not told. True when the movie may become cuts.
    virtual bool CheckVideoSource(const LVideoSource& movie) = 0;

protected:
    ILClipKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    ~ILClipKeeper() override;
};

// A new manager, owned by the caller (end it with Release); null when memory runs out.
CLIPKEEPER_API ILClipKeeper* CreateClipKeeper(ILActionRunnerManager& runnerManager,
                                              ILDvdStructManager& structManager,
                                              ILAssetItemManager& registry);

} // namespace Velmora
