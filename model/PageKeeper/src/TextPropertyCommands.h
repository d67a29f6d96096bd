// The menu text styles: the template holder, its two walks and the six restyle commands.
#pragma once

#include "DiscLayout/StructVisitorBase.h"
#include "PageKeeperCommand.h"

#include "PageKeeper/PageKeeperCommandId.h"

#include <memory>

namespace Velmora {

class ILGlyphEffectText;
class ILStructMenu;
class ILStructMenuGroup;

// Holds a text template (owned, deleted with the applier) and restyles titles and button labels
// with it. A title takes only the template's text style. A button label becomes a copy of the
// template carrying the label's own text, x, y, width and height (the angle comes from the
// template); in menus other than the top menu, buttons that lead to another menu are left alone.
// The group forms walk the menus in order; an ArrayIndexOutOfBoundsException of the structure
// passes on and what was restyled before stays restyled. A null template restyles nothing.
class TextPropertyApplier {
public:
    explicit TextPropertyApplier(ILGlyphEffectText* textTemplate);
    TextPropertyApplier(const TextPropertyApplier&) = delete;
    TextPropertyApplier& operator=(const TextPropertyApplier&) = delete;
    virtual ~TextPropertyApplier();

    void ApplyToTitle(ILStructMenu& menu);
    void ApplyToTitles(ILStructMenuGroup& group);
    void ApplyToButtons(ILStructMenu& menu);
    void ApplyToButtons(ILStructMenuGroup& group);

private:
    std::unique_ptr<ILGlyphEffectText> m_template;
};

// Restyles the titles (buttons) of every menu group it enters.
class ApplyTextPropertyTitleVisitor final : public StructVisitorBase {
public:
    explicit ApplyTextPropertyTitleVisitor(ILGlyphEffectText* textTemplate) : m_applier(textTemplate) {}
    void VisitStructMenuGroup(ILStructMenuGroup* node) override;

private:
    TextPropertyApplier m_applier;
};

class ApplyTextPropertyButtonVisitor final : public StructVisitorBase {
public:
    explicit ApplyTextPropertyButtonVisitor(ILGlyphEffectText* textTemplate) : m_applier(textTemplate) {}
    void VisitStructMenuGroup(ILStructMenuGroup* node) override;

private:
    TextPropertyApplier m_applier;
};

// What a restyle command reaches: the selected menu, the group holding it, or every group.
enum class RestyleTarget { menu, group, all };
// What it restyles: titles or button labels.
enum class RestylePart { title, buttons };

// The six restyle commands differ only in target and part. The template is deleted when the body
// ends, on every path; a command runs once. No selected menu fails with 450001 (single-menu
// forms), as does an ArrayIndexOutOfBoundsException of the single-menu and group forms; the
// every-menu forms catch nothing. The opening clip is reset after a change of the top menu.
class TextPropertyCommand : public PageKeeperCommand {
public:
    TextPropertyCommand(ILCommandObservable& observable, ILDvdStructManager& structManager,
                        const LCommandId& id, ILGlyphEffectText* textTemplate, RestyleTarget target,
                        RestylePart part);
    ~TextPropertyCommand() override;

protected:
    void* DoCommand() override;

private:
    void* restyleSelected();
    ILGlyphEffectText* m_template;
    RestyleTarget m_target;
    RestylePart m_part;
};

#define VELMORA_TEXT_PROPERTY_COMMAND(Name, Id, Target, Part)                                                 \
    class Name final : public TextPropertyCommand {                                                          \
    public:                                                                                                  \
        Name(ILCommandObservable& observable, ILDvdStructManager& structManager,                             \
             ILGlyphEffectText* textTemplate)                                                                \
            : TextPropertyCommand(observable, structManager, Id, textTemplate, Target, Part) {}              \
    }

VELMORA_TEXT_PROPERTY_COMMAND(CommandApplyTextPropertyToMenuTitle, PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_TITLE,
                              RestyleTarget::menu, RestylePart::title);
VELMORA_TEXT_PROPERTY_COMMAND(CommandApplyTextPropertyToMenuGroup, PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_MENU_GROUP,
                              RestyleTarget::group, RestylePart::title);
VELMORA_TEXT_PROPERTY_COMMAND(CommandApplyAllMenuTitle, PAGEKEEPER_APPLY_ALL_MENU_TITLE, RestyleTarget::all,
                              RestylePart::title);
VELMORA_TEXT_PROPERTY_COMMAND(CommandApplyTextPropertyToMenuButtons, PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_BUTTONS,
                              RestyleTarget::menu, RestylePart::buttons);
VELMORA_TEXT_PROPERTY_COMMAND(CommandApplyTextPropertyToMenuGroupButtons,
                              PAGEKEEPER_APPLY_TEXT_PROPERTY_TO_BUTTONS, RestyleTarget::group,
                              RestylePart::buttons);
VELMORA_TEXT_PROPERTY_COMMAND(CommandApplyAllMenuButtons, PAGEKEEPER_APPLY_ALL_MENU_BUTTONS, RestyleTarget::all,
                              RestylePart::buttons);

#undef VELMORA_TEXT_PROPERTY_COMMAND

} // namespace Velmora
