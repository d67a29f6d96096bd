// The play-list commands and the creator of their lists.
#include "PlayListCommands.h"

#include "ClipKeeper/ClipKeeperCommandId.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "ClipPreviewer/LPlaySourceList.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"

#include <memory>

namespace Velmora {

// Turns the cuts of the selected folder into a list of play sources and hands it to the movie
// player. Each command first asks selectedFolder for the folder, which records the failure itself
// when there is none, then lets a creator build the list and passes it to play. Ownership moves
// along that path: the creator holds the list while filling it, the command receives a raw
// pointer, and play gives it to the player or deletes it.
MoviePlaySourceListCreator::~MoviePlaySourceListCreator() = default;

void MoviePlaySourceListCreator::AddCutSources(ILStructCut& cut, unsigned cutIndex, LPlaySourceList& list) {
    // One thumbnail is fetched per cut and shared by all its sources, so a cut of two media units
    // shows the same still twice.
    const TImage* still = cut.GetIndexThumbnail();
    const unsigned units = cut.GetMediaUnitCount();
    for (unsigned i = 0; i < units; ++i) {
        ILStructMediaUnit* unit = cut.GetMediaUnit(i);
        // A unit whose audio item is not an ILAssetItemAudio still gets its source, with a null
        // audio item. A cut without media units adds nothing.
        list.CreatePlaySource(unit->GetMediaItem(), std::dynamic_pointer_cast<ILAssetItemAudio>(unit->GetAudioItem()),
                              cutIndex, LString(), still);
    }
}

LPlaySourceList* MoviePlaySourceListCreator::CreateSelectedList(ILStructCutList& folder) {
    const unsigned count = folder.GetCutCount();
    if (count == 0) {
        return nullptr;
    }
    auto list = std::make_unique<LPlaySourceList>();
    // Tracks selection rather than list content: a selected cut without media units gives an empty
    // list, not null.
    bool anySelected = false;
    for (unsigned i = 0; i < count; ++i) {
        ILStructCut* cut = folder.GetStructCut(i);
        if (cut->IsSelected()) {
            anySelected = true;
            // The tag is the position in the folder, not in the list: with cuts 0 and 2 of three
            // selected, the sources are tagged 0 and 2.
            AddCutSources(*cut, i, *list);
        }
    }
    // When nothing was selected, the list is still held by the unique_ptr and is freed on return.
    return anySelected ? list.release() : nullptr;
}

LPlaySourceList* MoviePlaySourceListCreator::CreateAllList(ILStructCutList& folder) {
    const unsigned count = folder.GetCutCount();
    if (count == 0) {
        return nullptr;
    }
    auto list = std::make_unique<LPlaySourceList>();
    for (unsigned i = 0; i < count; ++i) {
        AddCutSources(*folder.GetStructCut(i), i, *list);
    }
    return list.release();
}

PlayListCommand::PlayListCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                 const LCommandId& id, ILClipPreviewerManager* player)
    : ClipKeeperCommand(observable, structManager, id), m_player(player) {}

ILStructCutList* PlayListCommand::selectedFolder(bool clearWhenNoFolder) {
    if (ILStructCutList* folder = structManager().GetSelectedCutList()) {
        return folder;
    }
    // When folders exist but none is selected, the player keeps its list; the request fails either
    // way.
    if (clearWhenNoFolder && structManager().GetCutListCount() == 0) {
        clearPlayer();
    }
    fail(CLIPKEEPER_ERROR_BAD_REQUEST);
    return nullptr;
}

void PlayListCommand::play(LPlaySourceList* list) {
    // Without a player nobody would take the list, so it is deleted here. The commands do not
    // learn of this and still report success.
    if (m_player == nullptr) {
        delete list;
        return;
    }
    // The player owns the list from here on, whether it can play it or not.
    m_player->SetPlaySourceList(list);
}

void PlayListCommand::clearPlayer() {
    if (m_player != nullptr) {
        m_player->ClearPlaySourceList();
    }
}

CommandSetPlayListOnClipPreviewer::CommandSetPlayListOnClipPreviewer(ILCommandObservable& observable,
                                                                     ILDvdStructManager& structManager,
                                                                     ILClipPreviewerManager* player)
    : PlayListCommand(observable, structManager, CLIPKEEPER_SET_PLAY_LIST, player) {}

void* CommandSetPlayListOnClipPreviewer::DoCommand() {
    ILStructCutList* folder = selectedFolder(true);
    // selectedFolder has already set the error, so the result is returned as it stands.
    if (folder == nullptr) {
        return &result();
    }
    MoviePlaySourceListCreator creator;
    // Null covers both an empty folder and one without a selected cut, and both clear the player.
    if (LPlaySourceList* list = creator.CreateSelectedList(*folder)) {
        play(list);
    } else {
        clearPlayer();
    }
    succeed();
    return &result();
}

CommandSetPlayAllListOnClipPreviewer::CommandSetPlayAllListOnClipPreviewer(ILCommandObservable& observable,
                                                                           ILDvdStructManager& structManager,
                                                                           ILClipPreviewerManager* player)
    : PlayListCommand(observable, structManager, CLIPKEEPER_SET_PLAY_ALL_LIST, player) {}

void* CommandSetPlayAllListOnClipPreviewer::DoCommand() {
    ILStructCutList* folder = selectedFolder(false);
    if (folder == nullptr) {
        return &result();
    }
    MoviePlaySourceListCreator creator;
    LPlaySourceList* list = creator.CreateAllList(*folder);
    // Fails before play is reached, which is why the player's current list survives.
    if (list == nullptr) {
        fail(CLIPKEEPER_ERROR_BAD_REQUEST);
        return &result();
    }
    play(list);
    succeed();
    return &result();
}

} // namespace Velmora
