// StructMenuGroupCategory: the menu groups of one family (chapter menus or still menus) and its folder group.
#pragma once

#include "StructBase.h"
#include "StructMenuGroup.h"

#include <memory>
#include <vector>

namespace Velmora {

class StructMenu;

// Used by the disc root only. Owns its groups and its embedded main (folder) group, which is never
// one of the groups. Calls no visitor operation of its own: the main group walks first, then the groups.
class StructMenuGroupCategory : public StructBase {
public:
    StructMenuGroupCategory(StructBase* parent, const int& kind);
    StructMenuGroupCategory(const StructMenuGroupCategory&) = delete;
    StructMenuGroupCategory& operator=(const StructMenuGroupCategory&) = delete;
    ~StructMenuGroupCategory() override;

    void Accept(ILStructVisitor& visitor) override;
    // The position of `node` among the groups; NoSuchElementException
    // "StructMenuGroupCategory::getListIndex" for anything else (the main group too).
    unsigned getMenuGroupIndex(StructBase* node) override;

    // Appends a new group of `kind` and marks the category; OutOfMemoryException
    // "StructMenuGroupCategory::CreateStructMenuGroup" when it cannot be made.
    StructMenuGroup* CreateStructMenuGroup(const int& kind);
    unsigned GetMenuGroupCount() const { return static_cast<unsigned>(m_groups.size()); }
    // ArrayIndexOutOfBoundsException "StructMenuGroupCategory::GetStructMenuGroup" beyond the count.
    ILStructMenuGroup* GetStructMenuGroup(unsigned index);
    ILStructMenuGroup* GetMainMenuGroup() { return &m_mainGroup; }
    // The first selected group (the main group is not considered), or null.
    ILStructMenuGroup* GetSelectedMenuGroup();
    // The main group's first menu, else the first group's first menu, else null.
    StructMenu* GetFirstMenu();
    unsigned CountMenus();
    // Every group, then the main group; then a mark on the category.
    void SetBackgroundToAll(const std::shared_ptr<ILAssetItem>& item);

private:
    std::vector<std::unique_ptr<StructMenuGroup>> m_groups;
    StructMenuGroup m_mainGroup;
};

} // namespace Velmora
