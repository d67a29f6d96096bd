// LHdvSourceTranscodeSetting: whether HDV sources are transcoded before or after editing.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// Section HDDisc, user first, DWORD `HDPreTranscode`; cached once found (atomic; any thread).
class UTILITY_API LHdvSourceTranscodeSetting {
public:
    static constexpr int HD_TRANSCODE_NOT_SETTING = -1;
    static constexpr int HD_POST_TRANSCODE = 0;
    static constexpr int HD_PRE_TRANSCODE = 1;

    // True when the value is 1.
    static bool IsPreTranscodeSetting();
    // Save and cache 1 / 0.
    static void SetPreTrancodeSetting();
    static void SetPostTranscodeSetting();
};

} // namespace Velmora
