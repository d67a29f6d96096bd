// PageKeeperCommand: the base of the menu manager's commands, and the steps several of them share.
#pragma once

#include "PageKeeper/LPageKeeperCommandResult.h"

#include "ActionRunner/ILCommand.h"

namespace Velmora {

class ILDvdStructManager;
class ILStructDvd;

// A concrete command keeps copies of its arguments and overrides DoCommand, which sets the result's
// kind (2 on success, 4 with an error code on failure) and returns the record. Plain commands: they
// run once, on the runner's calling thread.
class PageKeeperCommand : public ILCommand {
public:
    PageKeeperCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                      const LCommandId& id);
    ~PageKeeperCommand() override;

protected:
    ILDvdStructManager& structManager() const { return *m_structManager; }
    ILStructDvd& root() const;
    LPageKeeperCommandResult& result() { return m_result; }
    // Kind 4 with `error`; returns the record.
    void* fail(ERROR_CODE error);
    // Kind 2; returns the record.
    void* succeed();
    // When the first-play unit is a transition rendered by a plug-in, its rendered opening clip ends
    // on the top menu as it was: drop the clip and keep the background material, its origin and its
    // numbers, so that a new clip is made for the changed menu.
    void resetOpeningClip();

private:
    ILDvdStructManager* m_structManager;
    LPageKeeperCommandResult m_result;
};

} // namespace Velmora
