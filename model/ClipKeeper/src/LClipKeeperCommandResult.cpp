// LClipKeeperCommandResult: a command result with the movies that failed.
#include "ClipKeeper/LClipKeeperCommandResult.h"

namespace Velmora {

LClipKeeperCommandResult::LClipKeeperCommandResult(const LCommandId& id) : LCommandResult(id) {}

LClipKeeperCommandResult::LClipKeeperCommandResult(const LClipKeeperCommandResult& other) = default;

LClipKeeperCommandResult&
LClipKeeperCommandResult::operator=(const LClipKeeperCommandResult& other) = default;

LClipKeeperCommandResult::~LClipKeeperCommandResult() = default;

} // namespace Velmora
