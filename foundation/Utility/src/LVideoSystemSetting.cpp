// LVideoSystemSetting: the saved video mode and the process video system.
#include "Utility/LVideoSystemSetting.h"

#include "SettingsStore.h"
#include "Utility/LVideoTime.h"

namespace Velmora {
namespace {

// Keeps the current video system in two places: a cached mode number here and the frame grid in
// LVideoTime. setNtscParams and setPalParams change both together; the permanent setters save the
// user's choice first, and the temporary one skips the save. Loading the saved mode concerns the
// cache only and does not switch LVideoTime.
constexpr const char16_t* SECTION = u"General";
constexpr const char16_t* VIDEO_MODE = u"VideoMode";
constexpr const char16_t* DEFAULT_VIDEO_SETTING = u"DefaultVideoSetting";

// CACHE_UNREAD marks a cache that holds no mode yet, so it must stay distinct from the real mode
// numbers.
Detail::NumberCache m_latestVideoSystem{Detail::CACHE_UNREAD};
Detail::NumberCache m_defaultVideoSystem{Detail::CACHE_UNREAD};

uint32_t Mode(int mode) {
    return static_cast<uint32_t>(mode);
}

uint32_t LatestMode() {
    return Detail::ReadUntilFound(m_latestVideoSystem, Detail::CACHE_UNREAD,
                                  Detail::UserNumber(SECTION, VIDEO_MODE));
}

} // namespace

// Returns false while no saved mode has been found and none has been set in this process.
bool LVideoSystemSetting::loadVideoSystemSetting() {
    return LatestMode() != Detail::CACHE_UNREAD;
}

// The load comes first so that the cache is filled before it is compared. With no mode found, both
// this and IsVideoSystemPal return false.
bool LVideoSystemSetting::IsVideoSystemNtsc() {
    loadVideoSystemSetting();
    return m_latestVideoSystem.load() == Mode(VIDEO_SYSTEM_NTSC);
}

bool LVideoSystemSetting::IsVideoSystemPal() {
    loadVideoSystemSetting();
    return m_latestVideoSystem.load() == Mode(VIDEO_SYSTEM_PAL);
}

bool LVideoSystemSetting::IsDefaultVideoSystemNtsc() {
    uint32_t mode = Detail::ReadUntilFound(m_defaultVideoSystem, Detail::CACHE_UNREAD,
                                           Detail::UserNumber(SECTION, DEFAULT_VIDEO_SETTING));
    return mode == Mode(VIDEO_SYSTEM_NTSC);
}

void LVideoSystemSetting::SetVideoSystemToNtsc() {
    Detail::SaveUserValue(SECTION, VIDEO_MODE, Mode(VIDEO_SYSTEM_NTSC));
    setNtscParams();
}

void LVideoSystemSetting::SetVideoSystemToPal() {
    Detail::SaveUserValue(SECTION, VIDEO_MODE, Mode(VIDEO_SYSTEM_PAL));
    setPalParams();
}

void LVideoSystemSetting::SetVideoSystemToNtscTemporary(bool ntsc) {
    if (ntsc) {
        setNtscParams();
    } else {
        setPalParams();
    }
}

// Reads the cache without loading the setting, so the result is 0 until a load or a setter has
// filled it; otherwise it is 480 for NTSC or 576 for PAL. GetFrameRate works the same way.
unsigned long LVideoSystemSetting::GetResolution() {
    uint32_t mode = m_latestVideoSystem.load();
    if (mode == Mode(VIDEO_SYSTEM_NTSC)) {
        return 480;
    }
    return mode == Mode(VIDEO_SYSTEM_PAL) ? 576 : 0;
}

unsigned long LVideoSystemSetting::GetFrameRate() {
    uint32_t mode = m_latestVideoSystem.load();
    if (mode == Mode(VIDEO_SYSTEM_NTSC)) {
        return FRAME_RATE_NTSC;
    }
    return mode == Mode(VIDEO_SYSTEM_PAL) ? FRAME_RATE_PAL : 0;
}

void LVideoSystemSetting::setNtscParams() {
    LVideoTime::SetVideoSystem(VS_NTSC);
    m_latestVideoSystem.store(Mode(VIDEO_SYSTEM_NTSC));
}

void LVideoSystemSetting::setPalParams() {
    LVideoTime::SetVideoSystem(VS_PAL);
    m_latestVideoSystem.store(Mode(VIDEO_SYSTEM_PAL));
}

} // namespace Velmora
