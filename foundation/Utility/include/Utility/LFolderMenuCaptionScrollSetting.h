// LFolderMenuCaptionScrollSetting: whether folder-menu captions scroll.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section DvdTheme, user first, DWORD `EnableFolderMenuCaptionScroll`.
class UTILITY_API LFolderMenuCaptionScrollSetting {
public:
    static constexpr int FOLDER_MENU_CAPTION_PROPERTY_NOT_SETTING = -1;
    static constexpr int FOLDER_MENU_CAPTION_PROPERTY_NOCHANGE = 0;
    static constexpr int FOLDER_MENU_CAPTION_SCROLL_ENABLE = 1;

    // Save 1 / 0; the cache is not touched.
    static void SetFolderMenuCaptionScrollEnable();
    static void SetFolderMenuCaptionPropertyNoChange();
    // True exactly while no value is stored; once any value is found it is cached (atomic) and the
    // answer is false for the rest of the process.
    static bool IsFolderMenuCaptionPropertyEnable();
};

} // namespace Velmora
