// LDvdSubTitlesSetting: subtitle look and display.
#include "Utility/LDvdSubTitlesSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"DvdAttributes";
constexpr const char16_t* FONT_COLOR = u"\\SubTitlesFontColor";
constexpr const char16_t* NO_MOVIE_SUBTITLES = u"NoNeedSubtitlesForMovie";
// Keeps the lowest three bits of a stored style: 13 becomes 5.
constexpr uint32_t FONT_STYLE_MASK = 7;

// Two kinds of "unread" are used. Size and interval start at 0 because 0 is no usable value for
// them, while style and colours need CACHE_UNREAD because 0 is a valid answer there.
Detail::NumberCache m_fontSize{0};
Detail::StringCache m_singleByteFontFace;
Detail::StringCache m_multiByteFontFace;
Detail::NumberCache m_fontStyle{Detail::CACHE_UNREAD};
Detail::NumberCache m_fontColor{Detail::CACHE_UNREAD};
Detail::NumberCache m_edgeColor{Detail::CACHE_UNREAD};
Detail::NumberCache m_intervalTime{0};

} // namespace

// The default of 24 is not cached, so a size stored later is still picked up. A stored 0 counts as
// no size and gives the default too.
unsigned long LDvdSubTitlesSetting::GetFontSize() {
    return Detail::ReadNonZero(m_fontSize, 24, Detail::DefaultCaching::NotCached,
                               Detail::UserNumber(SECTION, u"SubTitlesFontSize"));
}

// Returns a reference to the shared cache and not a copy. The setting is looked up again as long
// as the cached text is empty.
const LString& LDvdSubTitlesSetting::GetSingleByteFontFace() {
    return Detail::ReadWhileEmpty(m_singleByteFontFace,
                                  Detail::UserText(SECTION, u"SubTitlesSingleByteFontFace"));
}

const LString& LDvdSubTitlesSetting::GetMultiByteFontFace() {
    return Detail::ReadWhileEmpty(m_multiByteFontFace,
                                  Detail::UserText(SECTION, u"\\SubTitlesMultiByteFontFace"));
}

unsigned long LDvdSubTitlesSetting::GetFontStyle() {
    auto read = Detail::UserNumber(SECTION, u"\\SubtitlesFontStyle");
    // The mask is applied inside the read function, so the cache holds the masked style and no
    // caller has to mask it again. Returning false for a missing value lets ReadOnce use its
    // fallback, 0.
    return Detail::ReadOnce(m_fontStyle, 0, [&read](unsigned long& value) {
        if (!read(value)) {
            return false;
        }
        value &= FONT_STYLE_MASK;
        return true;
    });
}

unsigned long LDvdSubTitlesSetting::GetFontColor() {
    // A missing colour is answered with 0xFFFFFFFF, and the lookup is repeated on later calls
    // until one is found.
    return Detail::ReadUntilFound(m_fontColor, 0xFFFFFFFF, Detail::UserNumber(SECTION, FONT_COLOR));
}

unsigned long LDvdSubTitlesSetting::GetEdgeColor() {
    return Detail::ReadUntilFound(m_edgeColor, 0xFFFFFFFF, Detail::UserNumber(SECTION, FONT_COLOR));
}

// Works like the font size: 60000 stands in for a missing or zero interval and is not cached.
unsigned long LDvdSubTitlesSetting::GetIntervalTime() {
    return Detail::ReadNonZero(m_intervalTime, 60000, Detail::DefaultCaching::NotCached,
                               Detail::UserNumber(SECTION, u"\\SubTitlesIntervalTime"));
}

// The stored flag means "not needed", so it is inverted here: subtitles are shown unless a
// non-zero number is stored.
bool LDvdSubTitlesSetting::ShouldDisplayMovieSubtitle() {
    unsigned long value = 0;
    return !(Detail::LoadUserValue(SECTION, NO_MOVIE_SUBTITLES, value) && value != 0);
}

void LDvdSubTitlesSetting::SetDisplayMovieSubtitle(bool show) {
    // Inverted to match the getter: show = true stores 0, show = false stores 1.
    Detail::SaveUserValue(SECTION, NO_MOVIE_SUBTITLES, show ? 0UL : 1UL);
}

} // namespace Velmora
