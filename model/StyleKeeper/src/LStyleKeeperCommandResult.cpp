// LStyleKeeperCommandResult: a command result of the theme manager.
#include "StyleKeeper/LStyleKeeperCommandResult.h"

namespace Velmora {

LStyleKeeperCommandResult::LStyleKeeperCommandResult(const LCommandId& id) : LCommandResult(id) {}

LStyleKeeperCommandResult::LStyleKeeperCommandResult(const LStyleKeeperCommandResult& other) = default;

LStyleKeeperCommandResult&
LStyleKeeperCommandResult::operator=(const LStyleKeeperCommandResult& other) = default;

LStyleKeeperCommandResult::~LStyleKeeperCommandResult() = default;

} // namespace Velmora
