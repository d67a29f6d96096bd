// The command id of the conversion and extraction reports that FormatShifter builds.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

inline constexpr LCommandId FORMAT_SHIFTER_COMMAND_ID = static_cast<LCommandId>(12000);

} // namespace Velmora
