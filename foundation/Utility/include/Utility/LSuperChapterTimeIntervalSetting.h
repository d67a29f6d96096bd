// LSuperChapterTimeIntervalSetting: the spacing of super chapters, in minutes.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section General, user first, DWORD `ChapterInterval` (minutes). A non-zero value is cached (atomic;
// any thread); 0 or a missing value is read again on every call.
class UTILITY_API LSuperChapterTimeIntervalSetting {
public:
    static constexpr unsigned long UNCONDITIONALLY = 0;
    static constexpr unsigned long EVERY10MINUTES = 10;
    static constexpr unsigned long EVERY20MINUTES = 20;
    static constexpr unsigned long EVERY30MINUTES = 30;
    static constexpr unsigned long EVERY1HOUR = 60;
    static constexpr unsigned long EVERY2HOUR = 120;
    static constexpr unsigned long EVERY1DAY = 1440;

    // 0 when missing.
    static unsigned long GetValue();
    // Saves and caches.
    static void SetValue(unsigned long minutes);
};

} // namespace Velmora
