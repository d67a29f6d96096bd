// ProjectElementNames: the element names of the project file that its writer and readers share, and
// the root names the loader looks for.
#pragma once

#include "CoreKit/LString.h"

#include <array>

namespace Velmora {

// Each saver and reader keeps its own copy. Values are immutable after construction.
class ProjectElementNames {
public:
    enum Name : unsigned {
        THEME_INFORMATION,      // "ThemeInfomation"
        CUT_LIST,               // "CutList"
        CUT,                    // "Cut"
        SLIDE_SHOW_INFORMATION, // "SlideShowInformation"
        VIDEO,                  // "Video"
        AUDIO,                  // "Audio"
        PICTURE,                // "Picture"
        DVD,                    // "Dvd"
        MENU_GROUP,             // "MenuGroup"
        MENU,                   // "Menu"
        STILL_LIST,             // "StillList"
        STILL,                  // "Still"
        BUTTON,                 // "Button"
        TEXT,                   // "Text"
        MOVIE_UNIT,             // "MovieUnit"
        TRANSITION_UNIT,        // "TransitionUnit"
        TITLER_TRANSITION_UNIT, // "TitlerTransitionUnit"
        SUB_TITLE,              // "SubTitle" (never written)
        TRANSITION_SOURCE_LIST, // "TransitionSourceList"
        APP_INFO,               // "AppInfo"
        EFFECT_TEXT,            // "EffectText" (never written)
        LINK_INFO,              // "LinkInfo"
        NAVI_BUTTON,            // "NaviButton"
        NAVI_LINK_INFO,         // "NaviLinkInfo"
        NAME_COUNT
    };

    ProjectElementNames();
    const LString& Get(Name name) const { return m_names[name]; }

private:
    std::array<LString, NAME_COUNT> m_names;
};

// The root element of the current and version-1 formats, its version attribute and values, and the
// root of the HDV project file.
struct ProjectRootNames {
    static const char16_t* const ROOT;         // "ReelcraftProject"
    static const char16_t* const VERSION;      // "version"
    static const char16_t* const VERSION_1_0;  // "1.0"
    static const char16_t* const VERSION_2_0;  // "2.0"
    static const char16_t* const HDV_ROOT;     // "ReelcraftHdvProject"
};

} // namespace Velmora
