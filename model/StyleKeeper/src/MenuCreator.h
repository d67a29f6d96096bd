// The menu creators: the top, chapter, chapter-folder, still and still-folder menus of a theme.
#pragma once

#include "DvdInformation.h"

#include "Utility/LGuid.h"

#include <memory>
#include <vector>

namespace Velmora {

class ILDvdStructManager;
class ILDvdTheme;
class ILStructDvd;
class ILStructMenuGroup;
class LinkedStructInformationSet;
class MenuAdapter;
class MenuGroupAdapter;

// Builds every menu group of one kind: asks for the groups and their item counts, makes a
// MenuGroupAdapter per non-empty group and lets it paginate. The manager and the layout are lent for
// the creator's life; the adapters are owned (the menus they make belong to the structure).
// Exceptions of the adapters and item sets pass through Create. One thread.
class AbstractMenuCreator {
public:
    AbstractMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout, const ILDvdTheme& theme);
    virtual ~AbstractMenuCreator();
    AbstractMenuCreator(const AbstractMenuCreator&) = delete;
    AbstractMenuCreator& operator=(const AbstractMenuCreator&) = delete;

    // False when a group could not be paginated.
    bool Create();

    // The group to fill (made here for chapter and still menus); null is a failure.
    virtual ILStructMenuGroup* GetMenuGroup(unsigned groupIndex) = 0;
    // The items of the next page: `count` items from `position`, which advances.
    virtual std::unique_ptr<LinkedStructInformationSet>
    CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) = 0;
    // Makes page `pageNumber` (from 1) of the group.
    virtual std::unique_ptr<MenuAdapter> CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page,
                                                           MenuGroupAdapter& group) = 0;
    virtual LGuid GetPluginGuid();
    virtual LGuid GetPageGuid();
    virtual LGuid GetNextGuid();
    virtual LGuid GetPreviousGuid();
    virtual LGuid GetToTopGuid();
    virtual bool HasButtonTransition();
    virtual bool HasTopTransition();
    virtual bool HasNextTransition();
    virtual bool HasPreviousTransition();
    virtual unsigned GetItemCount(unsigned groupIndex) = 0;
    virtual unsigned GetMenuGroupCount() = 0;
    virtual const MenuGroupInformation& GetMenuGroupInformation() = 0;

    // The disc was made for a TV (creator-kind bit 0 or 2).
    bool IsTvCreated();
    bool HasMotionBackground() const { return m_motionBackground; }
    bool HasTopButton() const { return m_topButton; }
    ILDvdStructManager& GetManager() { return m_manager; }
    ILStructDvd& GetRoot();
    const DvdInformation& GetLayout() const { return m_layout; }
    const ThemeGuidInformation& GetGuids() const { return m_layout.themeGuids; }
    const MenuInformation& GetTopMenu() const { return m_layout.topGroup.menu; }
    const LGuid& Guid(unsigned slot) const { return m_layout.themeGuids.GetGuid(slot); }

protected:
    int m_menuType;
    bool m_motionBackground = false;
    bool m_topButton = true;

private:
    ILDvdStructManager& m_manager;
    const DvdInformation& m_layout;
    std::vector<std::unique_ptr<MenuGroupAdapter>> m_adapters;
};

class TopMenuCreator : public AbstractMenuCreator {
public:
    TopMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout, const ILDvdTheme& theme);
    ILStructMenuGroup* GetMenuGroup(unsigned groupIndex) override;
    std::unique_ptr<LinkedStructInformationSet>
    CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) override;
    std::unique_ptr<MenuAdapter> CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page,
                                                   MenuGroupAdapter& group) override;
    LGuid GetPageGuid() override;
    unsigned GetItemCount(unsigned groupIndex) override;
    unsigned GetMenuGroupCount() override;
    const MenuGroupInformation& GetMenuGroupInformation() override;

    // The first menu page of the chapter (still) side the top menu leads to: the folder's page 0, else
    // page 0 of the first group; null when neither has a page. `kind` is 2, 1 or 0 accordingly.
    static ILStructMenuGroup* FindEntryGroup(ILStructMenuGroup* folder, unsigned groupCount,
                                             ILStructMenuGroup* first, int& kind);
    int GetChapterEntryKind();
    int GetStillEntryKind();
    // Movie titles are wanted and some title has a cut (the first such is the first title).
    bool HasPlayAll();
};

class ChapterMenuCreator : public AbstractMenuCreator {
public:
    ChapterMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout, const ILDvdTheme& theme);
    ILStructMenuGroup* GetMenuGroup(unsigned groupIndex) override;
    std::unique_ptr<LinkedStructInformationSet>
    CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) override;
    std::unique_ptr<MenuAdapter> CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page,
                                                   MenuGroupAdapter& group) override;
    bool HasButtonTransition() override { return false; }
    unsigned GetItemCount(unsigned groupIndex) override;
    unsigned GetMenuGroupCount() override;
    const MenuGroupInformation& GetMenuGroupInformation() override;
};

class ChapterFolderMenuCreator : public AbstractMenuCreator {
public:
    ChapterFolderMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                             const ILDvdTheme& theme);
    ILStructMenuGroup* GetMenuGroup(unsigned groupIndex) override;
    std::unique_ptr<LinkedStructInformationSet>
    CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) override;
    std::unique_ptr<MenuAdapter> CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page,
                                                   MenuGroupAdapter& group) override;
    LGuid GetPageGuid() override;
    LGuid GetNextGuid() override;
    LGuid GetPreviousGuid() override;
    LGuid GetToTopGuid() override;
    unsigned GetItemCount(unsigned groupIndex) override;
    unsigned GetMenuGroupCount() override;
    const MenuGroupInformation& GetMenuGroupInformation() override;
};

class StillMenuCreator : public AbstractMenuCreator {
public:
    StillMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout, const ILDvdTheme& theme);
    ILStructMenuGroup* GetMenuGroup(unsigned groupIndex) override;
    std::unique_ptr<LinkedStructInformationSet>
    CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) override;
    std::unique_ptr<MenuAdapter> CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page,
                                                   MenuGroupAdapter& group) override;
    bool HasButtonTransition() override { return false; }
    bool HasTopTransition() override { return false; }
    bool HasNextTransition() override { return false; }
    bool HasPreviousTransition() override { return false; }
    unsigned GetItemCount(unsigned groupIndex) override;
    unsigned GetMenuGroupCount() override;
    const MenuGroupInformation& GetMenuGroupInformation() override;
};

class StillFolderMenuCreator : public AbstractMenuCreator {
public:
    StillFolderMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                           const ILDvdTheme& theme);
    ILStructMenuGroup* GetMenuGroup(unsigned groupIndex) override;
    std::unique_ptr<LinkedStructInformationSet>
    CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) override;
    std::unique_ptr<MenuAdapter> CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page,
                                                   MenuGroupAdapter& group) override;
    LGuid GetPageGuid() override;
    LGuid GetNextGuid() override;
    LGuid GetPreviousGuid() override;
    LGuid GetToTopGuid() override;
    bool HasButtonTransition() override { return false; }
    bool HasNextTransition() override { return false; }
    bool HasPreviousTransition() override { return false; }
    unsigned GetItemCount(unsigned groupIndex) override;
    unsigned GetMenuGroupCount() override;
    const MenuGroupInformation& GetMenuGroupInformation() override;
};

} // namespace Velmora
