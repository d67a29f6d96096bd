// The command ids and error codes that a generation's results carry.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

// The command id of a result that no run has started yet.
inline constexpr LCommandId ASLAYOUTBUILDER_DEFAULT = static_cast<LCommandId>(2);
// The three generation modes; a run reports under the id of its mode.
inline constexpr LCommandId ASLAYOUTBUILDER_QUICK_PREVIEW = static_cast<LCommandId>(6001);
inline constexpr LCommandId ASLAYOUTBUILDER_ELABORATE_PREVIEW = static_cast<LCommandId>(6002);
inline constexpr LCommandId ASLAYOUTBUILDER_BURNING = static_cast<LCommandId>(6003);

// Generation failures.
inline constexpr ERROR_CODE ASLAYOUTBUILDER_ERROR_UNKNOWN = static_cast<ERROR_CODE>(9999);
inline constexpr ERROR_CODE ASLAYOUTBUILDER_ERROR_FILE_FAILED = static_cast<ERROR_CODE>(10006);
inline constexpr ERROR_CODE ASLAYOUTBUILDER_ERROR_CONVERSION_FAILED = static_cast<ERROR_CODE>(310000);
inline constexpr ERROR_CODE ASLAYOUTBUILDER_ERROR_PROJECT = static_cast<ERROR_CODE>(310001);
inline constexpr ERROR_CODE ASLAYOUTBUILDER_ERROR_RETRY_REENCODING = static_cast<ERROR_CODE>(331000);

} // namespace Velmora
