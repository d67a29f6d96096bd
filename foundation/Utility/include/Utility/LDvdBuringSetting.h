// LDvdBuringSetting: quick burning of a further copy and the use of DVD-R dual-layer media.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section General, user first. The quick-copy flag is read once per process (atomic cache, any
// thread); every ask is written to the file log.
class UTILITY_API LDvdBuringSetting {
public:
    // `BurningOneMoreDiskQuickly`: true when non-zero; false when missing.
    static bool IsBurningOneMoreDiskQuickly();
    // Saves 0 or 1 and sets the cache (a cache not read yet stays unread and reads the saved value).
    static void SetBurningOneMoreDiskQuickly(bool quickly);
    // For this process only (the authoring-server executor): sets the cache as read, saves nothing.
    static void SetBurningOneMoreDiskQuicklyForBuildHost(bool quickly);
    // `NonUsableDvdMRDL`, read on every call: true unless present and non-zero.
    static bool CanUseDvdMinusRDualLayerMedia();
    // Does nothing.
    static void PermitToUseDvdMinusRDualLayerMedia(bool permit);

private:
    static bool retrieveValueFromRegistry();
};

} // namespace Velmora
