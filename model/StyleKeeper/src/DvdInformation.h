// DvdInformation: what a theme layout file describes: a menu layout per kind of menu group, the
// opening items and the effect page GUIDs.
#pragma once

#include "LayoutInformation.h"
#include "ThemeGuidInformation.h"

#include "Utility/LGuid.h"

#include "CoreKit/LString.h"

namespace Velmora {

// One menu group of the layout: its own opening items, its style file and its menu.
struct MenuGroupInformation {
    LString attackMovie;
    LString attackBgm;
    LString styleSource;
    MenuInformation menu;
    LGuid attackPlugin;
    LGuid attackPluginType;
};

// The whole layout file, held by the theme once read. Paths are absolute; the attack movie is empty
// for a shake opening, whose plug-in GUIDs are then set. A plain value.
struct DvdInformation {
    int language = LANGUAGE_NONE;
    MenuGroupInformation topGroup;
    MenuGroupInformation chapterGroup;
    MenuGroupInformation stillGroup;
    MenuGroupInformation chapterFolderGroup;
    MenuGroupInformation stillFolderGroup;
    ThemeGuidInformation themeGuids;
    LString attackMovie;
    LGuid attackPlugin;
    LGuid attackPluginType;
    LString attackBgm;

    // The field of a MenuGroupKind; null for NO_GROUP or another value.
    MenuGroupInformation* GetGroup(int kind);
    const MenuGroupInformation* GetGroup(int kind) const;
};

} // namespace Velmora
