// ThemeCategory: a named group of themes of one menu type, with its selected theme.
#include "ThemeCategory.h"

#include "DvdTheme.h"
#include "StyleKeeper/ThemeMenuType.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

// Keeps an ordered list of owned themes and one selected position in it. Themes are only appended,
// so an index keeps naming the same theme for the life of the category. The selection starts at 0
// before there is a theme behind it, which is why the selection getters check it on use; the first
// AddTheme makes it valid.
ThemeCategory::ThemeCategory(const LString& name, const LGuid& guid, int menuType)
    : m_name(name), m_guid(guid), m_menuType(menuType) {}

ThemeCategory::~ThemeCategory() = default;

unsigned ThemeCategory::GetThemeCount() const {
    return static_cast<unsigned>(m_themes.size());
}

LString ThemeCategory::GetName() const {
    return m_name;
}

LGuid ThemeCategory::GetGuid() const {
    return m_guid;
}

bool ThemeCategory::IsMotionMenu() const {
    return IsMotionMenuType(m_menuType);
}

// The pointer is borrowed: the category keeps ownership, and the theme dies with it.
ILDvdTheme* ThemeCategory::GetTheme(unsigned index) const {
    if (index >= m_themes.size()) {
        throw ArrayIndexOutOfBoundsException("ThemeCategory::GetTheme");
    }
    return m_themes[index].get();
}

unsigned ThemeCategory::GetSelectedThemeIndex() const {
    // In an empty category the test is 0 >= 0 and throws; with one theme added, index 0 passes.
    if (m_selectedIndex >= m_themes.size()) {
        throw NoSuchElementException("ThemeCategory::GetSelectedThemeIndex");
    }
    return m_selectedIndex;
}

ILDvdTheme* ThemeCategory::GetSelectedTheme() const {
    if (m_selectedIndex >= m_themes.size()) {
        throw NoSuchElementException("ThemeCategory::GetSelectedTheme");
    }
    return m_themes[m_selectedIndex].get();
}

void ThemeCategory::SelectTheme(unsigned index) {
    if (index >= m_themes.size()) {
        throw ArrayIndexOutOfBoundsException("ThemeCategory::SelectTheme");
    }
    m_selectedIndex = index;
}

// `index` is written only on a match, so callers must test the answer before using it.
bool ThemeCategory::FindTheme(const LGuid& guid, unsigned& index) const {
    for (size_t i = 0; i < m_themes.size(); ++i) {
        if (m_themes[i]->GetGuid() == guid) {
            index = static_cast<unsigned>(i);
            return true;
        }
    }
    return false;
}

bool ThemeCategory::SelectThemeByGuid(const LGuid& guid) {
    unsigned index = 0;
    if (!FindTheme(guid, index)) {
        return false;
    }
    m_selectedIndex = index;
    return true;
}

void ThemeCategory::AddTheme(DvdTheme* theme) {
    // Keeping null out lets FindTheme dereference each entry unchecked. Duplicate GUIDs are not
    // tested here; ThemeCategoryLoader calls FindTheme before adding.
    if (theme != nullptr) {
        m_themes.emplace_back(theme);
    }
}

int ThemeCategory::GetMenuType() const {
    return m_menuType;
}

} // namespace Velmora
