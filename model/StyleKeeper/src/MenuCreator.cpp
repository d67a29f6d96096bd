// The menu creators.
#include "MenuCreator.h"

#include "LinkedStructInformationSet.h"
#include "MenuAdapter.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ThemeMenuType.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"

#include <algorithm>
#include <string>

namespace Velmora {

namespace {

constexpr int CREATOR_KIND_TV = 1;
constexpr int CREATOR_KIND_DIRECT_TV = 4;

// `text`, a blank and the page number.
LString pageCaption(const LString& text, unsigned pageNumber) {
    LString caption(text);
    caption.Append(u" ");
    const std::string number = std::to_string(pageNumber);
    caption.Append(LString(std::u16string(number.begin(), number.end())));
    return caption;
}

} // namespace

AbstractMenuCreator::AbstractMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                                         const ILDvdTheme& theme)
    : m_menuType(theme.GetMenuType()), m_manager(manager), m_layout(layout) {}

AbstractMenuCreator::~AbstractMenuCreator() = default;

bool AbstractMenuCreator::Create() {
    const LString title = GetRoot().GetDiscTitle();
    const ThemeGuidInformation& guids = GetGuids();
    const MenuGroupInformation& layout = GetMenuGroupInformation();
    const unsigned groups = GetMenuGroupCount();
    for (unsigned group = 0; group < groups; ++group) {
        const unsigned count = GetItemCount(group);
        if (count == 0) {
            continue;
        }
        m_adapters.push_back(std::make_unique<MenuGroupAdapter>(layout, group, *this));
        if (!m_adapters.back()->BuildMenus(layout.menu, title, guids, count)) {
            return false;
        }
    }
    return true;
}

LGuid AbstractMenuCreator::GetPluginGuid() {
    return Guid(ThemeGuidInformation::PLUGIN);
}
LGuid AbstractMenuCreator::GetPageGuid() {
    return Guid(ThemeGuidInformation::CHAPTER);
}
LGuid AbstractMenuCreator::GetNextGuid() {
    return Guid(ThemeGuidInformation::NEXT_CHAPTER);
}
LGuid AbstractMenuCreator::GetPreviousGuid() {
    return Guid(ThemeGuidInformation::PREVIOUS_CHAPTER);
}
LGuid AbstractMenuCreator::GetToTopGuid() {
    return Guid(ThemeGuidInformation::CHAPTER_TO_TOP);
}
bool AbstractMenuCreator::HasButtonTransition() {
    return m_motionBackground && !Guid(ThemeGuidInformation::PLUGIN).IsNullGuid();
}
bool AbstractMenuCreator::HasTopTransition() {
    return !Guid(ThemeGuidInformation::PLUGIN).IsNullGuid();
}
bool AbstractMenuCreator::HasNextTransition() {
    return HasTopTransition();
}
bool AbstractMenuCreator::HasPreviousTransition() {
    return HasTopTransition();
}

bool AbstractMenuCreator::IsTvCreated() {
    const int bits = GetRoot().GetDiscAttributeA();
    return (bits & (CREATOR_KIND_TV | CREATOR_KIND_DIRECT_TV)) != 0;
}

ILStructDvd& AbstractMenuCreator::GetRoot() {
    return *m_manager.GetStructDvd();
}

// Top menu.

TopMenuCreator::TopMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                               const ILDvdTheme& theme)
    : AbstractMenuCreator(manager, layout, theme) {
    m_motionBackground = IsMotionMenuType(m_menuType);
}

ILStructMenuGroup* TopMenuCreator::GetMenuGroup(unsigned) {
    return GetRoot().GetTopMenuGroup();
}

std::unique_ptr<LinkedStructInformationSet>
TopMenuCreator::CreateLinkedStructInformationSet(unsigned, unsigned& position, unsigned count) {
    return std::make_unique<TopMenuLinkedStructInformationSet>(position, count, *this);
}

std::unique_ptr<MenuAdapter>
TopMenuCreator::CreateMenuAdapter(unsigned pageNumber, const MenuInformation& page, MenuGroupAdapter& group) {
    // The entries in placing order; a page shows its share of them.
    enum Entry { PLAY_ALL, CHAPTER, STILL };
    std::vector<Entry> entries;
    const int chapterKind = GetChapterEntryKind();
    const int stillKind = GetStillEntryKind();
    if (GetManager().WillCreateMovieTitle()) {
        if (HasPlayAll()) {
            entries.push_back(PLAY_ALL);
        }
        if (chapterKind != 0) {
            entries.push_back(CHAPTER);
        }
    }
    if (GetManager().WillCreateStillTitle() && stillKind != 0) {
        entries.push_back(STILL);
    }
    const size_t per = page.maxButtonCount > 0 ? static_cast<size_t>(page.maxButtonCount) : entries.size();
    const size_t first = std::min(entries.size(), (pageNumber - 1) * per);
    const size_t last = std::min(entries.size(), first + per);
    auto shows = [&](Entry entry) {
        return std::find(entries.begin() + first, entries.begin() + last, entry) != entries.begin() + last;
    };
    return std::make_unique<TopMenuAdapter>(page, LString(), group, shows(PLAY_ALL),
                                            shows(CHAPTER) ? chapterKind : 0, shows(STILL) ? stillKind : 0);
}

LGuid TopMenuCreator::GetPageGuid() {
    return Guid(ThemeGuidInformation::TOP);
}

unsigned TopMenuCreator::GetItemCount(unsigned) {
    return (GetManager().WillCreateMovieTitle() ? 2u : 0u) + (GetManager().WillCreateStillTitle() ? 1u : 0u);
}

unsigned TopMenuCreator::GetMenuGroupCount() {
    if (!Guid(ThemeGuidInformation::PLUGIN).IsNullGuid()) {
        return 1;
    }
    return GetManager().WillCreateMovieTitle() && !IsTvCreated() ? 1u : 0u;
}

const MenuGroupInformation& TopMenuCreator::GetMenuGroupInformation() {
    return GetLayout().topGroup;
}

ILStructMenuGroup* TopMenuCreator::FindEntryGroup(ILStructMenuGroup* folder, unsigned groupCount,
                                                  ILStructMenuGroup* first, int& kind) {
    if (folder != nullptr && folder->GetMenuCount() > 0) {
        kind = 2;
        return folder;
    }
    if (groupCount > 0 && first != nullptr && first->GetMenuCount() > 0) {
        kind = 1;
        return first;
    }
    kind = 0;
    return nullptr;
}

int TopMenuCreator::GetChapterEntryKind() {
    ILStructDvd& root = GetRoot();
    int kind = 0;
    FindEntryGroup(root.GetCategory3MainGroup(), root.GetCategory3GroupCount(),
                   root.GetCategory3GroupCount() > 0 ? root.GetCategory3Group(0) : nullptr, kind);
    return kind;
}

int TopMenuCreator::GetStillEntryKind() {
    ILStructDvd& root = GetRoot();
    int kind = 0;
    FindEntryGroup(root.GetCategory4MainGroup(), root.GetCategory4GroupCount(),
                   root.GetCategory4GroupCount() > 0 ? root.GetCategory4Group(0) : nullptr, kind);
    return kind;
}

bool TopMenuCreator::HasPlayAll() {
    ILDvdStructManager& manager = GetManager();
    if (!manager.WillCreateMovieTitle()) {
        return false;
    }
    for (unsigned index = 0; index < manager.GetCutListCount(); ++index) {
        if (manager.GetCutList(index)->GetCutCount() > 0) {
            return true;
        }
    }
    return false;
}

// Chapter menus.

ChapterMenuCreator::ChapterMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                                       const ILDvdTheme& theme)
    : AbstractMenuCreator(manager, layout, theme) {
    m_motionBackground = IsMotionMenuType(m_menuType);
}

ILStructMenuGroup* ChapterMenuCreator::GetMenuGroup(unsigned groupIndex) {
    ILStructMenuGroup* group = GetRoot().CreateCategory3Group();
    if (group != nullptr && groupIndex < GetManager().GetCutListCount()) {
        group->SetHeadingText(GetManager().GetCutList(groupIndex)->GetCutListName());
    }
    return group;
}

std::unique_ptr<LinkedStructInformationSet>
ChapterMenuCreator::CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position,
                                                     unsigned count) {
    return std::make_unique<ChapterMenuLinkedStructInformationSet>(position, count,
                                                                   *GetManager().GetCutList(groupIndex));
}

std::unique_ptr<MenuAdapter> ChapterMenuCreator::CreateMenuAdapter(unsigned pageNumber,
                                                                   const MenuInformation& page,
                                                                   MenuGroupAdapter& group) {
    return std::make_unique<MenuAdapter>(page, pageCaption(GetTopMenu().chapterSubButtonTitle, pageNumber),
                                         group);
}

unsigned ChapterMenuCreator::GetItemCount(unsigned groupIndex) {
    ILStructCutList* list = GetManager().GetCutList(groupIndex);
    unsigned listed = 0;
    for (unsigned index = 0; index < list->GetCutCount(); ++index) {
        listed += list->GetStructCut(index)->GetDisplayOnMenu() ? 1 : 0;
    }
    return listed;
}

unsigned ChapterMenuCreator::GetMenuGroupCount() {
    return GetManager().GetCutListCount();
}

const MenuGroupInformation& ChapterMenuCreator::GetMenuGroupInformation() {
    return GetLayout().chapterGroup;
}

// Chapter folder.

ChapterFolderMenuCreator::ChapterFolderMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                                                   const ILDvdTheme& theme)
    : AbstractMenuCreator(manager, layout, theme) {
    m_motionBackground = IsMotionMenuType(m_menuType);
    if (!manager.WillCreateStillTitle() && IsTvCreated() && Guid(ThemeGuidInformation::PLUGIN).IsNullGuid()) {
        m_topButton = false;
    }
}

ILStructMenuGroup* ChapterFolderMenuCreator::GetMenuGroup(unsigned) {
    ILStructMenuGroup* group = GetRoot().GetCategory3MainGroup();
    if (group != nullptr) {
        group->SetHeadingText(GetTopMenu().chapterMenuTitle);
    }
    return group;
}

std::unique_ptr<LinkedStructInformationSet>
ChapterFolderMenuCreator::CreateLinkedStructInformationSet(unsigned, unsigned& position, unsigned count) {
    return std::make_unique<ChapterFolderMenuLinkedStructInformationSet>(position, count, GetManager(),
                                                                         GetTopMenu().chapterSubButtonTitle);
}

std::unique_ptr<MenuAdapter>
ChapterFolderMenuCreator::CreateMenuAdapter(unsigned, const MenuInformation& page, MenuGroupAdapter& group) {
    return std::make_unique<FolderMenuAdapter>(page, GetTopMenu().chapterMenuTitle, group);
}

LGuid ChapterFolderMenuCreator::GetPageGuid() {
    return Guid(ThemeGuidInformation::FREE);
}
LGuid ChapterFolderMenuCreator::GetNextGuid() {
    return Guid(ThemeGuidInformation::NEXT_FREE);
}
LGuid ChapterFolderMenuCreator::GetPreviousGuid() {
    return Guid(ThemeGuidInformation::PREVIOUS_FREE);
}
LGuid ChapterFolderMenuCreator::GetToTopGuid() {
    return Guid(ThemeGuidInformation::FREE_TO_TOP);
}

unsigned ChapterFolderMenuCreator::GetItemCount(unsigned) {
    return GetRoot().GetCategory3GroupCount();
}

unsigned ChapterFolderMenuCreator::GetMenuGroupCount() {
    return GetRoot().GetCategory3GroupCount() > 1 || IsTvCreated() ? 1u : 0u;
}

const MenuGroupInformation& ChapterFolderMenuCreator::GetMenuGroupInformation() {
    return GetLayout().chapterFolderGroup;
}

// Still menus.

StillMenuCreator::StillMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                                   const ILDvdTheme& theme)
    : AbstractMenuCreator(manager, layout, theme) {
    m_motionBackground = m_menuType == GREAT_MENU;
}

ILStructMenuGroup* StillMenuCreator::GetMenuGroup(unsigned groupIndex) {
    ILStructMenuGroup* group = GetRoot().CreateCategory4Group();
    if (group != nullptr && groupIndex < GetManager().GetStillListCount()) {
        group->SetHeadingText(GetManager().GetStillList(groupIndex)->GetName());
    }
    return group;
}

std::unique_ptr<LinkedStructInformationSet>
StillMenuCreator::CreateLinkedStructInformationSet(unsigned groupIndex, unsigned& position, unsigned count) {
    return std::make_unique<StillMenuLinkedStructInformationSet>(position, count,
                                                                 *GetManager().GetStillList(groupIndex));
}

std::unique_ptr<MenuAdapter> StillMenuCreator::CreateMenuAdapter(unsigned pageNumber,
                                                                 const MenuInformation& page,
                                                                 MenuGroupAdapter& group) {
    return std::make_unique<MenuAdapter>(page, pageCaption(GetTopMenu().stillSubButtonTitle, pageNumber),
                                         group);
}

unsigned StillMenuCreator::GetItemCount(unsigned groupIndex) {
    ILStructStillList* list = GetManager().GetStillList(groupIndex);
    unsigned listed = 0;
    for (unsigned index = 0; index < list->GetStillCount(); ++index) {
        listed += list->GetStructStill(index)->IsDisplayOnMenu() ? 1 : 0;
    }
    return listed;
}

unsigned StillMenuCreator::GetMenuGroupCount() {
    return GetManager().GetStillListCount();
}

const MenuGroupInformation& StillMenuCreator::GetMenuGroupInformation() {
    return GetLayout().stillGroup;
}

// Still folder.

StillFolderMenuCreator::StillFolderMenuCreator(ILDvdStructManager& manager, const DvdInformation& layout,
                                               const ILDvdTheme& theme)
    : AbstractMenuCreator(manager, layout, theme) {
    m_motionBackground = m_menuType == GREAT_MENU;
    if (!manager.WillCreateMovieTitle() && Guid(ThemeGuidInformation::PLUGIN).IsNullGuid()) {
        m_topButton = false;
    }
}

ILStructMenuGroup* StillFolderMenuCreator::GetMenuGroup(unsigned) {
    ILStructMenuGroup* group = GetRoot().GetCategory4MainGroup();
    if (group != nullptr) {
        group->SetHeadingText(GetTopMenu().stillMenuTitle);
    }
    return group;
}

std::unique_ptr<LinkedStructInformationSet>
StillFolderMenuCreator::CreateLinkedStructInformationSet(unsigned, unsigned& position, unsigned count) {
    return std::make_unique<StillFolderMenuLinkedStructInformationSet>(position, count, GetManager(),
                                                                       GetTopMenu().stillSubButtonTitle);
}

std::unique_ptr<MenuAdapter> StillFolderMenuCreator::CreateMenuAdapter(unsigned, const MenuInformation& page,
                                                                       MenuGroupAdapter& group) {
    return std::make_unique<FolderMenuAdapter>(page, GetTopMenu().stillMenuTitle, group);
}

LGuid StillFolderMenuCreator::GetPageGuid() {
    return Guid(ThemeGuidInformation::FREE);
}
LGuid StillFolderMenuCreator::GetNextGuid() {
    return Guid(ThemeGuidInformation::NEXT_FREE);
}
LGuid StillFolderMenuCreator::GetPreviousGuid() {
    return Guid(ThemeGuidInformation::PREVIOUS_FREE);
}
LGuid StillFolderMenuCreator::GetToTopGuid() {
    return Guid(ThemeGuidInformation::FREE_TO_TOP);
}

unsigned StillFolderMenuCreator::GetItemCount(unsigned) {
    return GetRoot().GetCategory4GroupCount();
}

unsigned StillFolderMenuCreator::GetMenuGroupCount() {
    return GetManager().GetStillListCount() > 0 ? 1u : 0u;
}

const MenuGroupInformation& StillFolderMenuCreator::GetMenuGroupInformation() {
    return GetLayout().stillFolderGroup;
}

} // namespace Velmora
