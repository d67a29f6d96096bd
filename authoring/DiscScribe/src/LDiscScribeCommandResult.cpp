// LDiscScribeCommandResult: a plain record.
#include "DiscScribe/LDiscScribeCommandResult.h"

namespace Velmora {

LDiscScribeCommandResult::LDiscScribeCommandResult(const LCommandId& id) : LCommandResult(id) {}

LDiscScribeCommandResult::LDiscScribeCommandResult(const LDiscScribeCommandResult& other) = default;

LDiscScribeCommandResult& LDiscScribeCommandResult::operator=(const LDiscScribeCommandResult& other) = default;

LDiscScribeCommandResult::~LDiscScribeCommandResult() = default;

} // namespace Velmora
