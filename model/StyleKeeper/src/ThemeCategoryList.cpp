// ThemeCategoryList: the theme catalogue: the categories and the selected one.
#include "ThemeCategoryList.h"

#include "ThemeCategory.h"

#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <algorithm>

namespace Velmora {

// Holds the owned categories and a selected position, and finds categories by index or by GUID.
// Adding appends and leaves existing positions alone, whereas SortByGuid may move entries. Indexes
// taken before a sort can therefore name other categories after it, while category pointers stay
// valid.
ThemeCategoryList::ThemeCategoryList() = default;
// Defaulted here, where ThemeCategory is a complete type, because the unique_ptr elements must be
// able to delete it; the header only declares the class.
ThemeCategoryList::~ThemeCategoryList() = default;

unsigned ThemeCategoryList::GetThemeCategoryCount() const {
    return static_cast<unsigned>(m_categories.size());
}

ThemeCategory* ThemeCategoryList::GetThemeCategory(unsigned index) const {
    if (index >= m_categories.size()) {
        throw ArrayIndexOutOfBoundsException("ThemeCategoryList::GetThemeCategory");
    }
    return m_categories[index].get();
}

unsigned ThemeCategoryList::GetSelectedThemeCategoryIndex() const {
    if (m_selectedIndex >= m_categories.size()) {
        throw NoSuchElementException("ThemeCategoryList::GetSelectedThemeCategoryIndex");
    }
    return m_selectedIndex;
}

ThemeCategory* ThemeCategoryList::GetSelectedThemeCategory() const {
    // The index getter does the range check, so an empty list throws before the subscript is
    // evaluated.
    return m_categories[GetSelectedThemeCategoryIndex()].get();
}

void ThemeCategoryList::SelectThemeCategory(unsigned index) {
    if (index >= m_categories.size()) {
        throw ArrayIndexOutOfBoundsException("ThemeCategoryList::SelectThemeCategory");
    }
    m_selectedIndex = index;
}

bool ThemeCategoryList::SelectThemeCategoryByGuid(const LGuid& guid) {
    for (size_t i = 0; i < m_categories.size(); ++i) {
        if (m_categories[i]->GetGuid() == guid) {
            m_selectedIndex = static_cast<unsigned>(i);
            return true;
        }
    }
    return false;
}

ThemeCategory* ThemeCategoryList::FindThemeCategory(const LGuid& guid) const {
    for (const auto& category : m_categories) {
        if (category->GetGuid() == guid) {
            return category.get();
        }
    }
    return nullptr;
}

void ThemeCategoryList::AddThemeCategory(ThemeCategory* category) {
    // The GUID searches and the sort dereference each entry unchecked, so null must not enter the
    // list.
    if (category != nullptr) {
        m_categories.emplace_back(category);
    }
}

void ThemeCategoryList::SortByGuid() {
    // The sort moves the owning pointers, not the categories. As digits precede letters in UTF-16,
    // "{1..." comes before "{A...". m_selectedIndex is a position and does not follow a category
    // that moves.
    std::stable_sort(m_categories.begin(), m_categories.end(), [](const auto& left, const auto& right) {
        return left->GetGuid().GetGuidString().Text() < right->GetGuid().GetGuidString().Text();
    });
}

} // namespace Velmora
