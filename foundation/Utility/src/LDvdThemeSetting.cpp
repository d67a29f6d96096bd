// LDvdThemeSetting: theme data and the user's theme choice.
#include "Utility/LDvdThemeSetting.h"

#include "SettingsStore.h"

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"DvdTheme";
constexpr const char16_t* SELECTED_CATEGORY = u"SelectedCategory";
constexpr const char16_t* SELECTED_THEME = u"SelectedTheme";

} // namespace

const char16_t* const LDvdThemeSetting::KEY_NAME_SOFTWARE = u"Software";

LDvdThemeSetting::LDvdThemeSetting()
    : m_reader(Detail::MachineSectionPath(SECTION)), m_registry(Detail::UserSectionPath(SECTION)) {}

bool LDvdThemeSetting::LoadThemeDataFolderPath(LString& path) const {
    return m_reader.Load(LString(u"ThemeFolder"), path);
}

bool LDvdThemeSetting::LoadThemeCategoryFileName(LString& name) const {
    return m_reader.Load(LString(u"ThemeCategoryXmlFileName"), name);
}

bool LDvdThemeSetting::LoadDefaultThemeCategoryGuidString(LString& guid) const {
    return m_reader.Load(LString(SELECTED_CATEGORY), guid);
}

bool LDvdThemeSetting::LoadDefaultThemeGuidString(LString& guid) const {
    return m_reader.Load(LString(SELECTED_THEME), guid);
}

bool LDvdThemeSetting::LoadShakeDuration(unsigned long* duration) const {
    return duration != nullptr && m_reader.Load(LString(u"ShakeDuration"), *duration);
}

bool LDvdThemeSetting::LoadShakeOutCount(unsigned long* count) const {
    return count != nullptr && m_reader.Load(LString(u"ShakeOutCount"), *count);
}

bool LDvdThemeSetting::LoadThemeCategoryExchangeMapFilePath(LString& path) const {
    LString folder;
    LString name;
    if (!LoadThemeDataFolderPath(folder) ||
        !m_reader.Load(LString(u"ThemeCategoryExchangeMapFileName"), name)) {
        path.Erase();
        return false;
    }
    folder.Append(u"/");
    folder.Append(name);
    path = folder;
    return true;
}

bool LDvdThemeSetting::LoadThemeDefaultMenuBgmFolderPath(LString& path) const {
    return m_reader.Load(LString(u"MenuBgmFolder"), path);
}

bool LDvdThemeSetting::LoadSelectedThemeCategoryGuidString(LString& guid) {
    return m_registry.Load(LString(SELECTED_CATEGORY), guid);
}

bool LDvdThemeSetting::LoadSelectedThemeGuidString(LString& guid) {
    return m_registry.Load(LString(SELECTED_THEME), guid);
}

bool LDvdThemeSetting::SaveSelectedThemeCategoryGuidString(const LString& guid) {
    return m_registry.Save(LString(SELECTED_CATEGORY), guid);
}

bool LDvdThemeSetting::SaveSelectedThemeGuidString(const LString& guid) {
    return m_registry.Save(LString(SELECTED_THEME), guid);
}

} // namespace Velmora
