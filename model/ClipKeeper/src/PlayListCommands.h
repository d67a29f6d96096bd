// The movie player's play lists: the selected cuts, or every cut, of the selected folder.
#pragma once

#include "ClipKeeperCommand.h"

namespace Velmora {

class ILClipPreviewerManager;
class ILStructCut;
class ILStructCutList;
class LPlaySourceList;

// Builds play lists from a folder: one play source per media unit of each cut, tagged with the
// cut's index in the folder and showing the cut's thumbnail. A list returned is the caller's.
class MoviePlaySourceListCreator {
public:
    MoviePlaySourceListCreator() = default;
    MoviePlaySourceListCreator(const MoviePlaySourceListCreator&) = delete;
    MoviePlaySourceListCreator& operator=(const MoviePlaySourceListCreator&) = delete;
    virtual ~MoviePlaySourceListCreator();

    // Appends the sources of `cut`, tagged `cutIndex`, in the order of its media units.
    void AddCutSources(ILStructCut& cut, unsigned cutIndex, LPlaySourceList& list);
    // Null for a folder without cuts or without a selected cut.
    LPlaySourceList* CreateSelectedList(ILStructCutList& folder);
    // Null for a folder without cuts.
    LPlaySourceList* CreateAllList(ILStructCutList& folder);
};

// What both play-list commands share: the movie player (the movie manager's; may be null when it
// could not be made, and then nothing is played) and the way a list is handed over.
class PlayListCommand : public ClipKeeperCommand {
public:
    PlayListCommand(ILCommandObservable& observable, ILDvdStructManager& structManager, const LCommandId& id,
                    ILClipPreviewerManager* player);

protected:
    // The selected folder; null after failing with 420000. With `clearWhenNoFolder`, a structure
    // without any folder also clears the player's list.
    ILStructCutList* selectedFolder(bool clearWhenNoFolder);
    // The player takes `list` (which is deleted when there is no player).
    void play(LPlaySourceList* list);
    void clearPlayer();

private:
    ILClipPreviewerManager* m_player;
};

// 2019: plays the selected cuts of the selected folder; with none selected the player's list is
// cleared (and the command still succeeds).
class CommandSetPlayListOnClipPreviewer final : public PlayListCommand {
public:
    CommandSetPlayListOnClipPreviewer(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                      ILClipPreviewerManager* player);

protected:
    void* DoCommand() override;
};

// 2020: plays every cut of the selected folder; an empty folder fails with 420000 and the player
// is left as it was.
class CommandSetPlayAllListOnClipPreviewer final : public PlayListCommand {
public:
    CommandSetPlayAllListOnClipPreviewer(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                         ILClipPreviewerManager* player);

protected:
    void* DoCommand() override;
};

} // namespace Velmora
