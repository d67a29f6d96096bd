// LFolderMenuCaptionScrollSetting: folder-menu caption scrolling.
#include "Utility/LFolderMenuCaptionScrollSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"DvdTheme";
constexpr const char16_t* CAPTION_SCROLL = u"EnableFolderMenuCaptionScroll";

Detail::NumberCache m_isMenuCaptionScrollEnable{Detail::CACHE_UNREAD};

} // namespace

void LFolderMenuCaptionScrollSetting::SetFolderMenuCaptionScrollEnable() {
    // Both setters write the same value name, so the later call replaces the earlier choice.
    Detail::SaveUserValue(SECTION, CAPTION_SCROLL,
                          static_cast<unsigned long>(FOLDER_MENU_CAPTION_SCROLL_ENABLE));
}

void LFolderMenuCaptionScrollSetting::SetFolderMenuCaptionPropertyNoChange() {
    Detail::SaveUserValue(SECTION, CAPTION_SCROLL,
                          static_cast<unsigned long>(FOLDER_MENU_CAPTION_PROPERTY_NOCHANGE));
}

bool LFolderMenuCaptionScrollSetting::IsFolderMenuCaptionPropertyEnable() {
    // The marker is passed as the second argument so that the comparison below can recognise it in
    // the result.
    uint32_t value = Detail::ReadUntilFound(m_isMenuCaptionScrollEnable, Detail::CACHE_UNREAD,
                                            Detail::UserNumber(SECTION, CAPTION_SCROLL));
    // The test is for the marker, not for one of the two saved choices: a stored number that
    // differs from CACHE_UNREAD gives false, whichever choice it stands for.
    return value == Detail::CACHE_UNREAD;
}

} // namespace Velmora
