// LConvertCommandResult: construction and the out-of-line destructor.
#include "FormatShifter/LConvertCommandResult.h"

namespace Velmora {

LConvertCommandResult::LConvertCommandResult(const LCommandId& id) : LCommandResult(id) {}
LConvertCommandResult::~LConvertCommandResult() = default;

} // namespace Velmora
