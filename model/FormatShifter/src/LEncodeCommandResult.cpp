// LEncodeCommandResult: construction and the out-of-line destructor.
#include "FormatShifter/LEncodeCommandResult.h"

namespace Velmora {

LEncodeCommandResult::LEncodeCommandResult(const LCommandId& id) : LCommandResult(id) {}
LEncodeCommandResult::~LEncodeCommandResult() = default;

} // namespace Velmora
