// LBuildHostSetting: the authoring server's program, index file and time-outs.
#include "Utility/LBuildHostSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

// Serves the authoring server's paths and time-outs from process-wide caches filled from the
// user's settings. Each getter pairs one cache with one value name, and the time-outs also pass a
// default through a shared helper. Nothing here writes a setting.
constexpr const char16_t* SECTION = u"BuildHost";

Detail::StringCache m_buildHostExePath;
Detail::StringCache m_themeCategoryIndexFilePath;
// The time-out caches start at 0 and not at CACHE_UNREAD, matching ReadNonZero, so 0 does not
// serve as a real time-out.
Detail::NumberCache m_synchronousFunctionTimeOutMilliSec{0};
Detail::NumberCache m_updateMediaAsyncTimeOutMilliSec{0};
Detail::NumberCache m_communicationTimeOutMilliSec{0};
Detail::NumberCache m_initializeTimeOutMilliSec{0};
Detail::NumberCache m_applicationAliveCheckInteralTimeMilliSec{0};
Detail::NumberCache m_applicationAliveCheckIntervalTimeInWritingMilliSec{0};

// Keeps section and caching policy the same for all time-outs; callers differ only in cache, name
// and default. Each needs its own cache, or two settings would share one number.
unsigned long TimeOut(Detail::NumberCache& cache, const char16_t* name, uint32_t defaultValue) {
    return Detail::ReadNonZero(cache, defaultValue, Detail::DefaultCaching::Cached,
                               Detail::UserNumber(SECTION, name));
}

} // namespace

// The Global prefix puts a Windows object name in the namespace shared by all sessions, so
// processes in different logon sessions meet on the same mutex.
const char16_t* const LBuildHostSetting::BUILD_HOST_MUTEX_NAME =
    u"Global\\069F9F06-939F-4768-BE7F-265E64393E60";
const char16_t* const LBuildHostSetting::BUILD_HOST_MUTEX_NAME_AUDIRAL =
    u"Global\\Kovo_Audiral_SuppressLaunching";

// Returns a reference, not a copy. The value sits in the General section, unlike the other
// settings here.
const LString& LBuildHostSetting::GetBuildHostExePath() {
    return Detail::ReadWhileEmpty(m_buildHostExePath, Detail::UserText(u"General", u"AuthoringAppPath"));
}

const LString& LBuildHostSetting::GetAuthoringThemeCategoryIndexFilePath() {
    return Detail::ReadWhileEmpty(m_themeCategoryIndexFilePath,
                                  Detail::UserText(SECTION, u"AuthoringThemeCategoryIndexFilePath"));
}

unsigned long LBuildHostSetting::GetSynchronousFunctionTimeOutMilliSec() {
    return TimeOut(m_synchronousFunctionTimeOutMilliSec, u"SynchronousFunctionTimeOut", 2000);
}

unsigned long LBuildHostSetting::GetUpdateMediaAsyncTimeOutMilliSec() {
    return TimeOut(m_updateMediaAsyncTimeOutMilliSec, u"UpdateMediaAsyncTimeOut", 20000);
}

unsigned long LBuildHostSetting::GetBuildHostCommunicationTimeOutMilliSec() {
    return TimeOut(m_communicationTimeOutMilliSec, u"CommunicationTimeOut", 1000);
}

unsigned long LBuildHostSetting::GetBuildHostInitializeTimeOutMilliSec() {
    return TimeOut(m_initializeTimeOutMilliSec, u"InitializeTimeOut", 30000);
}

unsigned long LBuildHostSetting::GetApplicationAliveCheckInteralTimeMilliSec() {
    // The spelling of the value name is part of the stored setting: correcting it would leave
    // values saved under this name unread.
    return TimeOut(m_applicationAliveCheckInteralTimeMilliSec, u"ApplicationAliveCheckInteralTime", 30000);
}

unsigned long LBuildHostSetting::GetApplicationAliveCheckIntervalTimeInWritingMilliSec() {
    // Has its own cache and a longer default than the ordinary interval, 70000 ms against 30000
    // ms.
    return TimeOut(m_applicationAliveCheckIntervalTimeInWritingMilliSec,
                   u"ApplicationAliveCheckIntervalTimeInWriting", 70000);
}

} // namespace Velmora
