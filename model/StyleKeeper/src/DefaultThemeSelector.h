// DefaultThemeSelector: selects the installer's default category and theme in the catalogue.
#pragma once

namespace Velmora {

class ThemeCategoryList;

class DefaultThemeSelector {
public:
    // Selects the category of `SelectedCategory` and, in it, the theme of `SelectedTheme` (machine
    // values of DvdTheme). False when a value is missing or does not parse, or no category or theme
    // has the GUID; a found category stays selected even when its theme is not found.
    bool Select(ThemeCategoryList& catalogue) const;
};

} // namespace Velmora
