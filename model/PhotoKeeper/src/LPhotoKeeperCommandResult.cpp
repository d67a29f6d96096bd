// LPhotoKeeperCommandResult: a command result with the files an import could not use.
#include "PhotoKeeper/LPhotoKeeperCommandResult.h"

#include "PhotoKeeper/PhotoKeeperCommandId.h"

namespace Velmora {

LPhotoKeeperCommandResult::LPhotoKeeperCommandResult() : LCommandResult(PHOTOKEEPER_DEFAULT) {}

LPhotoKeeperCommandResult::LPhotoKeeperCommandResult(const LCommandId& id) : LCommandResult(id) {}

LPhotoKeeperCommandResult::LPhotoKeeperCommandResult(const LPhotoKeeperCommandResult& other) = default;

LPhotoKeeperCommandResult&
LPhotoKeeperCommandResult::operator=(const LPhotoKeeperCommandResult& other) = default;

LPhotoKeeperCommandResult::~LPhotoKeeperCommandResult() = default;

} // namespace Velmora
