// StructDvd: the menu containers, the first-play rules, the video-system switch and the walk of the root.
#include "StructDvd.h"

#include "StructLinkInfo.h"
#include "StructLocks.h"
#include "StructMediaUnit.h"
#include "StructMenu.h"
#include "StructMenuGroup.h"
#include "StructMenuGroupCategory.h"
#include "StructShakeTransitionUnit.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructVisitor.h"

#include "CoreKit/Exceptions.h"
#include "QelThread/QelTransaction.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoSystemSetting.h"

#include <new>

namespace Velmora {

namespace {

const int kTopGroupKind = MENU_GROUP_TOP;
const int kChapterFolderKind = MENU_GROUP_CHAPTER_GROUP;
const int kStillFolderKind = MENU_GROUP_STILL_GROUP;
const int kChapterGroupKind = MENU_GROUP_CHAPTER;
const int kStillGroupKind = MENU_GROUP_STILL;

} // namespace

StructDvd::StructDvd(ILDvdStructManager* manager) : StructBase(nullptr), m_manager(manager) {
    initialInternalMenus();
}

StructDvd::~StructDvd() {
    deleteMenusAndUnits();
}

void StructDvd::initialInternalMenus() {
    m_topMenuGroup.reset(new (std::nothrow) StructMenuGroup(this, kTopGroupKind));
    m_category3.reset(new (std::nothrow) StructMenuGroupCategory(this, kChapterFolderKind));
    m_category4.reset(new (std::nothrow) StructMenuGroupCategory(this, kStillFolderKind));
    if (!m_topMenuGroup || !m_category3 || !m_category4) {
        throw OutOfMemoryException("StructDvd::initialInternalMenus");
    }
}

void StructDvd::deleteMenusAndUnits() {
    m_category4.reset();
    m_category3.reset();
    m_topMenuGroup.reset();
    m_firstPlay.reset();
    m_savedOpening.reset();
}

void StructDvd::Accept(ILStructVisitor& visitor) {
    QelTransaction transaction(&GetStructDvdLock(), StructLockMode);
    visitor.VisitStructDVD(this);
    if (m_topMenuGroup) {
        m_topMenuGroup->Accept(visitor);
    }
    if (m_category3) {
        m_category3->Accept(visitor);
    }
    if (m_category4) {
        m_category4->Accept(visitor);
    }
    if (m_firstPlay) {
        m_firstPlay->Accept(visitor);
    }
    visitor.LeaveStructDVD(this);
}

unsigned StructDvd::getMenuGroupIndex(StructBase* node) {
    if (dynamic_cast<StructMenuGroup*>(node) == nullptr) {
        throw NoSuchElementException("StructDvd::getListIndex");
    }
    return 0;
}

void StructDvd::ResetMenus() {
    deleteMenusAndUnits();
    initialInternalMenus();
}

unsigned StructDvd::GetTotalMenuCount() {
    unsigned count = m_topMenuGroup ? m_topMenuGroup->GetMenuCount() : 0;
    for (StructMenuGroupCategory* category : {m_category3.get(), m_category4.get()}) {
        count += category != nullptr ? category->CountMenus() : 0;
    }
    return count;
}

unsigned StructDvd::GetCategory3GroupCount() {
    return m_category3 ? m_category3->GetMenuGroupCount() : 0;
}

ILStructMenuGroup* StructDvd::GetCategory3Group(unsigned index) {
    return m_category3->GetStructMenuGroup(index);
}

unsigned StructDvd::GetCategory4GroupCount() {
    return m_category4 ? m_category4->GetMenuGroupCount() : 0;
}

ILStructMenuGroup* StructDvd::GetCategory4Group(unsigned index) {
    return m_category4->GetStructMenuGroup(index);
}

ILStructMenuGroup* StructDvd::GetSelectedMenuGroup() {
    for (StructMenuGroupCategory* category : {m_category3.get(), m_category4.get()}) {
        ILStructMenuGroup* group = category != nullptr ? category->GetSelectedMenuGroup() : nullptr;
        if (group != nullptr) {
            return group;
        }
    }
    return nullptr;
}

ILStructMenu* StructDvd::GetSelectedMenu() {
    if (ILStructMenu* menu = m_topMenuGroup ? m_topMenuGroup->GetSelectedMenu() : nullptr) {
        return menu;
    }
    ILStructMenuGroup* group = GetSelectedMenuGroup();
    return group != nullptr ? group->GetSelectedMenu() : nullptr;
}

ILStructMenuGroup* StructDvd::GetCategory3MainGroup() {
    return m_category3->GetMainMenuGroup();
}

ILStructMenuGroup* StructDvd::GetCategory4MainGroup() {
    return m_category4->GetMainMenuGroup();
}

ILStructMenuGroup* StructDvd::GetTopMenuGroup() {
    return m_topMenuGroup.get();
}

ILStructMenuGroup* StructDvd::CreateCategory3Group() {
    SetModified();
    return m_category3->CreateStructMenuGroup(kChapterGroupKind);
}

ILStructMenuGroup* StructDvd::CreateCategory4Group() {
    SetModified();
    return m_category4->CreateStructMenuGroup(kStillGroupKind);
}

void StructDvd::SetDiscAttributeA(const int& value) {
    m_discAttributeA = value;
    SetModified();
}

bool StructDvd::IsNtsc() {
    return LVideoSystemSetting::IsVideoSystemNtsc();
}

void StructDvd::SetNtscSetting(bool ntsc) {
    if (ntsc == LVideoSystemSetting::IsVideoSystemNtsc()) {
        return;
    }
    if (!CanChangeVideoSystem()) {
        throw IllegalStateException("StructDvd::SetNtscSetting()");
    }
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(ntsc);
    SetModified();
}

bool StructDvd::CanChangeVideoSystem() {
    for (unsigned i = 0; i < m_manager->GetCutListCount(); ++i) {
        if (m_manager->GetCutList(i)->GetCutCount() > 0) {
            return false;
        }
    }
    return true;
}

void StructDvd::SetDiscLanguage(int code) {
    m_discLanguage = code;
    SetModified();
}

void StructDvd::SetFirstPlayUnit(ILStructMediaUnit* unit) {
    if (unit != m_firstPlay.get()) {
        auto* own = dynamic_cast<StructMediaUnit*>(unit);
        if (own == nullptr) {
            // Ownership came with the pointer; a unit of another implementation is not kept.
            delete unit;
        }
        m_firstPlay.reset(own);
        if (own != nullptr) {
            // The root owns it now: its marks climb here, not into the tree it was copied from,
            // which may be gone long before the root.
            own->SetParent(this);
        }
    }
    SetModified();
}

bool StructDvd::MakeShakeFirstPlay(const LGuid& effectGuid, const LGuid& transitionGuid,
                                   std::shared_ptr<ILAssetItem> audio, const ILAssetItemList& mediaList) {
    m_openingEffectId = effectGuid;
    m_firstPlay.reset();
    m_firstPlay.reset(new (std::nothrow) StructShakeTransitionUnit(this, effectGuid, transitionGuid,
                                                                   std::move(audio), mediaList));
    SetModified();
    return m_firstPlay != nullptr;
}

void StructDvd::SetOpeningEffectId(const LGuid& guid) {
    SetModified();
    m_openingEffectId = guid;
}

bool StructDvd::MakeFirstPlay(const std::shared_ptr<ILAssetItem>& media, std::shared_ptr<ILAssetItem> audio,
                              const LGuid& pluginGuid, const LGuid& transitionGuid) {
    m_firstPlay.reset();
    m_firstPlay.reset(CreateTransitionData(this, media, std::move(audio), pluginGuid, transitionGuid));
    SetModified();
    return m_firstPlay != nullptr;
}

bool StructDvd::SetOpeningMovie(const std::shared_ptr<ILAssetItem>& media,
                                std::shared_ptr<ILAssetItem> audio) {
    m_savedOpening.reset();
    m_firstPlay.reset();
    m_firstPlay.reset(CreateTransitionData(this, media, std::move(audio), LGuid(), LGuid()));
    if (m_firstPlay) {
        m_savedOpening.reset(m_firstPlay->CloneUnit());
    }
    SetModified();
    return m_firstPlay != nullptr;
}

bool StructDvd::RestoreOpeningMovie() {
    m_firstPlay.reset();
    if (!m_savedOpening) {
        return false;
    }
    m_firstPlay.reset(m_savedOpening->CloneUnit());
    SetModified();
    return m_firstPlay != nullptr;
}

void StructDvd::RemoveFirstPlay() {
    m_firstPlay.reset();
    SetModified();
}

bool StructDvd::startsAtTopMenu() {
    return LFirstPlaySetting::IsFirstPlayTopMenu() || m_themeMenuType == ThemeMenuTypeFirstPlayOnTop;
}

ILStructMediaUnit* StructDvd::GetFirstPlayUnit() {
    return startsAtTopMenu() ? m_firstPlay.get() : nullptr;
}

void StructDvd::SetFirstPlayToTopMenu(bool topMenu) {
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(topMenu);
    if (!topMenu && m_themeMenuType != ThemeMenuTypeFirstPlayOnTop) {
        RemoveFirstPlay();
    }
    SetModified();
}

bool StructDvd::IsFirstPlayMovie() {
    if (m_themeMenuType == ThemeMenuTypeFirstPlayOnTop) {
        return false;
    }
    return !LFirstPlaySetting::IsFirstPlayTopMenu();
}

ILStructBase* StructDvd::GetFirstPlayTarget() {
    if (!startsAtTopMenu()) {
        for (unsigned i = 0; i < m_manager->GetCutListCount(); ++i) {
            ILStructCutList* title = m_manager->GetCutList(i);
            if (title->GetCutCount() > 0) {
                return title;
            }
        }
    }
    if (StructMenu* menu = m_topMenuGroup ? m_topMenuGroup->GetFirstMenu() : nullptr) {
        return menu;
    }
    for (StructMenuGroupCategory* category : {m_category3.get(), m_category4.get()}) {
        if (StructMenu* menu = category != nullptr ? category->GetFirstMenu() : nullptr) {
            return menu;
        }
    }
    return nullptr;
}

void StructDvd::SetDiscTitle(const LString& title) {
    m_discTitle = title;
    SetModified();
}

void StructDvd::ApplyGreatMenuMaterials(std::shared_ptr<ILAssetItem> first,
                                        std::shared_ptr<ILAssetItem> second) {
    if (auto* opening = dynamic_cast<ILStructTransitionUnit*>(m_firstPlay.get())) {
        // Copies: rebuilding the opening deletes the unit they come from.
        std::shared_ptr<ILAssetItem> audio = opening->GetAudioItem();
        const LGuid pluginGuid = opening->GetPluginGuid();
        const LGuid transitionGuid = opening->GetTransitionGuid();
        MakeFirstPlay(first, audio, pluginGuid, transitionGuid);
    }
    if (m_topMenuGroup) {
        m_topMenuGroup->SetBackgroundToAll(second);
    }
    for (StructMenuGroupCategory* category : {m_category3.get(), m_category4.get()}) {
        if (category != nullptr) {
            category->SetBackgroundToAll(second);
        }
    }
    SetModified();
}

void StructDvd::GetGreatMenuMaterialPosition(unsigned* list, unsigned* item) {
    *list = m_materialList;
    *item = m_materialItem;
}

void StructDvd::SetGreatMenuMaterialPosition(unsigned list, unsigned item) {
    m_materialList = list;
    m_materialItem = item;
    SetModified();
}

} // namespace Velmora
