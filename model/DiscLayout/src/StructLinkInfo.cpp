// StructLinkInfo: the link's target questions, its transition data and the link factories.
#include "StructLinkInfo.h"

#include "GlyphButton.h"
#include "StructMediaUnit.h"
#include "StructMenu.h"
#include "StructMenuGroup.h"
#include "StructSlideShow.h"
#include "StructStillList.h"
#include "StructTransitionUnit.h"

#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayout/ILStructVisitor.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LGuid.h"

#include <new>

namespace Velmora {

namespace {

// The menu group that holds `target` when it is a menu of a group, else null.
StructMenuGroup* menuGroupOf(StructBase* target) {
    auto* menu = dynamic_cast<StructMenu*>(target);
    return menu != nullptr ? dynamic_cast<StructMenuGroup*>(menu->GetParentNode()) : nullptr;
}

// The album of `target` when it is a slide show inside one, else null.
StructStillList* albumOf(StructBase* target) {
    auto* slideShow = dynamic_cast<StructSlideShow*>(target);
    return slideShow != nullptr ? slideShow->GetStillList() : nullptr;
}

} // namespace

StructLinkInfo::StructLinkInfo(StructBase* parent, StructBase* target)
    : StructLinkInfo(parent, target, nullptr) {}

StructLinkInfo::StructLinkInfo(StructBase* parent, StructBase* target, StructMediaUnit* transitionData)
    : StructBase(parent), m_target(target), m_transitionData(transitionData) {
    if (target != nullptr) {
        m_targetAlive = target->GetLivenessToken();
    }
}

StructLinkInfo::~StructLinkInfo() = default;

void StructLinkInfo::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructLinkInfo(this);
    if (m_transitionData) {
        m_transitionData->Accept(visitor);
    }
    visitor.LeaveStructLinkInfo(this);
}

StructBase* StructLinkInfo::GetTarget() const {
    return m_targetAlive.expired() ? nullptr : m_target;
}

StructBase& StructLinkInfo::requireTarget(const char* site) const {
    StructBase* target = GetTarget();
    if (target == nullptr) {
        throw NoSuchElementException(site);
    }
    return *target;
}

void StructLinkInfo::SetTransitionData(ILStructMediaUnit* unit) {
    auto* own = dynamic_cast<StructMediaUnit*>(unit);
    if (own != nullptr && own == m_transitionData.get()) {
        // The data the link already owns: replacing it by itself must not delete it.
        SetModified();
        return;
    }
    if (own == nullptr) {
        // Ownership came with the pointer; a unit of another implementation is not kept.
        delete unit;
    }
    m_transitionData.reset(own);
    if (own != nullptr) {
        // Transition data belongs to the button (the link's parent), as the factories make it; a
        // copy of a unit elsewhere must not keep marking that unit's tree, which may go first.
        own->SetParent(GetParentNode());
    }
    SetModified();
}

void StructLinkInfo::DeleteTransitionData() {
    m_transitionData.reset();
}

ILStructMediaUnit* StructLinkInfo::GetTransitionData() {
    return m_transitionData.get();
}

unsigned StructLinkInfo::GetLinkedListIndex() {
    StructBase& target = requireTarget("StructLinkInfo::GetLinkedListIndex");
    return target.getListIndex(&target);
}

unsigned StructLinkInfo::GetLinkedContentIndex() {
    StructBase& target = requireTarget("StructLinkInfo::GetLinkedContentIndex");
    return target.getContentIndex(&target);
}

unsigned StructLinkInfo::GetLinkedMenuGroupIndex() {
    StructBase& target = requireTarget("StructLinkInfo::GetLinkedMenuGroupIndex");
    return target.getMenuGroupIndex(&target);
}

unsigned StructLinkInfo::GetLinkedMenuIndex() {
    StructBase& target = requireTarget("StructLinkInfo::GetLinkedMenuIndex");
    return target.getMenuIndex(&target);
}

ILStructMenu* StructLinkInfo::GetAncestorMenu() {
    auto* button = dynamic_cast<GlyphButton*>(GetParentNode());
    if (button == nullptr) {
        throw NoSuchElementException("StructLinkInfo::GetAncestorMenu");
    }
    return button->GetAncestorMenu();
}

const LString& StructLinkInfo::GetLinkedTitle() {
    StructBase* target = GetTarget();
    if (auto* title = dynamic_cast<ILStructCutList*>(target)) {
        return title->GetCutListName();
    }
    if (StructStillList* album = albumOf(target)) {
        return album->GetName();
    }
    if (auto* chapter = dynamic_cast<ILStructCut*>(target)) {
        return chapter->GetCaptionTitle();
    }
    if (auto* still = dynamic_cast<ILStructStill*>(target)) {
        return still->GetCaption();
    }
    if (StructMenuGroup* group = menuGroupOf(target)) {
        return group->GetHeadingText();
    }
    throw NoSuchElementException("StructLinkInfo::GetLinkedTitle");
}

void StructLinkInfo::SetLinkedTitle(const LString& title) {
    StructBase* target = GetTarget();
    if (auto* list = dynamic_cast<ILStructCutList*>(target)) {
        list->SetCutListName(title);
        return;
    }
    if (StructStillList* album = albumOf(target)) {
        album->SetName(title);
        dynamic_cast<StructSlideShow&>(*target).SetName(title);
        return;
    }
    if (auto* chapter = dynamic_cast<ILStructCut*>(target)) {
        chapter->SetCaptionTitle(title);
        return;
    }
    if (auto* still = dynamic_cast<ILStructStill*>(target)) {
        still->SetCaption(title);
        return;
    }
    if (StructMenuGroup* group = menuGroupOf(target)) {
        group->SetHeadingText(title);
        return;
    }
    throw NoSuchElementException("StructLinkInfo::SetLinkedTitle");
}

StructLinkInfo* CreateLinkInfo(StructBase* button, ILStructBase* target) {
    auto* node = dynamic_cast<StructBase*>(target);
    if (node == nullptr) {
        return nullptr;
    }
    return new (std::nothrow) StructLinkInfo(button, node);
}

StructLinkInfo* CreateLinkInfoWithTransition(StructBase* button, ILStructBase* target,
                                             const std::shared_ptr<ILAssetItem>& media,
                                             std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                             const LGuid& transitionGuid) {
    auto* node = dynamic_cast<StructBase*>(target);
    if (node == nullptr) {
        return nullptr;
    }
    std::unique_ptr<StructMediaUnit> data(
        CreateTransitionData(button, media, std::move(audio), pluginGuid, transitionGuid));
    if (!data) {
        return nullptr;
    }
    auto* link = new (std::nothrow) StructLinkInfo(button, node, data.get());
    if (link != nullptr) {
        data.release();
    }
    return link;
}

StructMediaUnit* CreateTransitionData(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                                      std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                      const LGuid& transitionGuid) {
    const LMpegConversionState none(LMpegConversionState::CONVERSION_NONE);
    if (pluginGuid.IsNullGuid()) {
        return new (std::nothrow) StructMediaUnit(parent, media, std::move(audio), none);
    }
    return new (std::nothrow)
        StructTransitionUnit(parent, media, std::move(audio), pluginGuid, transitionGuid, none);
}

} // namespace Velmora
