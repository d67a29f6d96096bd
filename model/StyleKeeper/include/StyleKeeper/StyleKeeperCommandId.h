// The command ids and error codes that the theme manager's results carry.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

inline constexpr LCommandId STYLEKEEPER_SELECT_THEME = static_cast<LCommandId>(4001);
inline constexpr LCommandId STYLEKEEPER_SELECT_THEME_CATEGORY = static_cast<LCommandId>(4002);
inline constexpr LCommandId STYLEKEEPER_GENERATE_DVD_STRUCT_TREE = static_cast<LCommandId>(4003);
inline constexpr LCommandId STYLEKEEPER_RESET_BGMS = static_cast<LCommandId>(4004);
inline constexpr LCommandId STYLEKEEPER_RESET_TEXT_PROPERTIES = static_cast<LCommandId>(4005);
inline constexpr LCommandId STYLEKEEPER_RESET_ATTACK_MOVIE = static_cast<LCommandId>(4006);

// A category index out of range, or no category with the GUID.
inline constexpr ERROR_CODE STYLEKEEPER_NO_SUCH_CATEGORY = static_cast<ERROR_CODE>(440001);
// A theme index out of range, no theme with the GUID in the selected category, or (resets) no selected
// category or theme.
inline constexpr ERROR_CODE STYLEKEEPER_NO_SUCH_THEME = static_cast<ERROR_CODE>(440002);
// A theme selected while no category is.
inline constexpr ERROR_CODE STYLEKEEPER_NO_SELECTED_CATEGORY = static_cast<ERROR_CODE>(440003);
// The menu-tree generator or resetter failed.
inline constexpr ERROR_CODE STYLEKEEPER_GENERATION_FAILED = static_cast<ERROR_CODE>(440005);
// The selected theme could not be used; the default theme was applied instead.
inline constexpr ERROR_CODE STYLEKEEPER_DEFAULT_THEME_APPLIED = static_cast<ERROR_CODE>(440006);
// Neither the selected theme nor the default theme could be used.
inline constexpr ERROR_CODE STYLEKEEPER_NO_USABLE_THEME = static_cast<ERROR_CODE>(440007);
// A great-menu theme refused: the structure holds more movie items than such a menu can show.
inline constexpr ERROR_CODE STYLEKEEPER_TOO_MANY_MOVIE_ITEMS = static_cast<ERROR_CODE>(440008);

// The most movie items a great-menu theme accepts.
inline constexpr unsigned STYLEKEEPER_GREAT_MENU_MAX_MOVIE_ITEMS = 90;

} // namespace Velmora
