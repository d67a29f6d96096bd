// ThemeCategory: a named group of themes of one menu type, with its selected theme.
#pragma once

#include "StyleKeeper/ILThemeCategory.h"

#include "Utility/LGuid.h"

#include "CoreKit/LString.h"

#include <memory>
#include <vector>

namespace Velmora {

class DvdTheme;

// Owns its themes, kept in the order they were added. The selected index starts at 0 and may point
// past the end (no theme). One thread at a time.
class ThemeCategory : public ILThemeCategory {
public:
    ThemeCategory(const LString& name, const LGuid& guid, int menuType);
    ~ThemeCategory() override;
    ThemeCategory(const ThemeCategory&) = delete;
    ThemeCategory& operator=(const ThemeCategory&) = delete;

    unsigned GetThemeCount() const override;
    LString GetName() const override;
    LGuid GetGuid() const override;
    bool IsMotionMenu() const override;
    ILDvdTheme* GetTheme(unsigned index) const override;
    unsigned GetSelectedThemeIndex() const override;
    ILDvdTheme* GetSelectedTheme() const override;

    // Throws ArrayIndexOutOfBoundsException ("ThemeCategory::SelectTheme") at or past the count,
    // leaving the selection.
    void SelectTheme(unsigned index);
    // The first theme whose GUID equals `guid`; false when none.
    bool FindTheme(const LGuid& guid, unsigned& index) const;
    // Selects the first theme with `guid`; false, leaving the selection, when none.
    bool SelectThemeByGuid(const LGuid& guid);
    // Takes ownership; null is ignored.
    void AddTheme(DvdTheme* theme);
    int GetMenuType() const;

private:
    LString m_name;
    LGuid m_guid;
    int m_menuType;
    std::vector<std::unique_ptr<DvdTheme>> m_themes;
    unsigned m_selectedIndex = 0;
};

} // namespace Velmora
