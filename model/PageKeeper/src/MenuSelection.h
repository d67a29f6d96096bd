// The selected-menu search and the walks that clear the selection marks of the menu tree.
#pragma once

#include "DiscLayout/StructVisitorBase.h"

namespace Velmora {

class ILStructDvd;
class ILStructMenu;
class ILStructMenuGroup;

// One search over the root: the group that holds the selected menu is the first, in the order chapter
// folder group, still folder group, chapter groups, still groups, that has a selected menu; else the
// top group, so GetMenuGroup never answers null. GetMenu answers that group's selected menu, which
// is null when the top group has none either.
class GetMenuGroupWithSelectMenu {
public:
    explicit GetMenuGroupWithSelectMenu(ILStructDvd& root);
    ILStructMenuGroup* GetMenuGroup() const { return m_group; }
    ILStructMenu* GetMenu() const { return m_menu; }

private:
    ILStructMenuGroup* m_group = nullptr;
    ILStructMenu* m_menu = nullptr;
};

// Clears the mark of every menu group and every menu it enters.
class ClearSelectedMenuVisitor final : public StructVisitorBase {
public:
    void VisitStructMenuGroup(ILStructMenuGroup* node) override;
    void VisitStructMenu(ILStructMenu* node) override;
};

// Clears the mark of every button it enters, the navigation buttons among them.
class ClearSelectedButtonVisitor final : public StructVisitorBase {
public:
    void VisitGlyphButton(ILGlyphButton* node) override;
};

} // namespace Velmora
