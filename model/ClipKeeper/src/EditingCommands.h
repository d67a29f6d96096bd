// The movie manager's cut and movie-folder editing commands.
#pragma once

#include "ClipKeeperCommand.h"

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"

#include <cstdint>

namespace Velmora {

class ILStructCut;
class ILStructCutList;
class ILStructDvd;
class ILStructTitlerTransitionUnit;

// A command that edits the selected folder.
class FolderEditCommand : public ClipKeeperCommand {
public:
    using ClipKeeperCommand::ClipKeeperCommand;

protected:
    // The selected folder, or null after failing with 420000 (none selected) or 420009 (locked).
    ILStructCutList* editableFolder();
};

class CommandCombineCuts final : public FolderEditCommand {
public:
    CommandCombineCuts(ILCommandObservable& observable, ILDvdStructManager& structManager, int32_t source,
                       int32_t target);

protected:
    void* DoCommand() override;

private:
    int32_t m_source;
    int32_t m_target;
};

class CommandDivideCut final : public FolderEditCommand {
public:
    CommandDivideCut(ILCommandObservable& observable, ILDvdStructManager& structManager, int32_t cutIndex,
                     const LVideoTime& position, bool allowRemovingTransition);

protected:
    void* DoCommand() override;

private:
    int32_t m_cutIndex;
    LVideoTime m_position;
    uint8_t m_allowRemovingTransition;
};

class CommandSetChapterName final : public FolderEditCommand {
public:
    CommandSetChapterName(ILCommandObservable& observable, ILDvdStructManager& structManager,
                          int32_t cutIndex, const LString& name);

protected:
    void* DoCommand() override;

private:
    int32_t m_cutIndex;
    LString m_name;
};

// The titler is the caller's until the structure places its copy.
class CommandSetTitlerCut final : public FolderEditCommand {
public:
    CommandSetTitlerCut(ILCommandObservable& observable, ILDvdStructManager& structManager, int32_t cutIndex,
                        ILStructTitlerTransitionUnit* titler);

protected:
    void* DoCommand() override;

private:
    int32_t m_cutIndex;
    ILStructTitlerTransitionUnit* m_titler;
};

class CommandRemoveTitlerCut final : public FolderEditCommand {
public:
    CommandRemoveTitlerCut(ILCommandObservable& observable, ILDvdStructManager& structManager,
                           int32_t cutIndex);

protected:
    void* DoCommand() override;

private:
    int32_t m_cutIndex;
};

class CommandMoveCutsTo final : public FolderEditCommand {
public:
    CommandMoveCutsTo(ILCommandObservable& observable, ILDvdStructManager& structManager, int32_t target);

protected:
    void* DoCommand() override;

private:
    int32_t m_target;
};

class CommandMoveCutsToAnotherFolder final : public FolderEditCommand {
public:
    CommandMoveCutsToAnotherFolder(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                   uint32_t folderIndex);

protected:
    void* DoCommand() override;

private:
    uint32_t m_folderIndex;
};

// The selected cuts of the selected folder into the trash.
class CommandRemoveCuts final : public FolderEditCommand {
public:
    CommandRemoveCuts(ILCommandObservable& observable, ILDvdStructManager& structManager);

protected:
    void* DoCommand() override;
};

// The selected trash cuts back into the selected folder; the first of them may switch the video
// system of a disc without cuts.
class CommandRestoreCuts final : public ClipKeeperCommand {
public:
    CommandRestoreCuts(ILCommandObservable& observable, ILDvdStructManager& structManager);

protected:
    void* DoCommand() override;

private:
    // False after failing the result when the cut's movie cannot come back.
    bool checkVideoSystem(ILStructCut& cut, int32_t& expected, bool& switched);

    LErrorFileList m_failedFiles;
    ILStructDvd* m_disc;
};

// The selected trash cuts, deleted for good.
class CommandDeleteCuts final : public ClipKeeperCommand {
public:
    CommandDeleteCuts(ILCommandObservable& observable, ILDvdStructManager& structManager);

protected:
    void* DoCommand() override;
};

class CommandEmptyMovieTrash final : public ClipKeeperCommand {
public:
    CommandEmptyMovieTrash(ILCommandObservable& observable, ILDvdStructManager& structManager);

protected:
    void* DoCommand() override;
};

class CommandSelectMovieFolder final : public ClipKeeperCommand {
public:
    CommandSelectMovieFolder(ILCommandObservable& observable, ILDvdStructManager& structManager,
                             int32_t folderIndex);

protected:
    void* DoCommand() override;

private:
    int32_t m_folderIndex;
};

// The name is taken as given, not made unique.
class CommandSetMovieFolderName final : public ClipKeeperCommand {
public:
    CommandSetMovieFolderName(ILCommandObservable& observable, ILDvdStructManager& structManager,
                              int32_t folderIndex, const LString& name);

protected:
    void* DoCommand() override;

private:
    int32_t m_folderIndex;
    LString m_name;
};

// The selected folder to `target`, or to the last place for a target past the end.
class CommandMoveMovieFolderTo final : public ClipKeeperCommand {
public:
    CommandMoveMovieFolderTo(ILCommandObservable& observable, ILDvdStructManager& structManager,
                             uint32_t target);

protected:
    void* DoCommand() override;

private:
    uint32_t m_target;
};

// Deletes the selected folder when it is empty and not the last one.
class CommandDeleteMovieFolder final : public ClipKeeperCommand {
public:
    CommandDeleteMovieFolder(ILCommandObservable& observable, ILDvdStructManager& structManager);

protected:
    void* DoCommand() override;
};

} // namespace Velmora
