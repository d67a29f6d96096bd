// ClipKeeperCommand: the base of the movie manager's commands: the structure and the result record.
#pragma once

#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "ActionRunner/ILCommand.h"

namespace Velmora {

class ILDvdStructManager;

// A concrete command keeps copies of its arguments and overrides DoCommand, which sets the result's
// kind (2 on success, 4 with an error code on failure) and returns the record.
class ClipKeeperCommand : public ILCommand {
public:
    ClipKeeperCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                      const LCommandId& id);
    ~ClipKeeperCommand() override;

protected:
    ILDvdStructManager& structManager() const { return *m_structManager; }
    LClipKeeperCommandResult& result() { return m_result; }
    // Sets kind 4 with `error`.
    void fail(ERROR_CODE error);
    void succeed();

private:
    ILDvdStructManager* m_structManager;
    LClipKeeperCommandResult m_result;
};

} // namespace Velmora
