// StructMenuGroupCategory: the groups of a category, its first menu and its walk.
#include "StructMenuGroupCategory.h"

#include "StructMenu.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

StructMenuGroupCategory::StructMenuGroupCategory(StructBase* parent, const int& kind)
    : StructBase(parent), m_mainGroup(this, kind) {}

StructMenuGroupCategory::~StructMenuGroupCategory() {
    m_groups.clear();
}

void StructMenuGroupCategory::Accept(ILStructVisitor& visitor) {
    m_mainGroup.Accept(visitor);
    for (auto& group : m_groups) {
        group->Accept(visitor);
    }
}

unsigned StructMenuGroupCategory::getMenuGroupIndex(StructBase* node) {
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].get() == node) {
            return static_cast<unsigned>(i);
        }
    }
    throw NoSuchElementException("StructMenuGroupCategory::getListIndex");
}

StructMenuGroup* StructMenuGroupCategory::CreateStructMenuGroup(const int& kind) {
    auto* group = new (std::nothrow) StructMenuGroup(this, kind);
    if (group == nullptr) {
        throw OutOfMemoryException("StructMenuGroupCategory::CreateStructMenuGroup");
    }
    m_groups.emplace_back(group);
    SetModified();
    return group;
}

ILStructMenuGroup* StructMenuGroupCategory::GetStructMenuGroup(unsigned index) {
    if (index >= m_groups.size()) {
        throw ArrayIndexOutOfBoundsException("StructMenuGroupCategory::GetStructMenuGroup");
    }
    return m_groups[index].get();
}

ILStructMenuGroup* StructMenuGroupCategory::GetSelectedMenuGroup() {
    for (auto& group : m_groups) {
        if (group->IsSelected()) {
            return group.get();
        }
    }
    return nullptr;
}

StructMenu* StructMenuGroupCategory::GetFirstMenu() {
    if (StructMenu* menu = m_mainGroup.GetFirstMenu()) {
        return menu;
    }
    return m_groups.empty() ? nullptr : m_groups.front()->GetFirstMenu();
}

unsigned StructMenuGroupCategory::CountMenus() {
    unsigned count = m_mainGroup.GetMenuCount();
    for (auto& group : m_groups) {
        count += group->GetMenuCount();
    }
    return count;
}

void StructMenuGroupCategory::SetBackgroundToAll(const std::shared_ptr<ILAssetItem>& item) {
    for (auto& group : m_groups) {
        group->SetBackgroundToAll(item);
    }
    m_mainGroup.SetBackgroundToAll(item);
    SetModified();
}

} // namespace Velmora
