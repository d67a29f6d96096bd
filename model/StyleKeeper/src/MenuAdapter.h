// The menu adapters: pagination of one menu group and the making of its pages, buttons and links.
#pragma once

#include "DvdInformation.h"

#include "DiscLayout/ILStructVisitor.h"
#include "Utility/LGuid.h"

#include "CoreKit/LString.h"

#include <memory>
#include <vector>

namespace Velmora {

class AbstractMenuCreator;
class ILAssetItemManager;
class ILStructBase;
class ILStructMenu;
class ILStructMenuGroup;
class LinkedStructInformationSet;
class MenuAdapter;

// Owns the filling of one menu group during a generation: splits the items into pages of at most
// `max_button_num` and makes them one after the other. The creator, the layout and the group are lent;
// the page adapters are owned (their menus belong to the structure). The constructor throws
// InstantiationException ("MenuGroupAdapter::MenuGroupAdapter") without a group or a style file.
class MenuGroupAdapter {
public:
    MenuGroupAdapter(const MenuGroupInformation& layout, unsigned groupIndex, AbstractMenuCreator& creator);
    virtual ~MenuGroupAdapter();
    MenuGroupAdapter(const MenuGroupAdapter&) = delete;
    MenuGroupAdapter& operator=(const MenuGroupAdapter&) = delete;

    // False for `max_button_num` 0, no items or a page that could not be made; the item sets' and
    // the page adapters' exceptions pass through.
    virtual bool BuildMenus(const MenuInformation& page, const LString& title,
                            const ThemeGuidInformation& guids, unsigned itemCount);
    // A new page of the group over the layout's background; null when its picture or music file is
    // missing or there is no media catalogue.
    ILStructMenu* CreateMenu(const MenuInformation& page);
    AbstractMenuCreator& GetCreator() { return m_creator; }
    ILStructMenuGroup* GetMenuGroup() { return m_group; }

private:
    struct PageButtons {
        const ButtonInformation* next;
        const ButtonInformation* previous;
        const ButtonInformation* top;
    };
    bool createPage(unsigned pageNumber, const MenuInformation& page, const LString& title,
                    const ThemeGuidInformation& guids, LinkedStructInformationSet& items,
                    const PageButtons& buttons, MenuAdapter* previousPage);

    AbstractMenuCreator& m_creator;
    unsigned m_groupIndex;
    unsigned m_position = 0;
    ILStructMenuGroup* m_group = nullptr;
    std::vector<std::unique_ptr<MenuAdapter>> m_pages;
};

// Makes one chapter or still menu page and its buttons. The constructor makes the menu through the
// group adapter and throws InstantiationException ("MenuAdapter::MenuAdapter") when it cannot.
class MenuAdapter {
public:
    MenuAdapter(const MenuInformation& page, const LString& caption, MenuGroupAdapter& group);
    virtual ~MenuAdapter();
    MenuAdapter(const MenuAdapter&) = delete;
    MenuAdapter& operator=(const MenuAdapter&) = delete;

    virtual void AddNextButton(const ButtonInformation& button, const ThemeGuidInformation& guids,
                               ILAssetItemManager& catalogue);
    virtual void AddPreviousButton(const ButtonInformation& button, MenuAdapter& previous,
                                   const ThemeGuidInformation& guids, ILAssetItemManager& catalogue);
    virtual void AddTopButton(const ButtonInformation& button, const ThemeGuidInformation& guids,
                              ILAssetItemManager& catalogue);
    // One button per item on the layout's main buttons; ArrayIndexOutOfBoundsException
    // ("ButtonInformationSet::GetButtonInformation") when the layout has fewer. Returns the count.
    virtual unsigned AddContentButtons(const MenuInformation& page, LinkedStructInformationSet& items,
                                       const ThemeGuidInformation& guids, ILAssetItemManager& catalogue);
    ILStructMenu* GetMenu() { return m_menu; }

protected:
    void addContentButton(const ButtonInformation& button, const LString& caption, ILStructBase* link,
                          const LGuid& pluginGuid, const LGuid& transitionGuid,
                          ILAssetItemManager& catalogue);
    AbstractMenuCreator& creator();

    ILStructMenu* m_menu;
    const MenuInformation& m_page;
    MenuGroupAdapter& m_group;
};

// A chapter-folder or still-folder page: titles (or slide shows) with sub-buttons to their menus,
// whose top buttons are pointed back at this page.
class FolderMenuAdapter : public MenuAdapter {
public:
    using MenuAdapter::MenuAdapter;
    unsigned AddContentButtons(const MenuInformation& page, LinkedStructInformationSet& items,
                               const ThemeGuidInformation& guids, ILAssetItemManager& catalogue) override;

private:
    void linkChildTopButtons(ILStructBase* node, const ThemeGuidInformation& guids);
};

// The top menu page: play-all, chapter and still entries on the layout's main buttons in order.
class TopMenuAdapter : public MenuAdapter {
public:
    TopMenuAdapter(const MenuInformation& page, const LString& caption, MenuGroupAdapter& group, bool playAll,
                   int chapterKind, int stillKind);
    unsigned AddContentButtons(const MenuInformation& page, LinkedStructInformationSet& items,
                               const ThemeGuidInformation& guids, ILAssetItemManager& catalogue) override;

private:
    bool m_playAll;
    int m_chapterKind;
    int m_stillKind;
};

// Points the top button of every menu it enters at the target menu, with the two GUIDs.
class TopMenuButtonLinkVisitor : public ILStructVisitor {
public:
    TopMenuButtonLinkVisitor(ILStructMenu* target, const LGuid& first, const LGuid& second);
    void VisitStructDVD(ILStructDvd*) override {}
    void LeaveStructDVD(ILStructDvd*) override {}
    void VisitStructMenuGroup(ILStructMenuGroup*) override {}
    void LeaveStructMenuGroup(ILStructMenuGroup*) override {}
    void VisitStructMenu(ILStructMenu* node) override;
    void LeaveStructMenu(ILStructMenu*) override {}
    void VisitGlyphButton(ILGlyphButton*) override {}
    void LeaveGlyphButton(ILGlyphButton*) override {}
    void VisitStructLinkInfo(ILStructLinkInfo*) override {}
    void LeaveStructLinkInfo(ILStructLinkInfo*) override {}
    void VisitGlyphEffectText(ILGlyphEffectText*) override {}
    void LeaveGlyphEffectText(ILGlyphEffectText*) override {}
    void VisitGlyphVideo(ILGlyphVideo*) override {}
    void LeaveGlyphVideo(ILGlyphVideo*) override {}
    void VisitGlyphPicture(ILGlyphPicture*) override {}
    void LeaveGlyphPicture(ILGlyphPicture*) override {}
    void VisitStructAudio(ILStructAudio*) override {}
    void LeaveStructAudio(ILStructAudio*) override {}
    void VisitStructAudioList(ILStructAudioList*) override {}
    void LeaveStructAudioList(ILStructAudioList*) override {}
    void VisitStructMediaUnit(ILStructMediaUnit*) override {}
    void LeaveStructMediaUnit(ILStructMediaUnit*) override {}
    void VisitStructTransitionUnit(ILStructTransitionUnit*) override {}
    void LeaveStructTransitionUnit(ILStructTransitionUnit*) override {}
    void VisitStructCut(ILStructCut*) override {}
    void LeaveStructCut(ILStructCut*) override {}
    void VisitStructCutList(ILStructCutList*) override {}
    void LeaveStructCutList(ILStructCutList*) override {}
    void VisitStructStill(ILStructStill*) override {}
    void LeaveStructStill(ILStructStill*) override {}
    void VisitStructStillList(ILStructStillList*) override {}
    void LeaveStructStillList(ILStructStillList*) override {}
    void VisitStructSlideShow(ILStructSlideShow*) override {}
    void LeaveStructSlideShow(ILStructSlideShow*) override {}

    // Walks every menu of `group`.
    static void LinkGroup(ILStructMenuGroup& group, ILStructMenu* target, const LGuid& first,
                          const LGuid& second);

private:
    ILStructMenu* m_target;
    LGuid m_first;
    LGuid m_second;
};

} // namespace Velmora
