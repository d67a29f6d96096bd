// The bodies of the cut-making commands and of the make-folder command.
#include "CutMakingCommands.h"

#include "MakeCutsFromVideoSource.h"
#include "MovieFolderMaker.h"

#include "ClipKeeper/ClipKeeperCommandId.h"

#include "CoreKit/LString.h"
#include "DiscLayout/DiscLayoutExceptions.h"
#include "Utility/LSuperChapterTimeIntervalSetting.h"

namespace Velmora {

// Runs the three ways of making cuts and the making of a folder, each as a command that works when
// DoCommand is called. The shared base stores pointers to the registry and the movie list, and
// each DoCommand builds a maker on the spot and hands it the structure, the registry and the
// result record. The makers differ, while the call on them is the same MakeCutsFromList. Folder
// making has no maker that writes the record, so it sets the outcome itself.
CutMakingCommand::CutMakingCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                   const LCommandId& id, ILAssetItemManager& registry,
                                   const LVideoSourceList& movies)
    : ClipKeeperCommand(observable, structManager, id), m_registry(&registry), m_movies(&movies) {}

CommandMakeCuts::CommandMakeCuts(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                 ILAssetItemManager& registry, const LVideoSourceList& movies)
    : CutMakingCommand(observable, structManager, CLIPKEEPER_MAKE_CUTS, registry, movies) {}

void* CommandMakeCuts::DoCommand() {
    // Neither succeed nor fail is called here: the maker receives the record and the outcome is
    // left to it.
    MakeCutsFromVideoSource(structManager(), registry(), result()).MakeCutsFromList(movies());
    // The pointer leads into this command, so it is valid only while the command lives, and a
    // reader must cast it back to the record type.
    return &result();
}

CommandMakeCutsAndDivide::CommandMakeCutsAndDivide(ILCommandObservable& observable,
                                                   ILDvdStructManager& structManager,
                                                   ILAssetItemManager& registry,
                                                   const LVideoSourceList& movies)
    : CutMakingCommand(observable, structManager, CLIPKEEPER_MAKE_CUTS_AND_DIVIDE, registry, movies) {}

void* CommandMakeCutsAndDivide::DoCommand() {
    MakeCutsFromVideoSourceAndDivide(structManager(), registry(), result()).MakeCutsFromList(movies());
    return &result();
}

CommandMakeCutsWithSuperChapter::CommandMakeCutsWithSuperChapter(ILCommandObservable& observable,
                                                                 ILDvdStructManager& structManager,
                                                                 ILAssetItemManager& registry,
                                                                 const LVideoSourceList& movies)
    : CutMakingCommand(observable, structManager, CLIPKEEPER_MAKE_CUTS_WITH_SUPER_CHAPTER, registry, movies) {
}

void* CommandMakeCutsWithSuperChapter::DoCommand() {
    // Read at run time and not in the constructor, so a setting changed before the command runs
    // still counts.
    const unsigned long minutes = LSuperChapterTimeIntervalSetting::GetValue();
    MakeCutsFromVideoSourceWithSuperChapter(structManager(), registry(), result(), minutes)
        .MakeCutsFromList(movies());
    return &result();
}

CommandMakeMovieFolder::CommandMakeMovieFolder(ILCommandObservable& observable,
                                               ILDvdStructManager& structManager)
    : ClipKeeperCommand(observable, structManager, CLIPKEEPER_MAKE_MOVIE_FOLDER) {}

void* CommandMakeMovieFolder::DoCommand() {
    try {
        MovieFolderMaker(structManager()).MakeFolder(true, LString());
        succeed();
    } catch (const NumberOfElementsIsAlreadyMaximumException&) {
        // A full folder list is an expected outcome and becomes an error code here instead of
        // leaving DoCommand as an exception.
        fail(CLIPKEEPER_ERROR_NO_MORE_FOLDERS);
    }
    return &result();
}

} // namespace Velmora
