// LGenerationResult: the report record of a generation run.
#include "AsLayoutBuilder/LGenerationResult.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"

namespace Velmora {

LGenerationResult::LGenerationResult() : LCommandResult(ASLAYOUTBUILDER_DEFAULT) {}

LGenerationResult::~LGenerationResult() = default;

} // namespace Velmora
