// LImportItemResult: the importing packages' item report.
#include "Utility/LImportItemResult.h"

namespace Velmora {

// Out of line so that the record has one vtable and type, in Utility, for every deliverable.
LImportItemResult::~LImportItemResult() = default;

} // namespace Velmora
