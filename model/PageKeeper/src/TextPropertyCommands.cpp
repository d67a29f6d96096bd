// The menu text styles: the template holder, its walks and the restyle commands.
#include "TextPropertyCommands.h"

#include "MenuSelection.h"

#include "PageKeeper/PageKeeperCommandId.h"

#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

namespace Velmora {

// Carries a text style from a template to menu titles and button labels. TextPropertyApplier does
// the work for a menu or a group, two visitors apply it to the groups met in a walk from the root,
// and TextPropertyCommand picks between selected menu, selected group and everything. The command
// passes its template pointer to the applier or visitor and clears its own. Changes that may touch
// the top menu also drop the opening clip.
TextPropertyApplier::TextPropertyApplier(ILGlyphEffectText* textTemplate) : m_template(textTemplate) {}

TextPropertyApplier::~TextPropertyApplier() = default;

void TextPropertyApplier::ApplyToTitle(ILStructMenu& menu) {
    if (m_template) {
        menu.SetTitleTextProperty(m_template->GetTextProperty());
    }
}

// GetMenuCount is read again on each pass, and an index error is left to the caller.
void TextPropertyApplier::ApplyToTitles(ILStructMenuGroup& group) {
    for (unsigned index = 0; index < group.GetMenuCount(); ++index) {
        ApplyToTitle(*group.GetStructMenu(index));
    }
}

void TextPropertyApplier::ApplyToButtons(ILStructMenu& menu) {
    if (!m_template) {
        return;
    }
    const bool topMenu = menu.GetMenuGroupType() == MENU_GROUP_TOP;
    for (unsigned index = 0; index < menu.GetButtonCount(); ++index) {
        ILGlyphButton* button = menu.GetButton(index);
        // Outside the top menu, buttons that lead to another menu keep their style; in the top
        // menu such buttons are restyled too.
        if (!topMenu && dynamic_cast<ILStructMenu*>(button->GetLinkedStruct()) != nullptr) {
            continue;
        }
        ILGlyphEffectText* label = button->GetEffectText();
        if (label == nullptr) {
            continue;
        }
        // One template serves all the buttons, so it takes on each label's text, centre and size
        // before being applied. A label "Play" 80 wide keeps its text and width and gets only the
        // new look.
        m_template->SetText(label->GetText());
        m_template->SetCenterPositionX(label->GetCenterPositionX());
        m_template->SetCenterPositionY(label->GetCenterPositionY());
        m_template->SetWidth(label->GetWidth());
        m_template->SetHeight(label->GetHeight());
        button->SetEffectText(*m_template);
    }
}

void TextPropertyApplier::ApplyToButtons(ILStructMenuGroup& group) {
    for (unsigned index = 0; index < group.GetMenuCount(); ++index) {
        ApplyToButtons(*group.GetStructMenu(index));
    }
}

void ApplyTextPropertyTitleVisitor::VisitStructMenuGroup(ILStructMenuGroup* node) {
    m_applier.ApplyToTitles(*node);
}

void ApplyTextPropertyButtonVisitor::VisitStructMenuGroup(ILStructMenuGroup* node) {
    m_applier.ApplyToButtons(*node);
}

TextPropertyCommand::TextPropertyCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                                         const LCommandId& id, ILGlyphEffectText* textTemplate,
                                         RestyleTarget target, RestylePart part)
    : PageKeeperCommand(observable, structManager, id), m_template(textTemplate), m_target(target),
      m_part(part) {}

TextPropertyCommand::~TextPropertyCommand() = default;

void* TextPropertyCommand::DoCommand() {
    if (m_target != RestyleTarget::all) {
        return restyleSelected();
    }
    ILGlyphEffectText* textTemplate = m_template;
    // Cleared before the walk, so the command no longer holds the pointer the visitor was given.
    m_template = nullptr;
    if (m_part == RestylePart::title) {
        ApplyTextPropertyTitleVisitor visitor(textTemplate);
        root().Accept(visitor);
    } else {
        ApplyTextPropertyButtonVisitor visitor(textTemplate);
        root().Accept(visitor);
    }
    // No test for the top group here, unlike in restyleSelected, since this walk starts at the
    // root.
    resetOpeningClip();
    return succeed();
}

void* TextPropertyCommand::restyleSelected() {
    TextPropertyApplier applier(m_template);
    m_template = nullptr;
    // The search runs once, before any change, and supplies either the menu or the group.
    const GetMenuGroupWithSelectMenu search(root());
    try {
        if (m_target == RestyleTarget::menu) {
            ILStructMenu* menu = search.GetMenu();
            if (menu == nullptr) {
                return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
            }
            if (m_part == RestylePart::title) {
                applier.ApplyToTitle(*menu);
            } else {
                applier.ApplyToButtons(*menu);
            }
            // The opening clip depends on the top menu only, so a change to another menu leaves it
            // in place.
            if (menu->GetMenuGroupType() == MENU_GROUP_TOP) {
                resetOpeningClip();
            }
        } else {
            ILStructMenuGroup* group = search.GetMenuGroup();
            if (group == nullptr) {
                return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
            }
            if (m_part == RestylePart::title) {
                applier.ApplyToTitles(*group);
            } else {
                applier.ApplyToButtons(*group);
            }
            if (group->GetMenuGroupType() == MENU_GROUP_TOP) {
                resetOpeningClip();
            }
        }
    } catch (const ArrayIndexOutOfBoundsException&) {
        // An index error gets the same code as a missing selection and does not leave the command
        // as an exception.
        return fail(PAGEKEEPER_ERROR_NO_ELEMENT);
    }
    return succeed();
}

} // namespace Velmora
