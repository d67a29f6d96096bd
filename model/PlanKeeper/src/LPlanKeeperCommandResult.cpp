// LPlanKeeperCommandResult: a command result of the project manager.
#include "PlanKeeper/LPlanKeeperCommandResult.h"

#include "PlanKeeper/PlanKeeperCommandId.h"

namespace Velmora {

// Starts a command result under the id PLANKEEPER_DEFAULT, so one nobody has filled in can be told
// apart; copying, assignment and destruction are the defaults, defined out of line.
LPlanKeeperCommandResult::LPlanKeeperCommandResult() : LCommandResult(PLANKEEPER_DEFAULT) {}

LPlanKeeperCommandResult::LPlanKeeperCommandResult(const LPlanKeeperCommandResult& other) = default;

LPlanKeeperCommandResult& LPlanKeeperCommandResult::operator=(const LPlanKeeperCommandResult& other) = default;

LPlanKeeperCommandResult::~LPlanKeeperCommandResult() = default;

} // namespace Velmora
