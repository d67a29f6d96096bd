// The bodies of the cut and movie-folder editing commands: folder and cut choice, preconditions,
// the selection kept sensible, and the structure's exceptions turned into error codes.
#include "EditingCommands.h"

#include "SelectedCutsTransporter.h"

#include "ClipKeeper/ClipKeeperCommandId.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "Utility/LVideoFormat.h"

namespace Velmora {
namespace {

// Selects the cut at `index` of `folder` when the folder holds cuts and none is selected.
void KeepACutSelected(ILStructCutList& folder, unsigned index) {
    const unsigned count = folder.GetCutCount();
    // An empty folder has nothing to select, and `index` would point past its end.
    if (count == 0) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (folder.GetStructCut(i)->IsSelected()) {
            return;
        }
    }
    // Reached when no cut is selected. The index is not checked here, so the caller must pass one
    // that is valid after its own edit.
    folder.GetStructCut(index)->SetSelected();
}

} // namespace

// The common gate of the commands that edit the selected folder. A null return means the error is
// already in the record, so the caller returns the record at once and does not call fail again. No
// selected folder gives a bad request, and a folder with the spare flag set counts as locked.
ILStructCutList* FolderEditCommand::editableFolder() {
    ILStructCutList* folder = structManager().GetSelectedCutList();
    if (folder == nullptr) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return nullptr;
    }
    if (folder->IsSpareFlagSet()) {
        fail(CLIPKEEPER_ERROR_FOLDER_LOCKED);
        return nullptr;
    }
    return folder;
}

CommandCombineCuts::CommandCombineCuts(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                       int32_t source, int32_t target)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_COMBINE_CUTS), m_source(source),
      m_target(target) {}

void* CommandCombineCuts::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    try {
        // A negative index turns into a very large one, -1 into 4294967295, so the structure can
        // see it only as too high.
        const auto source = static_cast<unsigned>(m_source);
        const auto target = static_cast<unsigned>(m_target);
        // Must come before the selection is repaired, since the indexes shift here. With source 1
        // and target 3 the fallback selection is cut 2; with source 4 and target 1 it is cut 1. If
        // this throws, both the repair and succeed are skipped.
        folder->CombineStructCut(source, target);
        // The combined cut moved up by one when the source stood in front of it.
        KeepACutSelected(*folder, source < target ? target - 1 : target);
        succeed();
    } catch (const AspectRatioMismatchException&) {
        fail(CLIPKEEPER_ERROR_ASPECT_RATIO_MISMATCH);
    } catch (const ResolutionMismatchException&) {
        fail(CLIPKEEPER_ERROR_RESOLUTION_MISMATCH);
    } catch (const VideoFormatMismatchException&) {
        fail(CLIPKEEPER_ERROR_VIDEO_FORMAT_MISMATCH);
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const IllegalArgumentException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const IllegalStateException&) {
        // The same exception means different things in different commands: a titler in the cut
        // here, an unusable point in CommandDivideCut, a bad request in CommandSetTitlerCut. The
        // mappings therefore cannot be merged into one helper.
        fail(CLIPKEEPER_ERROR_TITLER_IN_CUT);
    }
    return &result();
}

CommandDivideCut::CommandDivideCut(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                   int32_t cutIndex, const LVideoTime& position, bool allowRemovingTransition)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_DIVIDE_CUT), m_cutIndex(cutIndex),
      m_position(position), m_allowRemovingTransition(allowRemovingTransition ? 1 : 0) {}

void* CommandDivideCut::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    try {
        const auto index = static_cast<unsigned>(m_cutIndex);
        // Filled in by the call below. Returning without an exception does not prove that a cut
        // was divided, so the selection depends on this flag.
        bool divided = false;
        folder->DivideStructCut(index, m_position, m_allowRemovingTransition != 0, divided);
        if (divided) {
            // The two parts now stand at `index` and `index + 1`, and the selection passes to the
            // second. Dividing cut 2 clears cut 2 and selects cut 3.
            folder->GetStructCut(index)->ClearSelected();
            folder->GetStructCut(index + 1)->SetSelected();
        } else if (folder->GetCutCount() != 0) {
            // Without a division the folder may still have become shorter, so the old index is
            // used only if it still exists. Index 4 in a folder of four cuts falls back to 0,
            // which the count test above guarantees to exist.
            folder->GetStructCut(index < folder->GetCutCount() ? index : 0)->SetSelected();
        }
        // Also reached when `divided` stayed false: that case is reported as a success.
        succeed();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const IllegalArgumentException&) {
        // Here an illegal argument concerns the position; a wrong cut index arrives as the
        // exception above and has its own code.
        fail(CLIPKEEPER_ERROR_BAD_POSITION);
    } catch (const InvalidOperationException&) {
        fail(CLIPKEEPER_ERROR_UNUSABLE_DIVISION_POINT);
    } catch (const IllegalStateException&) {
        fail(CLIPKEEPER_ERROR_UNUSABLE_DIVISION_POINT);
    } catch (const TooShortMediaDurationException&) {
        fail(CLIPKEEPER_ERROR_MOVIE_TOO_SHORT);
    } catch (const TooShortMediaUnitDurationException&) {
        fail(CLIPKEEPER_ERROR_PART_TOO_SHORT);
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        // A division adds a cut, so a folder that already holds the maximum has no room for it.
        fail(CLIPKEEPER_ERROR_FOLDER_FULL);
    }
    return &result();
}

CommandSetChapterName::CommandSetChapterName(ILCommandObservable& observable,
                                             ILDvdStructManager& structManager, int32_t cutIndex,
                                             const LString& name)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_SET_CHAPTER_NAME), m_cutIndex(cutIndex),
      m_name(name) {}

void* CommandSetChapterName::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    try {
        // The cut is looked up first, so an index that the folder rejects throws before a title is
        // set.
        folder->GetStructCut(static_cast<unsigned>(m_cutIndex))->SetCaptionTitle(m_name);
        succeed();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    }
    return &result();
}

CommandSetTitlerCut::CommandSetTitlerCut(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                         int32_t cutIndex, ILStructTitlerTransitionUnit* titler)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_TITLER_CUT), m_cutIndex(cutIndex),
      m_titler(titler) {}

void* CommandSetTitlerCut::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    // Has to precede the insertion, which dereferences the pointer. As it follows the folder
    // check, a locked folder is reported ahead of a missing titler.
    if (m_titler == nullptr) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return &result();
    }
    try {
        folder->InsertTitlerTransition(static_cast<unsigned>(m_cutIndex), *m_titler);
        succeed();
    } catch (const IllegalStateException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_TITLER_FOLDER_FULL);
    }
    return &result();
}

// Uses the same command id as CommandSetTitlerCut, so an observer cannot tell setting from
// removing by the id alone.
CommandRemoveTitlerCut::CommandRemoveTitlerCut(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager, int32_t cutIndex)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_TITLER_CUT), m_cutIndex(cutIndex) {}

void* CommandRemoveTitlerCut::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    const auto index = static_cast<unsigned>(m_cutIndex);
    try {
        // Two levels are needed because a handler's own exceptions are not caught by its sibling
        // handlers. A bad index thrown by the fallback deletion thus still reaches the outer
        // catch, as does one thrown by the first lookup.
        try {
            folder->GetStructCut(index)->RemoveTitlerTransition();
        } catch (const IllegalStateException&) {
            // A cut that is nothing but its titler goes as a whole.
            folder->DeleteStructCut(index);
            // Follows the deletion because the cut that went may have been the one the menu relied
            // on; CommandDeleteCuts does the same after each deletion.
            folder->EnsureCutOnMenu();
        }
        succeed();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    }
    return &result();
}

CommandMoveCutsTo::CommandMoveCutsTo(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                     int32_t target)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_MOVE_CUTS_TO), m_target(target) {}

void* CommandMoveCutsTo::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    try {
        // The target is a position inside the same folder, which is why one folder is passed,
        // unlike in the move to another folder.
        SelectedCutsTransporter().MoveSelectedCutsTo(*folder, static_cast<unsigned>(m_target));
        succeed();
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_TARGET_FOLDER_FULL);
    }
    return &result();
}

CommandMoveCutsToAnotherFolder::CommandMoveCutsToAnotherFolder(ILCommandObservable& observable,
                                                               ILDvdStructManager& structManager,
                                                               uint32_t folderIndex)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_MOVE_CUTS_TO_ANOTHER_FOLDER),
      m_folderIndex(folderIndex) {}

void* CommandMoveCutsToAnotherFolder::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    // Checked before the lookup below. The index is unsigned, so one comparison covers the range:
    // with three folders 0 to 2 pass and 3 is refused.
    if (m_folderIndex >= structManager().GetCutListCount()) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return &result();
    }
    ILStructCutList* target = structManager().GetCutList(m_folderIndex);
    // Source and target must differ; moving within one folder is the work of CommandMoveCutsTo.
    if (target == folder) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return &result();
    }
    // The move changes both folders. editableFolder has checked the lock of the source, so the
    // target's is checked here.
    if (target->IsSpareFlagSet()) {
        fail(CLIPKEEPER_ERROR_FOLDER_LOCKED);
        return &result();
    }
    try {
        SelectedCutsTransporter().MoveSelectedCuts(*folder, *target);
        succeed();
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_TARGET_FOLDER_FULL);
    }
    return &result();
}

CommandRemoveCuts::CommandRemoveCuts(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : FolderEditCommand(observable, structManager, CLIPKEEPER_REMOVE_CUTS) {}

void* CommandRemoveCuts::DoCommand() {
    ILStructCutList* folder = editableFolder();
    if (folder == nullptr) {
        return &result();
    }
    try {
        // Removing is a move into the trash and not a deletion, so CommandRestoreCuts can bring
        // the cuts back. A trash that is full is reported with the code for a full target folder.
        SelectedCutsTransporter().MoveSelectedCuts(*folder, *structManager().GetTrashCutList());
        succeed();
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_TARGET_FOLDER_FULL);
    }
    return &result();
}

CommandRestoreCuts::CommandRestoreCuts(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_RESTORE_CUTS),
      m_disc(structManager.GetStructDvd()) {}

// Returns true when the cut may be restored, and false when the failure is already in the record.
// The first media unit stands for the whole cut. `expected` and `switched` carry state from one
// cut to the next: if a PAL disc is switched for a first NTSC cut, further NTSC cuts pass and a
// later PAL cut is refused.
bool CommandRestoreCuts::checkVideoSystem(ILStructCut& cut, int32_t& expected, bool& switched) {
    // Guards the access to unit 0 below; a cut without units has no video system to compare.
    if (cut.GetMediaUnitCount() == 0) {
        return true;
    }
    std::shared_ptr<ILAssetItem> item = cut.GetMediaUnit(0)->GetMediaItem();
    // Item, info and format can each be null, and the cast also gives null for a format that is
    // not video. All these cases end in the return below, which lets the cut pass unchecked.
    std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    const auto* format = info ? dynamic_cast<const LVideoFormat*>(info->GetFormat()) : nullptr;
    if (format == nullptr) {
        return true;
    }
    // An unknown system cannot decide how to set the disc, so it is refused before the comparison.
    // The kind is set directly and not through fail: no error code is written, and the reason
    // travels with the file entry.
    if (format->videoSystem == VS_UNKNOWN) {
        result().SetResult(COMMAND_RESULT_FAILED);
        m_failedFiles.AddErrorFile(LFile(item->GetPathName(), 0), FAILED_FILE_TRANSCODE_REFUSED);
        result().GetErrorFileList() = m_failedFiles;
        return false;
    }
    if (format->videoSystem == expected) {
        return true;
    }
    // The disc follows the cuts at most once per run. A second switch would contradict the cuts
    // already accepted under the first.
    if (!m_disc->CanChangeVideoSystem() || switched) {
        fail(CLIPKEEPER_ERROR_VIDEO_SYSTEM_MISMATCH);
        m_failedFiles.AddErrorFile(LFile(item->GetPathName(), 0).GetFileName(), FAILED_FILE_VIDEO_SYSTEM);
        result().GetErrorFileList() = m_failedFiles;
        return false;
    }
    // These three steps belong together. Were `expected` left at its old value, the next cut of
    // the new system would count as another mismatch and be refused because `switched` is set.
    m_disc->SetNtscSetting(format->videoSystem == VS_NTSC);
    expected = format->videoSystem;
    switched = true;
    return true;
}

void* CommandRestoreCuts::DoCommand() {
    ILStructCutList* folder = structManager().GetSelectedCutList();
    // A folder is made only when there is none at all. If folders exist but none is selected, the
    // request fails below.
    if (folder == nullptr && structManager().GetCutListCount() == 0) {
        structManager().MakeCutList();
        // Asked for again because the first answer was null; should the new folder not be
        // selected, the null test below still catches it.
        folder = structManager().GetSelectedCutList();
    }
    if (folder == nullptr) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return &result();
    }
    // This command does not pass through editableFolder, which would refuse a missing folder, so
    // it checks the lock itself.
    if (folder->IsSpareFlagSet()) {
        fail(CLIPKEEPER_ERROR_FOLDER_LOCKED);
        return &result();
    }
    ILStructCutList& trash = *structManager().GetTrashCutList();
    // Starts from the disc's present setting and is changed by checkVideoSystem when the disc is
    // switched.
    int32_t expected = m_disc->IsNtsc() ? VS_NTSC : VS_PAL;
    bool switched = false;
    // Every selected cut is examined before the first one moves, so a refusal leaves all of them
    // in the trash and not split between trash and folder.
    for (unsigned i = 0; i < trash.GetCutCount(); ++i) {
        try {
            ILStructCut& cut = *trash.GetStructCut(i);
            // Cuts that are not selected stay behind and do not matter. On false the record is
            // already complete, so it is returned as it stands.
            if (cut.IsSelected() && !checkVideoSystem(cut, expected, switched)) {
                return &result();
            }
        } catch (const ArrayIndexOutOfBoundsException&) {
            // A cut that cannot be looked at is not checked.
        }
    }
    try {
        SelectedCutsTransporter().MoveSelectedCuts(trash, *folder);
        succeed();
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        fail(CLIPKEEPER_ERROR_TARGET_FOLDER_FULL);
    }
    return &result();
}

CommandDeleteCuts::CommandDeleteCuts(ILCommandObservable& observable, ILDvdStructManager& structManager)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_DELETE_CUTS) {}

void* CommandDeleteCuts::DoCommand() {
    ILStructCutList& trash = *structManager().GetTrashCutList();
    try {
        // Goes from back to front because a deletion shifts the later cuts down. With cuts 1 and 2
        // selected, going upwards would delete 1, then step over the old 2 that slid into its
        // place. The test happens before the decrement, so the body sees count - 1 down to 0, and
        // an empty trash is skipped and counts as success.
        for (unsigned i = trash.GetCutCount(); i-- > 0;) {
            if (trash.GetStructCut(i)->IsSelected()) {
                trash.DeleteStructCut(i);
                trash.EnsureCutOnMenu();
            }
        }
        succeed();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    }
    return &result();
}

CommandEmptyMovieTrash::CommandEmptyMovieTrash(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_EMPTY_MOVIE_TRASH) {}

void* CommandEmptyMovieTrash::DoCommand() {
    // Takes everything regardless of selection, unlike CommandDeleteCuts.
    structManager().GetTrashCutList()->DeleteAllStructCuts();
    succeed();
    return &result();
}

CommandSelectMovieFolder::CommandSelectMovieFolder(ILCommandObservable& observable,
                                                   ILDvdStructManager& structManager, int32_t folderIndex)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_SELECT_MOVIE_FOLDER),
      m_folderIndex(folderIndex) {}

void* CommandSelectMovieFolder::DoCommand() {
    try {
        // A negative index is converted to a very large one, and an index that the structure
        // rejects becomes a bad request.
        structManager().SelectCutList(static_cast<unsigned>(m_folderIndex));
        succeed();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    }
    return &result();
}

CommandSetMovieFolderName::CommandSetMovieFolderName(ILCommandObservable& observable,
                                                     ILDvdStructManager& structManager, int32_t folderIndex,
                                                     const LString& name)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_SET_MOVIE_FOLDER_NAME),
      m_folderIndex(folderIndex), m_name(name) {}

void* CommandSetMovieFolderName::DoCommand() {
    try {
        // The folder is found by index and need not be the selected one, so editableFolder does
        // not fit and the lock is tested separately.
        ILStructCutList* folder = structManager().GetCutList(static_cast<unsigned>(m_folderIndex));
        if (folder->IsSpareFlagSet()) {
            fail(CLIPKEEPER_ERROR_FOLDER_LOCKED);
            return &result();
        }
        folder->SetCutListName(m_name);
        succeed();
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    }
    return &result();
}

CommandMoveMovieFolderTo::CommandMoveMovieFolderTo(ILCommandObservable& observable,
                                                   ILDvdStructManager& structManager, uint32_t target)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_MOVE_MOVIE_FOLDER_TO), m_target(target) {}

void* CommandMoveMovieFolderTo::DoCommand() {
    try {
        const unsigned from = structManager().GetSelectedCutListIndex();
        const unsigned count = structManager().GetCutListCount();
        // A target past the end means the last place: with four folders, 9 becomes 3, while 2
        // stays 2.
        structManager().ChangeCutListOrder(from, m_target < count ? m_target : count - 1);
        succeed();
    } catch (const NoSuchElementException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const ArrayIndexOutOfBoundsException&) {
        succeed();
    }
    return &result();
}

CommandDeleteMovieFolder::CommandDeleteMovieFolder(ILCommandObservable& observable,
                                                   ILDvdStructManager& structManager)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_DELETE_MOVIE_FOLDER) {}

void* CommandDeleteMovieFolder::DoCommand() {
    ILStructCutList* folder = structManager().GetSelectedCutList();
    if (folder == nullptr) {
        // With no folder selected there is nothing to delete, which counts as success and not as a
        // bad request.
        succeed();
        return &result();
    }
    if (folder->IsSpareFlagSet()) {
        fail(CLIPKEEPER_ERROR_FOLDER_LOCKED);
        return &result();
    }
    // The last folder cannot be deleted, so at least one remains. This also guarantees that the
    // selection below finds a folder.
    if (structManager().GetCutListCount() <= 1) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return &result();
    }
    try {
        const unsigned index = structManager().GetSelectedCutListIndex();
        // A folder must be emptied first, so deleting one does not take cuts with it.
        if (structManager().GetCutList(index)->GetCutCount() != 0) {
            fail(CLIPKEEPER_ERROR_FOLDER_NOT_EMPTY);
            return &result();
        }
        // The index was read before this call because the deletion may change which folder is
        // selected.
        structManager().DeleteCutList(index);
        // Selects the folder in front of the deleted one: after deleting 3 that is 2. After
        // deleting 0 it is the folder that moved up into place 0.
        structManager().SelectCutList(index == 0 ? 0 : index - 1);
        succeed();
    } catch (const NoSuchElementException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    } catch (const ArrayIndexOutOfBoundsException&) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    }
    return &result();
}

} // namespace Velmora
