// The movie manager's cut-making commands and the make-folder command.
#pragma once

#include "ClipKeeperCommand.h"

namespace Velmora {

class ILAssetItemManager;
class LVideoSourceList;

// The base of the three cut-making commands: the registry and the caller's list, which must stay
// valid until the command has run (neither is owned).
class CutMakingCommand : public ClipKeeperCommand {
public:
    CutMakingCommand(ILCommandObservable& observable, ILDvdStructManager& structManager, const LCommandId& id,
                     ILAssetItemManager& registry, const LVideoSourceList& movies);

protected:
    ILAssetItemManager& registry() const { return *m_registry; }
    const LVideoSourceList& movies() const { return *m_movies; }

private:
    ILAssetItemManager* m_registry;
    const LVideoSourceList* m_movies;
};

// One cut per chapter span of each movie.
class CommandMakeCuts final : public CutMakingCommand {
public:
    CommandMakeCuts(ILCommandObservable& observable, ILDvdStructManager& structManager,
                    ILAssetItemManager& registry, const LVideoSourceList& movies);

protected:
    void* DoCommand() override;
};

// Chapter spans divided into pieces.
class CommandMakeCutsAndDivide final : public CutMakingCommand {
public:
    CommandMakeCutsAndDivide(ILCommandObservable& observable, ILDvdStructManager& structManager,
                             ILAssetItemManager& registry, const LVideoSourceList& movies);

protected:
    void* DoCommand() override;
};

// Divided, with recording-time groups on the menu (the interval read when the command runs).
class CommandMakeCutsWithSuperChapter final : public CutMakingCommand {
public:
    CommandMakeCutsWithSuperChapter(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                    ILAssetItemManager& registry, const LVideoSourceList& movies);

protected:
    void* DoCommand() override;
};

// A new last folder, selected, with the first free default name.
class CommandMakeMovieFolder final : public ClipKeeperCommand {
public:
    CommandMakeMovieFolder(ILCommandObservable& observable, ILDvdStructManager& structManager);

protected:
    void* DoCommand() override;
};

} // namespace Velmora
