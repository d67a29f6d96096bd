// LDvdThemeSetting: theme data and the user's theme choice.
#include "Utility/LDvdThemeSetting.h"

#include "SettingsStore.h"

#include "os/Path.h"
#include "os/Registry.h"

#include <unistd.h>

#include <string>

namespace Velmora {
namespace {

constexpr const char16_t* SECTION = u"DvdTheme";
constexpr const char16_t* THEME_FOLDER = u"ThemeFolder";
constexpr const char16_t* SELECTED_CATEGORY = u"SelectedCategory";
constexpr const char16_t* SELECTED_THEME = u"SelectedTheme";
// The theme pack's own defaults, in its folder.
constexpr const char16_t* PACK_DEFAULTS = u"/machine.reg";

// The installation's theme pack folder when the machine settings name no theme folder and no settings
// folder is named; empty otherwise or when the installation has no pack.
LString InstalledPack(const LRegistryLoader& machine) {
    LString configured;
    // Only whether the load succeeds matters; the text itself is dropped. A configured theme
    // folder or a named settings folder takes precedence over the installed pack.
    if (machine.Load(LString(THEME_FOLDER), configured) || Detail::SettingsFolderNamed()) {
        return LString();
    }
    const LString folder = Detail::InstalledDataFolder(u"themes");
    // A folder without readable defaults does not count as a pack, because every later value would
    // be looked up in that file.
    if (folder.IsEmpty() || access(Os::ToNativePath(folder.Text() + PACK_DEFAULTS).c_str(), R_OK) != 0) {
        return LString();
    }
    return folder;
}

// Reads one value of the pack's defaults (read-only) with `read(key)`; false when it is missing.
template <class Read> bool ReadPackDefault(const LString& pack, Read read) {
    // The store is opened anew for each value read. It is declared before key so that key, which
    // was opened from it, is destroyed first.
    Os::RegistryStore store(Os::ToNativePath(pack.Text() + PACK_DEFAULTS),
                            Os::RegistryStore::Access::ReadOnly);
    Os::RegistryKey key;
    return Os::RegistryKey::Open(store, Detail::MachineSectionPath(SECTION).Text(), key) ==
               Os::RegistryStatus::Success &&
           read(key) == Os::RegistryStatus::Success;
}

} // namespace

const char16_t* const LDvdThemeSetting::KEY_NAME_SOFTWARE = u"Software";

// The pack is searched for with m_reader, so m_reader must be declared before m_pack in the class:
// members are initialised in declaration order, whatever the order here. The decision is made
// once, so an object keeps its source for its whole life.
LDvdThemeSetting::LDvdThemeSetting()
    : m_reader(Detail::MachineSectionPath(SECTION)), m_registry(Detail::UserSectionPath(SECTION)),
      m_pack(InstalledPack(m_reader)) {}

// Either the pack or the machine settings are asked, not one after the other: with a pack in use,
// a value missing from its defaults is reported as missing even if the machine settings have it.
bool LDvdThemeSetting::loadInstalled(const char16_t* name, LString& value) const {
    if (m_pack.IsEmpty()) {
        return m_reader.Load(LString(name), value);
    }
    // Reading into a local text keeps the caller's value unchanged when the pack lacks the entry.
    std::u16string text;
    if (!ReadPackDefault(m_pack, [&](const Os::RegistryKey& key) { return key.QueryString(name, text); })) {
        return false;
    }
    value = LString(text);
    return true;
}

bool LDvdThemeSetting::loadInstalled(const char16_t* name, unsigned long& value) const {
    if (m_pack.IsEmpty()) {
        return m_reader.Load(LString(name), value);
    }
    // The pack's numbers are 32 bits wide, so they are read into a matching variable and then
    // widened for the caller.
    uint32_t number = 0;
    if (!ReadPackDefault(m_pack, [&](const Os::RegistryKey& key) { return key.QueryDword(name, number); })) {
        return false;
    }
    value = number;
    return true;
}

bool LDvdThemeSetting::LoadThemeDataFolderPath(LString& path) const {
    // With a pack in use, the folder it was found in is the answer and not the theme folder named
    // in its defaults, which may be somewhere else.
    if (!m_pack.IsEmpty()) {
        path = m_pack;
        return true;
    }
    return m_reader.Load(LString(THEME_FOLDER), path);
}

bool LDvdThemeSetting::LoadThemeCategoryFileName(LString& name) const {
    return loadInstalled(u"ThemeCategoryXmlFileName", name);
}

bool LDvdThemeSetting::LoadDefaultThemeCategoryGuidString(LString& guid) const {
    return loadInstalled(SELECTED_CATEGORY, guid);
}

bool LDvdThemeSetting::LoadDefaultThemeGuidString(LString& guid) const {
    return loadInstalled(SELECTED_THEME, guid);
}

// A null pointer gives false, and the test stands first so that the pointer is not dereferenced.
// LoadShakeOutCount follows the same rule.
bool LDvdThemeSetting::LoadShakeDuration(unsigned long* duration) const {
    return duration != nullptr && loadInstalled(u"ShakeDuration", *duration);
}

bool LDvdThemeSetting::LoadShakeOutCount(unsigned long* count) const {
    return count != nullptr && loadInstalled(u"ShakeOutCount", *count);
}

bool LDvdThemeSetting::LoadThemeCategoryExchangeMapFilePath(LString& path) const {
    LString folder;
    LString name;
    if (!LoadThemeDataFolderPath(folder) || !loadInstalled(u"ThemeCategoryExchangeMapFileName", name)) {
        // Both parts are needed, and on failure the caller's path is emptied so that no earlier
        // text can be mistaken for a result.
        path.Erase();
        return false;
    }
    // The name is joined to a local copy of the folder: "/data/themes" and "map.xml" give
    // "/data/themes/map.xml".
    folder.Append(u"/");
    folder.Append(name);
    path = folder;
    return true;
}

bool LDvdThemeSetting::LoadThemeDefaultMenuBgmFolderPath(LString& path) const {
    if (!loadInstalled(u"MenuBgmFolder", path)) {
        return false;
    }
    // The pack names the folder inside the folder it is installed in; a pack found elsewhere (in the
    // build tree) has that folder inside itself.
    LString installed;
    // Without a pack the path is already final. With one, the folder named in its defaults is
    // swapped for the real one: if the defaults say "/usr/themes" and the pack lies in
    // "/build/themes", "/usr/themes/Bgm" becomes "/build/themes/Bgm".
    if (!m_pack.IsEmpty() && loadInstalled(THEME_FOLDER, installed) && !installed.IsEmpty()) {
        const std::u16string& value = path.Text();
        const std::u16string& root = installed.Text();
        // The match must end at a folder boundary, otherwise "/usr/themes2/Bgm" would pass as
        // lying inside "/usr/themes". Once the prefix matches and the sizes differ, value is the
        // longer text, so reading the character at root.size() is within range. A path outside the
        // folder is returned as read.
        if (value.compare(0, root.size(), root) == 0 && (value.size() == root.size() || value[root.size()] == u'/')) {
            path = LString(m_pack.Text() + value.substr(root.size()));
        }
    }
    return true;
}

// The user's own choice comes first. The default is filled in only when a pack is in use; without
// one the result is false, and the caller has to ask for the default itself.
bool LDvdThemeSetting::LoadSelectedThemeCategoryGuidString(LString& guid) {
    return m_registry.Load(LString(SELECTED_CATEGORY), guid) ||
           (!m_pack.IsEmpty() && loadInstalled(SELECTED_CATEGORY, guid));
}

bool LDvdThemeSetting::LoadSelectedThemeGuidString(LString& guid) {
    return m_registry.Load(LString(SELECTED_THEME), guid) ||
           (!m_pack.IsEmpty() && loadInstalled(SELECTED_THEME, guid));
}

// Saves go to the user's settings only; the pack's defaults are opened read-only and stay as
// installed.
bool LDvdThemeSetting::SaveSelectedThemeCategoryGuidString(const LString& guid) {
    return m_registry.Save(LString(SELECTED_CATEGORY), guid);
}

bool LDvdThemeSetting::SaveSelectedThemeGuidString(const LString& guid) {
    return m_registry.Save(LString(SELECTED_THEME), guid);
}

} // namespace Velmora
