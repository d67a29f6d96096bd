// LPageKeeperCommandResult: a plain command result of the menu manager.
#include "PageKeeper/LPageKeeperCommandResult.h"

namespace Velmora {

LPageKeeperCommandResult::LPageKeeperCommandResult(const LCommandId& id) : LCommandResult(id) {}

LPageKeeperCommandResult::LPageKeeperCommandResult(const LPageKeeperCommandResult& other) = default;

LPageKeeperCommandResult&
LPageKeeperCommandResult::operator=(const LPageKeeperCommandResult& other) = default;

LPageKeeperCommandResult::~LPageKeeperCommandResult() = default;

} // namespace Velmora
