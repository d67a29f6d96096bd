// ThemeMenuType: the kind of menus the themes of a category make.
#pragma once

namespace Velmora {

// The values a category's description names, and the theme manager's "no menu".
enum ThemeMenuType : int {
    STILL_MENU = 0,      // "still"
    MOTION_MENU = 1,     // "motion"
    GREAT_MENU = 2,      // "great"
    STILL_ONLY_MENU = 3, // "still_ony"
    NO_MENU = 4,         // no menu tree applied
};

// Motion and great menus move; the others are still.
inline bool IsMotionMenuType(int menuType) {
    return menuType == MOTION_MENU || menuType == GREAT_MENU;
}

} // namespace Velmora
