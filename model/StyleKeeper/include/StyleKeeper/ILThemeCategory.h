// ILThemeCategory: a named group of menu themes of one menu type, with its selected theme.
#pragma once

#include "StyleKeeper/StyleKeeperExport.h"

namespace Velmora {

class ILDvdTheme;
class LGuid;
class LString;

// The category owns its themes; the pointers it hands out stay valid while it lives. Used by one
// thread at a time.
class STYLEKEEPER_API ILThemeCategory {
public:
    virtual unsigned GetThemeCount() const = 0;
    virtual LString GetName() const = 0;
    virtual LGuid GetGuid() const = 0;
    virtual bool IsMotionMenu() const = 0;
    // Throws ArrayIndexOutOfBoundsException ("ThemeCategory::GetTheme") at or past the count.
    virtual ILDvdTheme* GetTheme(unsigned index) const = 0;
    // Throw NoSuchElementException ("ThemeCategory::GetSelectedThemeIndex",
    // "ThemeCategory::GetSelectedTheme") when the selection is not below the count.
    virtual unsigned GetSelectedThemeIndex() const = 0;
    virtual ILDvdTheme* GetSelectedTheme() const = 0;
    // Deletes the themes.
    virtual ~ILThemeCategory();

protected:
    ILThemeCategory() = default;
    ILThemeCategory(const ILThemeCategory&) = default;
    ILThemeCategory& operator=(const ILThemeCategory&) = default;
};

} // namespace Velmora
