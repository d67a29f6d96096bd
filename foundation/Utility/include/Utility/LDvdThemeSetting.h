// LDvdThemeSetting: the installed theme data (folders, files, defaults) and the user's theme choice.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LRegistryLoader.h"

namespace Velmora {

class LString;

// Section DvdTheme. The installer's defaults are read from the machine only; the user's selection is
// read user first (falling back to the installer's default) and saved for the current user. All
// operations answer whether the value was found or saved. The constructor throws as LRegistry does
// ("LRegistry::LRegistry"). One object per thread.
// When the machine settings name no `ThemeFolder` and no settings folder is named (VELMORA_REGISTRY_DIR),
// the installer's values are those of the installation's own theme pack: `ThemeFolder` is
// <prefix>/share/velmora/themes beside the program, and every other value is read from the section
// DvdTheme of that folder's machine.reg (a pack without that file is no pack).
class UTILITY_API LDvdThemeSetting {
public:
    static const char16_t* const KEY_NAME_SOFTWARE; // "Software"

    LDvdThemeSetting();

    bool LoadThemeDataFolderPath(LString& path) const;            // `ThemeFolder`
    bool LoadThemeCategoryFileName(LString& name) const;          // `ThemeCategoryXmlFileName`
    bool LoadDefaultThemeCategoryGuidString(LString& guid) const; // `SelectedCategory`
    bool LoadDefaultThemeGuidString(LString& guid) const;         // `SelectedTheme`
    bool LoadShakeDuration(unsigned long* duration) const;        // `ShakeDuration`
    bool LoadShakeOutCount(unsigned long* count) const;           // `ShakeOutCount`
    // `ThemeFolder` + "/" + `ThemeCategoryExchangeMapFileName`; when either is missing the out text is
    // emptied and false returned.
    bool LoadThemeCategoryExchangeMapFilePath(LString& path) const;
    // `MenuBgmFolder`; read from the installation's pack, a folder inside the pack's recorded
    // `ThemeFolder` is given inside the pack's own folder.
    bool LoadThemeDefaultMenuBgmFolderPath(LString& path) const;

    bool LoadSelectedThemeCategoryGuidString(LString& guid);
    bool LoadSelectedThemeGuidString(LString& guid);
    bool SaveSelectedThemeCategoryGuidString(const LString& guid);
    bool SaveSelectedThemeGuidString(const LString& guid);

private:
    bool loadInstalled(const char16_t* name, LString& value) const;
    bool loadInstalled(const char16_t* name, unsigned long& value) const;

    LRegistryLoader m_reader;
    LRegistry m_registry;
    // The installation's theme pack folder when its values are the installer's, else empty.
    LString m_pack;
};

} // namespace Velmora
