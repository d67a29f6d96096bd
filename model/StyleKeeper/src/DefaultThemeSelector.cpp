// DefaultThemeSelector: the installer's default theme, read from the machine settings.
#include "DefaultThemeSelector.h"

#include "ThemeCategory.h"
#include "ThemeCategoryList.h"

#include "CoreKit/LString.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LGuid.h"

#include <exception>

namespace Velmora {

// Loads two GUID strings from the settings before it touches the catalogue, so a missing value
// changes no selection, then selects the category and lets that category select the theme.
bool DefaultThemeSelector::Select(ThemeCategoryList& catalogue) const {
    try {
        LDvdThemeSetting setting;
        LString categoryText;
        LString themeText;
        if (!setting.LoadDefaultThemeCategoryGuidString(categoryText) ||
            !setting.LoadDefaultThemeGuidString(themeText)) {
            return false;
        }
        if (!catalogue.SelectThemeCategoryByGuid(LGuid(categoryText))) {
            return false;
        }
        return catalogue.GetSelectedThemeCategory()->SelectThemeByGuid(LGuid(themeText));
    } catch (const std::exception&) {
        // An exception can come after the category was selected, so false does not promise an
        // unchanged selection.
        return false;
    }
}

} // namespace Velmora
