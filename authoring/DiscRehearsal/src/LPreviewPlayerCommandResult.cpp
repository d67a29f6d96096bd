// LPreviewPlayerCommandResult: a plain record.
#include "DiscRehearsal/LPreviewPlayerCommandResult.h"

namespace Velmora {

// Starts each record with the player's default command, cast to LCommandId because the base class
// takes that type; copy, assignment and destruction are the compiler's member-wise defaults.
LPreviewPlayerCommandResult::LPreviewPlayerCommandResult()
    : LCommandResult(static_cast<LCommandId>(PREVIEW_PLAYER_COMMAND_DEFAULT)) {}

LPreviewPlayerCommandResult::LPreviewPlayerCommandResult(const LPreviewPlayerCommandResult& other) = default;

LPreviewPlayerCommandResult& LPreviewPlayerCommandResult::operator=(const LPreviewPlayerCommandResult& other) = default;

LPreviewPlayerCommandResult::~LPreviewPlayerCommandResult() = default;

} // namespace Velmora
