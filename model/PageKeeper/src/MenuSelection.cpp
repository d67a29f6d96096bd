// The selected-menu search and the selection-clearing walks.
#include "MenuSelection.h"

#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

namespace Velmora {
namespace {

// Finds the selected menu by asking groups in a fixed order and keeping the first hit, and
// supplies visitors that clear selection marks. The search runs entirely in the constructor, so
// its stored pointers are a snapshot that later selection changes do not update. A null group
// counts as one without a selection.
ILStructMenu* SelectedMenuOf(ILStructMenuGroup* group) {
    return group != nullptr ? group->GetSelectedMenu() : nullptr;
}

} // namespace

GetMenuGroupWithSelectMenu::GetMenuGroupWithSelectMenu(ILStructDvd& root) {
    const auto found = [this](ILStructMenuGroup* group) {
        if (ILStructMenu* menu = SelectedMenuOf(group)) {
            m_group = group;
            m_menu = menu;
            return true;
        }
        return false;
    };
    // Short-circuiting matters: once the first group matches, the second is not asked and cannot
    // overwrite the stored pair.
    if (found(root.GetCategory3MainGroup()) || found(root.GetCategory4MainGroup())) {
        return;
    }
    for (unsigned index = 0; index < root.GetCategory3GroupCount(); ++index) {
        if (found(root.GetCategory3Group(index))) {
            return;
        }
    }
    for (unsigned index = 0; index < root.GetCategory4GroupCount(); ++index) {
        if (found(root.GetCategory4Group(index))) {
            return;
        }
    }
    // Stored even without a selected menu, unlike in the lambda.
    m_group = root.GetTopMenuGroup();
    m_menu = SelectedMenuOf(m_group);
}

void ClearSelectedMenuVisitor::VisitStructMenuGroup(ILStructMenuGroup* node) {
    node->ClearSelected();
}

void ClearSelectedMenuVisitor::VisitStructMenu(ILStructMenu* node) {
    node->ClearSelected();
}

void ClearSelectedButtonVisitor::VisitGlyphButton(ILGlyphButton* node) {
    node->ClearSelected();
}

} // namespace Velmora
