// The video capsule importer's factory.
#pragma once

#include "CapsuleIntake/CapsuleIntakeExport.h"
#include "CapsuleIntake/ILCapsuleIntake.h"

namespace Velmora {

// A new importer with its worker running (null without memory for it); Release ends it.
CAPSULEINTAKE_API ILCapsuleIntake* CreateCapsuleIntake();

} // namespace Velmora
