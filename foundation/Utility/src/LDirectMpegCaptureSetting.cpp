// LDirectMpegCaptureSetting: direct MPEG capture and its alerts.
#include "Utility/LDirectMpegCaptureSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

// The two capture choices and the two alert flags live in different sections, so each helper below
// is tied to one of them: UsesMpeg to this one, ShowsAlert to the general one.
constexpr const char16_t* CAPTURE_SECTION = u"CamcorderIntake";
constexpr const char16_t* ALERT_SECTION = u"General";
constexpr const char16_t* USE_MPEG_EDIT = u"UseMpegCaptureEdit";
constexpr const char16_t* USE_MPEG_AUTO = u"UseMpegCaptureAuto";
constexpr const char16_t* ALERT_EASYRUN = u"ShowMPEGCaptureAlertEasyrun";
constexpr const char16_t* ALERT_EDIT = u"ShowMPEGCaptureAlertEdit";

// These caches belong to the process and not to an object, so a setter's new value is seen by
// every later caller of the matching getter. Each cache goes with one value name, and a getter and
// its setters must use the same pair.
Detail::NumberCache m_latestEditModeSetting{Detail::CACHE_UNREAD};
Detail::NumberCache m_latestAutomaticModeSetting{Detail::CACHE_UNREAD};
Detail::NumberCache m_latestEditModeAlertSetting{Detail::CACHE_UNREAD};
Detail::NumberCache m_latestAutomaticModeAlertSetting{Detail::CACHE_UNREAD};

// The unread marker doubles as the fallback, so a missing setting does not match MPEG_CAPTURE_USE
// and the answer is false, meaning DV capture.
bool UsesMpeg(Detail::NumberCache& cache, const char16_t* name) {
    return Detail::ReadUntilFound(cache, Detail::CACHE_UNREAD, Detail::UserNumber(CAPTURE_SECTION, name)) ==
           LDirectMpegCaptureSetting::MPEG_CAPTURE_USE;
}

// The fallback here is the "show" value, so a user with no stored choice gets the alert. Any
// stored number other than that one hides it.
bool ShowsAlert(Detail::NumberCache& cache, const char16_t* name) {
    return Detail::ReadOnce(cache, LDirectMpegCaptureSetting::SHOW_MPEG_CAPTURE_ALERT,
                            Detail::UserNumber(ALERT_SECTION, name)) ==
           LDirectMpegCaptureSetting::SHOW_MPEG_CAPTURE_ALERT;
}

} // namespace

bool LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode() {
    return UsesMpeg(m_latestEditModeSetting, USE_MPEG_EDIT);
}

bool LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode() {
    return UsesMpeg(m_latestAutomaticModeSetting, USE_MPEG_AUTO);
}

void LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode() {
    Detail::SaveAndCache(m_latestEditModeSetting, CAPTURE_SECTION, USE_MPEG_EDIT, MPEG_CAPTURE_USE);
}

// Choosing DV writes to the same cache and value name as choosing MPEG, so the two calls overwrite
// each other and the last one counts.
void LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode() {
    Detail::SaveAndCache(m_latestEditModeSetting, CAPTURE_SECTION, USE_MPEG_EDIT, MPEG_CAPTURE_NOT_USE);
}

void LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode() {
    Detail::SaveAndCache(m_latestAutomaticModeSetting, CAPTURE_SECTION, USE_MPEG_AUTO, MPEG_CAPTURE_USE);
}

void LDirectMpegCaptureSetting::UseDvCaptureWhenAutomaticMode() {
    Detail::SaveAndCache(m_latestAutomaticModeSetting, CAPTURE_SECTION, USE_MPEG_AUTO, MPEG_CAPTURE_NOT_USE);
}

// Easyrun and automatic mode are the same thing here: the stored name says Easyrun, the cache says
// automatic.
bool LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEasyrun() {
    return ShowsAlert(m_latestAutomaticModeAlertSetting, ALERT_EASYRUN);
}

bool LDirectMpegCaptureSetting::ShouldShowAlertAboutMpegCapturingWhenEdit() {
    return ShowsAlert(m_latestEditModeAlertSetting, ALERT_EDIT);
}

// The flag is written as 1 or 0 while ShowsAlert compares with SHOW_MPEG_CAPTURE_ALERT, so showing
// the alert again depends on that constant being 1.
void LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEasyrun(bool show) {
    Detail::SaveAndCache(m_latestAutomaticModeAlertSetting, ALERT_SECTION, ALERT_EASYRUN, show ? 1 : 0);
}

void LDirectMpegCaptureSetting::SetShowAlertAboutMpegCapturingWhenEdit(bool show) {
    Detail::SaveAndCache(m_latestEditModeAlertSetting, ALERT_SECTION, ALERT_EDIT, show ? 1 : 0);
}

} // namespace Velmora
