// ThemeCategoryList: the theme catalogue: the categories and the selected one.
#pragma once


#include <memory>
#include <vector>

namespace Velmora {

class LGuid;
class ThemeCategory;

// Owns its categories. The selected index starts at 0 and may point past the end (empty list),
// which the selection getters report. One thread at a time.
class ThemeCategoryList {
public:
    ThemeCategoryList();
    ~ThemeCategoryList();
    ThemeCategoryList(const ThemeCategoryList&) = delete;
    ThemeCategoryList& operator=(const ThemeCategoryList&) = delete;

    unsigned GetThemeCategoryCount() const;
    // Throws ArrayIndexOutOfBoundsException ("ThemeCategoryList::GetThemeCategory").
    ThemeCategory* GetThemeCategory(unsigned index) const;
    // Both throw NoSuchElementException ("ThemeCategoryList::GetSelectedThemeCategoryIndex") when the
    // selection is not below the count.
    unsigned GetSelectedThemeCategoryIndex() const;
    ThemeCategory* GetSelectedThemeCategory() const;
    // Throws ArrayIndexOutOfBoundsException ("ThemeCategoryList::SelectThemeCategory"), leaving the
    // selection.
    void SelectThemeCategory(unsigned index);
    // Selects the first category with `guid`; false, leaving the selection, when none.
    bool SelectThemeCategoryByGuid(const LGuid& guid);
    // The first category with `guid`, or null.
    ThemeCategory* FindThemeCategory(const LGuid& guid) const;
    // Takes ownership; null is ignored.
    void AddThemeCategory(ThemeCategory* category);
    // Orders the categories by the braced text of their GUID, compared by UTF-16 code units; equal
    // texts keep their order.
    void SortByGuid();

private:
    std::vector<std::unique_ptr<ThemeCategory>> m_categories;
    unsigned m_selectedIndex = 0;
};

} // namespace Velmora
