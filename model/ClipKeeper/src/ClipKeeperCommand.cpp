// ClipKeeperCommand: what every movie-manager command shares.
#include "ClipKeeperCommand.h"

namespace Velmora {

// Keeps the structure manager as a pointer without owning it, and opens one result record under
// the command's id, which fail or succeed later completes.
ClipKeeperCommand::ClipKeeperCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                     const LCommandId& id)
    : ILCommand(observable, COMMAND_TYPE_DEFAULT), m_structManager(&structManager), m_result(id) {}

ClipKeeperCommand::~ClipKeeperCommand() = default;

void ClipKeeperCommand::fail(ERROR_CODE error) {
    m_result.SetResult(COMMAND_RESULT_FAILED);
    m_result.SetError(error);
}

// Sets the kind alone; the error code is not written.
void ClipKeeperCommand::succeed() {
    m_result.SetResult(COMMAND_RESULT_COMPLETED);
}

} // namespace Velmora
