// ClipKeeper: the movie manager's operations, the submission of its commands and its factory.
#include "ClipKeeper.h"

#include "BatchCaptureCommand.h"
#include "CutMakingCommands.h"
#include "EditingCommands.h"
#include "MovieSourceRegistrar.h"
#include "PlayListCommands.h"

#include "ActionRunner/ILActionRunner.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LErrorFileList.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"

#include <new>

namespace Velmora {
namespace {

// Offers the movie manager's operations to the application. An editing operation wraps its
// arguments in a command, hands it to the action runner and returns the runner's answer; the
// outcome itself reaches observers through the one observable that the commands share. Queries
// skip the runner and read the disc structure directly. The object also owns the abort flag that a
// running batch capture polls and a clip previewer made on first use, so it must outlive the
// commands that point to them.
constexpr int32_t kMaxMovieFolderCount = 16;

} // namespace

ILClipKeeper::ILClipKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
    : ILCommandController(runnerManager, structManager) {}

ILClipKeeper::ILClipKeeper(const ILClipKeeper& other) = default;

ILClipKeeper::~ILClipKeeper() = default;

// The observable is a member and does not exist yet while the base class is being constructed, so
// it is handed over in the body. Commands get it through getCommandObservable, which means this
// has to happen before the first submission.
ClipKeeper::ClipKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                       ILAssetItemManager& registry)
    : ILClipKeeper(runnerManager, structManager), m_registry(&registry) {
    setCommandObservable(&m_observable);
}

// Observers are detached first, so nothing that happens while the previewer is released is
// reported to them through this observable.
ClipKeeper::~ClipKeeper() {
    m_observable.removeObservers();
    ReleaseClipPreviewerManager();
}

// Destroys the object itself, so it must have come from new, as in CreateClipKeeper, and must not
// be touched after the call.
void ClipKeeper::Release() {
    delete this;
}

void ClipKeeper::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void ClipKeeper::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

int32_t ClipKeeper::GetMaxMovieFolderCount() {
    return kMaxMovieFolderCount;
}

bool ClipKeeper::CanChangeVideoSystem() {
    return getDvdStructManager().GetStructDvd()->CanChangeVideoSystem();
}

// The common way out for the editing operations. They allocate with nothrow, so running out of
// memory raises no exception there: the null pointer is passed to the runner and its answer goes
// back to the caller.
int ClipKeeper::submit(ILCommand* command) {
    return getActionRunner().Run(command);
}

int ClipKeeper::MakeCuts(const LVideoSourceList& movies) {
    return submit(new (std::nothrow)
                      CommandMakeCuts(getCommandObservable(), getDvdStructManager(), *m_registry, movies));
}

int ClipKeeper::MakeCutsAndDivide(const LVideoSourceList& movies) {
    return submit(new (std::nothrow) CommandMakeCutsAndDivide(getCommandObservable(), getDvdStructManager(),
                                                              *m_registry, movies));
}

int ClipKeeper::MakeCutsWithSuperChapter(const LVideoSourceList& movies) {
    return submit(new (std::nothrow) CommandMakeCutsWithSuperChapter(
        getCommandObservable(), getDvdStructManager(), *m_registry, movies));
}

// Returns the runner's answer for starting the command, not the outcome of the conversion, which
// observers get in the final report.
int ClipKeeper::MakeCutsFromBatchCapture(const LVideoSource& movie, bool append, int32_t videoBitRate) {
    // Cleared before the submission, because a 1 left from an earlier abort would cancel the new
    // run's first conversion at once. After the submission it would be too late: the new thread
    // could already have read the flag, or a fresh abort could be wiped out.
    m_batchAbort.store(0);
    return submit(new (std::nothrow) CommandMakeCutsFromBatchCaptureAsync(
        getCommandObservable(), *m_registry, getDvdStructManager(), movie, append, videoBitRate, &m_batchAbort));
}

// Only sets the flag and returns without waiting. The batch thread sees it at its next poll, at
// most about 100 milliseconds later during a conversion, and then cancels the registry's
// conversions. The flag stays set until the next batch capture is submitted.
void ClipKeeper::AbortBatchCapture() {
    m_batchAbort.store(1);
}

int ClipKeeper::RemoveCuts() {
    return submit(new (std::nothrow) CommandRemoveCuts(getCommandObservable(), getDvdStructManager()));
}

int ClipKeeper::RestoreCuts() {
    return submit(new (std::nothrow) CommandRestoreCuts(getCommandObservable(), getDvdStructManager()));
}

int ClipKeeper::EmptyMovieTrash() {
    return submit(new (std::nothrow) CommandEmptyMovieTrash(getCommandObservable(), getDvdStructManager()));
}

int ClipKeeper::DeleteCuts() {
    return submit(new (std::nothrow) CommandDeleteCuts(getCommandObservable(), getDvdStructManager()));
}

int ClipKeeper::CombineCuts(int32_t sourceIndex, int32_t targetIndex) {
    return submit(new (std::nothrow) CommandCombineCuts(getCommandObservable(), getDvdStructManager(), sourceIndex, targetIndex));
}

int ClipKeeper::DivideCut(int32_t cutIndex, const LVideoTime& position, bool allowRemovingTransition) {
    return submit(new (std::nothrow)
                      CommandDivideCut(getCommandObservable(), getDvdStructManager(), cutIndex, position, allowRemovingTransition));
}

int ClipKeeper::MoveCutsTo(int32_t targetPosition) {
    return submit(new (std::nothrow) CommandMoveCutsTo(getCommandObservable(), getDvdStructManager(), targetPosition));
}

int ClipKeeper::MoveCutsToAnotherFolder(uint32_t folderIndex) {
    return submit(new (std::nothrow) CommandMoveCutsToAnotherFolder(getCommandObservable(), getDvdStructManager(), folderIndex));
}

int ClipKeeper::SetChapterName(int32_t cutIndex, const LString& name) {
    return submit(new (std::nothrow) CommandSetChapterName(getCommandObservable(), getDvdStructManager(), cutIndex, name));
}

int ClipKeeper::MakeMovieFolder() {
    return submit(new (std::nothrow) CommandMakeMovieFolder(getCommandObservable(), getDvdStructManager()));
}

int ClipKeeper::DeleteMovieFolder() {
    return submit(new (std::nothrow) CommandDeleteMovieFolder(getCommandObservable(), getDvdStructManager()));
}

int ClipKeeper::SelectMovieFolder(int32_t folderIndex) {
    return submit(new (std::nothrow) CommandSelectMovieFolder(getCommandObservable(), getDvdStructManager(), folderIndex));
}

// Asks the cut directly, without a command. True means that the request was made, not that the
// picture is there; that is the observer's to hear.
bool ClipKeeper::GetIndexThumbnailAsync(int32_t cutIndex, QelObserver* observer) {
    try {
        ILStructCutList* folder = getDvdStructManager().GetSelectedCutList();
        // A negative index has to be refused before the cast, which would turn -1 into 4294967295.
        // An index past the end is not tested here: the exception it causes is caught below and
        // gives false.
        if (folder == nullptr || cutIndex < 0) {
            return false;
        }
        folder->GetStructCut(static_cast<unsigned>(cutIndex))->GetIndexThumbnailAsync(observer);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Makes a titler for a cut of the selected folder and returns null for a bad index, a bad
// placement or no selected folder. This happens directly on the calling thread, while putting a
// titler on a cut goes through SetTitlerCut as a command.
ILStructTitlerTransitionUnit* ClipKeeper::CreateTitlerUnit(int32_t cutIndex, int32_t placement,
                                                           const LGuid& pluginGuid, const LGuid& transitionGuid) {
    // The placement is checked as a plain number before it is cast to TITLER_TYPE, with
    // OPENING_TITLER and ENDROLL_TITLER as the lowest and highest accepted values.
    if (cutIndex < 0 || placement < OPENING_TITLER || placement > ENDROLL_TITLER) {
        return nullptr;
    }
    ILStructCutList* folder = getDvdStructManager().GetSelectedCutList();
    if (folder == nullptr || static_cast<unsigned>(cutIndex) >= folder->GetCutCount()) {
        return nullptr;
    }
    try {
        const TITLER_TYPE type = static_cast<TITLER_TYPE>(placement);
        // Only the index exception is turned into null; other exceptions from making the unit go
        // on to the caller.
        return folder->GetStructCut(static_cast<unsigned>(cutIndex))->CreateTitlerTransition(type, pluginGuid,
                                                                                             transitionGuid);
    } catch (const ArrayIndexOutOfBoundsException&) {
        // A cut without units has no picture to lay a titler over.
        return nullptr;
    }
}

int ClipKeeper::SetTitlerCut(int32_t cutIndex, ILStructTitlerTransitionUnit* titler) {
    return submit(new (std::nothrow) CommandSetTitlerCut(getCommandObservable(), getDvdStructManager(), cutIndex, titler));
}

int ClipKeeper::RemoveTitlerCut(int32_t cutIndex) {
    return submit(new (std::nothrow) CommandRemoveTitlerCut(getCommandObservable(), getDvdStructManager(), cutIndex));
}

int32_t ClipKeeper::GetMovieFolderCount() {
    return static_cast<int32_t>(getDvdStructManager().GetCutListCount());
}

// The index is converted, not checked: -1 is passed on as 4294967295, and the range is left to
// GetCutList.
ILStructCutList* ClipKeeper::GetMovieFolder(int32_t index) {
    return getDvdStructManager().GetCutList(static_cast<unsigned>(index));
}

// More than a query: with no folder selected it selects the last one, and with no folder at all it
// first asks for a new one. With 3 folders and no selection, folder 2 becomes the selected one.
// Throws NoSuchElementException when there is still nothing to select.
ILStructCutList* ClipKeeper::GetSelectedMovieFolder() {
    ILDvdStructManager& structure = getDvdStructManager();
    if (ILStructCutList* selected = structure.GetSelectedCutList()) {
        return selected;
    }
    if (structure.GetCutListCount() == 0) {
        MakeMovieFolder();
    }
    // Counted again after MakeMovieFolder, whose return value is not looked at: the count shows
    // whether a folder is there now.
    const unsigned count = structure.GetCutListCount();
    try {
        if (count == 0) {
            // Thrown only to reach the handler below, so that an empty structure and a refused
            // selection look the same to the caller. It also keeps count - 1 from wrapping at 0.
            throw ArrayIndexOutOfBoundsException("ClipKeeper::GetSelectedMovieFolder");
        }
        structure.SelectCutList(count - 1);
    } catch (const ArrayIndexOutOfBoundsException&) {
        throw NoSuchElementException("ClipKeeper::GetSelectedMovieFolder");
    }
    return structure.GetSelectedCutList();
}

int32_t ClipKeeper::GetSelectedMovieFolderIndex() {
    return static_cast<int32_t>(getDvdStructManager().GetSelectedCutListIndex());
}

ILStructCutList* ClipKeeper::GetMovieTrash() {
    return getDvdStructManager().GetTrashCutList();
}

// A negative target is not refused here; the cast hands -1 to the command as 4294967295.
int ClipKeeper::MoveMovieFolderTo(int32_t targetIndex) {
    return submit(new (std::nothrow)
                      CommandMoveMovieFolderTo(getCommandObservable(), getDvdStructManager(), static_cast<uint32_t>(targetIndex)));
}

int ClipKeeper::SetMovieFolderName(int32_t folderIndex, const LString& name) {
    return submit(new (std::nothrow) CommandSetMovieFolderName(getCommandObservable(), getDvdStructManager(), folderIndex, name));
}

// Makes the previewer at the first call and returns the same one until it is released. If making
// it gave null, the next call tries again. The pointer stays owned by this object.
ILClipPreviewerManager* ClipKeeper::GetClipPreviewerManager() {
    if (m_previewer == nullptr) {
        m_previewer = CreateClipPreviewerManager();
    }
    return m_previewer;
}

void ClipKeeper::ReleaseClipPreviewerManager() {
    if (m_previewer != nullptr) {
        ILClipPreviewerManager* previewer = m_previewer;
        // The member is cleared before Release is called, so a call that comes back here meanwhile
        // finds null and cannot release the previewer twice. A later GetClipPreviewerManager makes
        // a new one.
        m_previewer = nullptr;
        previewer->Release();
    }
}

int ClipKeeper::SetPlayListOnClipPreviewer() {
    // Fetched on the calling thread before the submission, which creates the previewer if there is
    // none yet. The command gets the plain pointer, so the previewer must not be released while
    // the command still uses it.
    ILClipPreviewerManager* player = GetClipPreviewerManager();
    return submit(new (std::nothrow)
                      CommandSetPlayListOnClipPreviewer(getCommandObservable(), getDvdStructManager(), player));
}

int ClipKeeper::SetPlayAllListOnClipPreviewer() {
    ILClipPreviewerManager* player = GetClipPreviewerManager();
    return submit(new (std::nothrow)
                      CommandSetPlayAllListOnClipPreviewer(getCommandObservable(), getDvdStructManager(), player));
}

// Runs the same registration and checks as the first step of a batch capture, directly on the
// calling thread. The list of failed files is local and dropped, so the caller learns only whether
// the movie passed, not why it was refused.
bool ClipKeeper::CheckVideoSource(const LVideoSource& movie) {
    LErrorFileList failedFiles;
    std::shared_ptr<ILAssetItem> video;
    std::shared_ptr<ILAssetItem> audio;
    MovieSourceRegistrar registrar(*m_registry, *getDvdStructManager().GetStructDvd(), failedFiles);
    // The registry keeps the registered items; this check holds them no longer.
    return registrar.RegisterAndCheck(movie, video, audio);
}

// Returns null when memory runs out. The caller ends the object's life with Release, and the
// registry, kept as a pointer, must live longer than the object.
ILClipKeeper* CreateClipKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                               ILAssetItemManager& registry) {
    return new (std::nothrow) ClipKeeper(runnerManager, structManager, registry);
}

} // namespace Velmora
