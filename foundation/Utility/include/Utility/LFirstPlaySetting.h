// LFirstPlaySetting: where playback of a written disc starts (top menu or movie contents).
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section DvdAttributes, user first, DWORD `TopMenuStart`: 0 top menu, 1 movie contents. Cached once
// found (atomic; any thread).
class UTILITY_API LFirstPlaySetting {
public:
    static constexpr int START_FROM_NO_WHERE = -1;
    static constexpr int START_FROM_TOP_MENU = 0;
    static constexpr int START_FROM_MOVIE_CONTENTS = 1;

    // True when the value is 0; false while it is missing.
    static bool IsFirstPlayTopMenu();
    // Save and cache 0 / 1.
    static void SetFirstPlayToTopMenu();
    static void SetFirstPlayPriorityToContentsPlay();
    // For this process only: caches 0 when true, 1 when false.
    static void SetFirstPlayToTopMenuTemporary(bool topMenu);
};

} // namespace Velmora
