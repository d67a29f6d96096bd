// LCommandResult: the base record of command reports.
#include "Utility/LCommandResult.h"

namespace Velmora {

LCommandResult::LCommandResult(const LCommandId& id) : m_commandId(id) {}

// Out of line so that the class has one vtable and type, in Utility, for every deliverable.
LCommandResult::~LCommandResult() = default;

} // namespace Velmora
