// LCapsuleIntakeCommandResult: the video capsule importer's report on one capsule to its observers.
#pragma once

#include "Utility/LImportItemResult.h"

namespace Velmora {

// What one report says of the imported capsule.
using ILCapsuleIntakeObservable = ILImportItemObservable;

// The command id of the capsule importer's reports.
constexpr LCommandId CAPSULE_INTAKE_COMMAND = static_cast<LCommandId>(15100);

class LCapsuleIntakeCommandResult final : public LImportItemResult {
public:
    LCapsuleIntakeCommandResult() : LImportItemResult(CAPSULE_INTAKE_COMMAND) {}
};

} // namespace Velmora
