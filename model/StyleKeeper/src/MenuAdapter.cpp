// The menu adapters: pagination, pages, buttons and the links between them.
#include "MenuAdapter.h"

#include "LinkedStructInformationSet.h"
#include "MenuCreator.h"
#include "MenuMedia.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"

namespace Velmora {

// Group adapter.

MenuGroupAdapter::MenuGroupAdapter(const MenuGroupInformation& layout, unsigned groupIndex,
                                   AbstractMenuCreator& creator)
    : m_creator(creator), m_groupIndex(groupIndex) {
    m_group = creator.GetMenuGroup(groupIndex);
    if (m_group == nullptr || layout.styleSource.IsEmpty() ||
        !LFileUtility::IsFileExist(layout.styleSource)) {
        throw InstantiationException("MenuGroupAdapter::MenuGroupAdapter");
    }
    m_group->SetFile(LFile(layout.styleSource, 0));
    m_group->SetMenuLayout(static_cast<int32_t>(layout.menu.mainButtons.GetButtonCount()));
}

MenuGroupAdapter::~MenuGroupAdapter() = default;

bool MenuGroupAdapter::BuildMenus(const MenuInformation& page, const LString& title,
                                  const ThemeGuidInformation& guids, unsigned itemCount) {
    m_position = 0;
    const unsigned per = page.maxButtonCount > 0 ? static_cast<unsigned>(page.maxButtonCount) : 0u;
    if (per == 0) {
        return false;
    }
    const unsigned pages = (itemCount + per - 1) / per;
    if (pages == 0) {
        return false;
    }
    PageButtons buttons{page.GetNextButton(), nullptr, page.GetTopButton()};
    MenuAdapter* previousPage = nullptr;
    unsigned pageNumber = 1;
    unsigned remaining = itemCount;
    for (; pageNumber < pages; ++pageNumber) {
        std::unique_ptr<LinkedStructInformationSet> items =
            m_creator.CreateLinkedStructInformationSet(m_groupIndex, m_position, per);
        if (!createPage(pageNumber, page, title, guids, *items, buttons, previousPage)) {
            return false;
        }
        previousPage = m_pages.back().get();
        remaining -= per;
        buttons.previous = page.GetPreviousButton();
    }
    std::unique_ptr<LinkedStructInformationSet> items =
        m_creator.CreateLinkedStructInformationSet(m_groupIndex, m_position, remaining);
    buttons.next = nullptr;
    return createPage(pageNumber, page, title, guids, *items, buttons, previousPage);
}

bool MenuGroupAdapter::createPage(unsigned pageNumber, const MenuInformation& page, const LString& title,
                                  const ThemeGuidInformation& guids, LinkedStructInformationSet& items,
                                  const PageButtons& buttons, MenuAdapter* previousPage) {
    std::unique_ptr<MenuAdapter> adapter = m_creator.CreateMenuAdapter(pageNumber, page, *this);
    if (adapter == nullptr) {
        return false;
    }
    m_pages.push_back(std::move(adapter));
    MenuAdapter& current = *m_pages.back();
    ILStructMenu* menu = current.GetMenu();
    if (ILGlyphEffectText* text = menu->GetTitle()) {
        std::unique_ptr<ILGlyphEffectText> copy(text->Clone());
        if (copy != nullptr) {
            copy->SetText(title);
            menu->SetTitle(*copy);
        }
    }
    ILAssetItemManager* catalogue = MenuMedia::FindCatalogue();
    if (catalogue != nullptr) {
        current.AddContentButtons(page, items, guids, *catalogue);
        if (buttons.next != nullptr) {
            current.AddNextButton(*buttons.next, guids, *catalogue);
        }
        if (buttons.previous != nullptr && previousPage != nullptr) {
            current.AddPreviousButton(*buttons.previous, *previousPage, guids, *catalogue);
        }
        if (buttons.top != nullptr && m_creator.HasTopButton()) {
            current.AddTopButton(*buttons.top, guids, *catalogue);
        }
    }
    if (previousPage != nullptr) {
        previousPage->GetMenu()->LinkNextButton(menu);
    }
    return true;
}

ILStructMenu* MenuGroupAdapter::CreateMenu(const MenuInformation& page) {
    if (page.backgroundPicture.IsEmpty() || !LFileUtility::IsFileExist(page.backgroundPicture) ||
        page.bgm.IsEmpty() || !LFileUtility::IsFileExist(page.bgm)) {
        return nullptr;
    }
    ILAssetItemManager* catalogue = MenuMedia::FindCatalogue();
    if (catalogue == nullptr) {
        return nullptr;
    }
    const TextInformation title = page.titleText;
    const bool motion = m_creator.HasMotionBackground() && !page.backgroundMovie.IsEmpty() &&
                        LFileUtility::IsFileExist(page.backgroundMovie);
    std::shared_ptr<ILAssetItem> picture = MenuMedia::RegisterPicture(*catalogue, page.backgroundPicture);
    std::shared_ptr<ILAssetItem> music = MenuMedia::RegisterAudio(*catalogue, page.bgm);
    if (!motion) {
        return m_group->CreateStructMenu(picture, music, title.box, title.style);
    }
    const LGuid plugin = m_creator.GetPluginGuid();
    if (plugin.IsNullGuid()) {
        std::shared_ptr<ILAssetItem> movie = MenuMedia::RegisterVideo(*catalogue, page.backgroundMovie);
        return m_group->CreateStructMenu(picture, music, movie, title.box, title.style);
    }
    return m_group->CreateStructMenu(picture, music, std::shared_ptr<ILAssetItem>(), plugin,
                                     m_creator.GetPageGuid(), title.box, title.style);
}

// Page adapter.

MenuAdapter::MenuAdapter(const MenuInformation& page, const LString& caption, MenuGroupAdapter& group)
    : m_menu(group.CreateMenu(page)), m_page(page), m_group(group) {
    if (m_menu == nullptr) {
        throw InstantiationException("MenuAdapter::MenuAdapter");
    }
    m_menu->SetName(caption);
}

MenuAdapter::~MenuAdapter() = default;

AbstractMenuCreator& MenuAdapter::creator() {
    return m_group.GetCreator();
}

void MenuAdapter::AddNextButton(const ButtonInformation& button, const ThemeGuidInformation&,
                                ILAssetItemManager& catalogue) {
    const bool guids = creator().HasNextTransition();
    m_menu->SetNextButton(button.buttonCoordinate, button.frameCoordinate,
                          MenuMedia::RegisterPicture(catalogue, button.framePicture), button.caption.box,
                          button.caption.style, nullptr, guids ? creator().GetPluginGuid() : LGuid(),
                          guids ? creator().GetNextGuid() : LGuid());
}

void MenuAdapter::AddPreviousButton(const ButtonInformation& button, MenuAdapter& previous,
                                    const ThemeGuidInformation&, ILAssetItemManager& catalogue) {
    const bool guids = creator().HasPreviousTransition();
    m_menu->SetPreviousButton(button.buttonCoordinate, button.frameCoordinate,
                              MenuMedia::RegisterPicture(catalogue, button.framePicture), button.caption.box,
                              button.caption.style, previous.GetMenu(),
                              guids ? creator().GetPluginGuid() : LGuid(),
                              guids ? creator().GetPreviousGuid() : LGuid());
}

void MenuAdapter::AddTopButton(const ButtonInformation& button, const ThemeGuidInformation&,
                               ILAssetItemManager& catalogue) {
    const bool guids = creator().HasTopTransition();
    m_menu->SetTopButton(button.buttonCoordinate, button.frameCoordinate,
                         MenuMedia::RegisterPicture(catalogue, button.framePicture), button.caption.box,
                         button.caption.style, nullptr, guids ? creator().GetPluginGuid() : LGuid(),
                         guids ? creator().GetToTopGuid() : LGuid());
}

unsigned MenuAdapter::AddContentButtons(const MenuInformation& page, LinkedStructInformationSet& items,
                                        const ThemeGuidInformation& guids, ILAssetItemManager& catalogue) {
    const unsigned count = items.GetCount();
    for (unsigned index = 0; index < count; ++index) {
        addContentButton(page.mainButtons.GetButtonInformation(index), items.GetTextString(index),
                         items.GetLinkedStruct(index), guids.GetGuid(ThemeGuidInformation::PLUGIN),
                         guids.GetGuid(ThemeGuidInformation::PLAY_CHAPTER), catalogue);
    }
    return count;
}

void MenuAdapter::addContentButton(const ButtonInformation& button, const LString& caption,
                                   ILStructBase* link, const LGuid& pluginGuid, const LGuid& transitionGuid,
                                   ILAssetItemManager& catalogue) {
    std::shared_ptr<ILAssetItem> picture = MenuMedia::RegisterPicture(catalogue, button.picture);
    std::shared_ptr<ILAssetItem> mask = MenuMedia::RegisterPicture(catalogue, button.maskPicture);
    std::shared_ptr<ILAssetItem> frame = MenuMedia::RegisterPicture(catalogue, button.framePicture);
    if (creator().HasButtonTransition()) {
        m_menu->AddButton(button.buttonCoordinate, button.pictureCoordinate, picture, mask,
                          button.frameCoordinate, frame, caption, button.caption.box, button.caption.style,
                          link, pluginGuid, transitionGuid);
    } else {
        m_menu->AddButton(button.buttonCoordinate, button.pictureCoordinate, picture, mask,
                          button.frameCoordinate, frame, caption, button.caption.box, button.caption.style,
                          link);
    }
}

// Folder page.

unsigned FolderMenuAdapter::AddContentButtons(const MenuInformation& page, LinkedStructInformationSet& items,
                                              const ThemeGuidInformation& guids,
                                              ILAssetItemManager& catalogue) {
    const LGuid& plugin = guids.GetGuid(ThemeGuidInformation::PLUGIN);
    const LGuid& toChapter = guids.GetGuid(ThemeGuidInformation::FREE_TO_CHAPTER);
    const unsigned count = items.GetCount();
    for (unsigned index = 0; index < count; ++index) {
        const ButtonInformation& button = page.mainButtons.GetButtonInformation(index);
        ILStructBase* link = items.GetLinkedStruct(index);
        if (ILStructBase* sub = items.GetSubLinkedStruct(index)) {
            addContentButton(button, items.GetTextString(index), link, LGuid(), LGuid(), catalogue);
            linkChildTopButtons(link, guids);
            addContentButton(page.subButtons.GetButtonInformation(index), items.GetSubButtonText(index), sub,
                             plugin, toChapter, catalogue);
            linkChildTopButtons(sub, guids);
        } else {
            addContentButton(button, items.GetTextString(index), link, plugin, toChapter, catalogue);
            linkChildTopButtons(link, guids);
        }
    }
    return count;
}

void FolderMenuAdapter::linkChildTopButtons(ILStructBase* node, const ThemeGuidInformation& guids) {
    auto* menu = dynamic_cast<ILStructMenu*>(node);
    if (menu == nullptr) {
        return;
    }
    auto* group = dynamic_cast<ILStructMenuGroup*>(menu->GetParent());
    if (group == nullptr) {
        return;
    }
    const bool transition = creator().HasTopTransition();
    TopMenuButtonLinkVisitor::LinkGroup(
        *group, m_menu, transition ? guids.GetGuid(ThemeGuidInformation::PLUGIN) : LGuid(),
        transition ? guids.GetGuid(ThemeGuidInformation::CHAPTER_TO_FREE) : LGuid());
}

// Top page.

TopMenuAdapter::TopMenuAdapter(const MenuInformation& page, const LString& caption, MenuGroupAdapter& group,
                               bool playAll, int chapterKind, int stillKind)
    : MenuAdapter(page, caption, group), m_playAll(playAll), m_chapterKind(chapterKind),
      m_stillKind(stillKind) {}

unsigned TopMenuAdapter::AddContentButtons(const MenuInformation& page, LinkedStructInformationSet& items,
                                           const ThemeGuidInformation& guids, ILAssetItemManager& catalogue) {
    const unsigned count = items.GetCount();
    unsigned next = 0;
    auto place = [&](const LGuid& plugin, const LGuid& transition) {
        addContentButton(page.mainButtons.GetButtonInformation(next), items.GetTextString(next),
                         items.GetLinkedStruct(next), plugin, transition, catalogue);
        ++next;
    };
    auto entry = [&](int kind) {
        if (next >= count || kind == 0) {
            return;
        }
        place(guids.GetGuid(ThemeGuidInformation::PLUGIN),
              guids.GetGuid(kind == 2 ? ThemeGuidInformation::TOP_TO_FREE
                                      : ThemeGuidInformation::TOP_TO_CHAPTER));
    };
    if (count == 0) {
        return 0;
    }
    if (m_playAll) {
        place(LGuid(), LGuid());
    }
    entry(m_chapterKind);
    entry(m_stillKind);
    return count;
}

// Top-button links.

TopMenuButtonLinkVisitor::TopMenuButtonLinkVisitor(ILStructMenu* target, const LGuid& first,
                                                   const LGuid& second)
    : m_target(target), m_first(first), m_second(second) {}

void TopMenuButtonLinkVisitor::VisitStructMenu(ILStructMenu* node) {
    if (node->GetTopButton() != nullptr) {
        node->LinkTopButton(m_target, m_first, m_second);
    }
}

void TopMenuButtonLinkVisitor::LinkGroup(ILStructMenuGroup& group, ILStructMenu* target, const LGuid& first,
                                         const LGuid& second) {
    TopMenuButtonLinkVisitor visitor(target, first, second);
    group.Accept(visitor);
}

} // namespace Velmora
