// LExtractCommandResult: construction and the out-of-line destructor.
#include "FormatShifter/LExtractCommandResult.h"

#include "TBaseU/TImage.h"

namespace Velmora {

LExtractCommandResult::LExtractCommandResult(const LCommandId& id) : LCommandResult(id) {}
LExtractCommandResult::~LExtractCommandResult() = default;

} // namespace Velmora
