// The command ids and error codes that the menu manager's results carry.
#pragma once

#include "Utility/LCommandId.h"

namespace Velmora {

// Button labels of one menu, and of every menu of one group.
inline constexpr LCommandId PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_BUTTONS = static_cast<LCommandId>(5001);
inline constexpr LCommandId PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_GROUP = static_cast<LCommandId>(5002);
inline constexpr LCommandId PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_TITLE = static_cast<LCommandId>(5003);
inline constexpr LCommandId PAGEKEEPER_SET_BUTTON_THUMBNAIL_INFORMATION = static_cast<LCommandId>(5004);
// The text of one button, and of every button of one group.
inline constexpr LCommandId PAGEKEEPER_SET_BUTTON_TITLE_TEXT = static_cast<LCommandId>(5005);
// The music of every menu, and of the menus of one group.
inline constexpr LCommandId PAGEKEEPER_SET_MENU_BGM = static_cast<LCommandId>(5006);
// The title of one menu, of one group's menus, and the first-play choice.
inline constexpr LCommandId PAGEKEEPER_SET_MENU_TITLE_TEXT = static_cast<LCommandId>(5007);
inline constexpr LCommandId PAGEKEEPER_SET_ALL_MENU_TITLE_TEXT = static_cast<LCommandId>(5008);
inline constexpr LCommandId PAGEKEEPER_MAKE_FIRST_PLAY_MOVIE = static_cast<LCommandId>(5009);
inline constexpr LCommandId PAGEKEEPER_SET_FOLDER_INDEX_BUTTON_THUMBNAIL = static_cast<LCommandId>(5010);
inline constexpr LCommandId PAGEKEEPER_SET_MUTE_MENU_BGM = static_cast<LCommandId>(5011);
inline constexpr LCommandId PAGEKEEPER_SET_MUTE_ALL_MENU_BGM = static_cast<LCommandId>(5012);
inline constexpr LCommandId PAGEKEEPER_APPLY_GREAT_MENU_BACKGROUND_MATERIALS = static_cast<LCommandId>(5013);
inline constexpr LCommandId PAGEKEEPER_APPLY_ALL_MENU_BUTTONS = static_cast<LCommandId>(5014);
inline constexpr LCommandId PAGEKEEPER_APPLY_ALL_MENU_TITLE = static_cast<LCommandId>(5015);

// Error codes of a failed result (kind 4).
// The menu, group, button or element the command works on is missing, or an index ran out of range.
inline constexpr ERROR_CODE PAGEKEEPER_ERROR_NO_ELEMENT = static_cast<ERROR_CODE>(450001);
// The first-play movie was not made.
inline constexpr ERROR_CODE PAGEKEEPER_ERROR_FIRST_PLAY_NOT_MADE = static_cast<ERROR_CODE>(450002);

} // namespace Velmora
