/*
 * Builds burning results on top of LCommandResult by casting a plain integer to the command id;
 * copying, assignment and destruction are the defaulted ones.
 */
#include "DiscFlowKeeper/LBurningCommandResult.h"

namespace Velmora {

LBurningCommandResult::LBurningCommandResult(int32_t commandId)
    : LCommandResult(static_cast<LCommandId>(commandId)) {}

LBurningCommandResult::LBurningCommandResult(const LBurningCommandResult& other) = default;

LBurningCommandResult& LBurningCommandResult::operator=(const LBurningCommandResult& other) = default;

LBurningCommandResult::~LBurningCommandResult() = default;

} // namespace Velmora
