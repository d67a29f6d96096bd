// LDirectMpegCaptureSetting: whether camcorder captures go straight to MPEG, and the MPEG alerts.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// User first. Caches are atomic, so any thread may ask.
class UTILITY_API LDirectMpegCaptureSetting {
public:
    static constexpr int MPEG_CAPTURE_UNKNOWN = -1;
    static constexpr int MPEG_CAPTURE_NOT_USE = 0;
    static constexpr int MPEG_CAPTURE_USE = 1;
    static constexpr int UNKNOWN_MPEG_CAPTURE_ALERT = -1;
    static constexpr int HIDE_MPEG_CAPTURE_ALERT = 0;
    static constexpr int SHOW_MPEG_CAPTURE_ALERT = 1;

    // CamcorderIntake `UseMpegCaptureEdit` / `UseMpegCaptureAuto`: cached once found; true when 1,
    // false while missing.
    static bool ShouldUseMpegCaptureWhenEditMode();
    static bool ShouldUseMpegCaptureWhenAutomaticMode();
    // Save and cache 1 (MPEG) or 0 (DV).
    static void UseMpegCaptureWhenEditMode();
    static void UseDvCaptureWhenEditMode();
    static void UseMpegCaptureWhenAutomaticMode();
    static void UseDvCaptureWhenAutomaticMode();
    // General `ShowMPEGCaptureAlertEasyrun` / `ShowMPEGCaptureAlertEdit`: read once; 1 (show) when
    // missing; true when the cached value is 1.
    static bool ShouldShowAlertAboutMpegCapturingWhenEasyrun();
    static bool ShouldShowAlertAboutMpegCapturingWhenEdit();
    // Save and cache 1 or 0.
    static void SetShowAlertAboutMpegCapturingWhenEasyrun(bool show);
    static void SetShowAlertAboutMpegCapturingWhenEdit(bool show);
};

} // namespace Velmora
