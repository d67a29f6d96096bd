// StructMenuGroup: making, finding and walking the pages of a group.
#include "StructMenuGroup.h"

#include "StructMenu.h"

#include "DiscLayout/ILStructVisitor.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

StructMenuGroup::StructMenuGroup(StructBase* parent, const int& kind) : StructBase(parent), m_kind(kind) {}

StructMenuGroup::~StructMenuGroup() = default;

void StructMenuGroup::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructMenuGroup(this);
    for (auto& menu : m_menus) {
        menu->Accept(visitor);
    }
    visitor.LeaveStructMenuGroup(this);
}

unsigned StructMenuGroup::getMenuIndex(StructBase* node) {
    for (size_t i = 0; i < m_menus.size(); ++i) {
        if (m_menus[i].get() == node) {
            return static_cast<unsigned>(i);
        }
    }
    throw NoSuchElementException("StructMenuGroup::getListIndex");
}

ILStructMenu* StructMenuGroup::GetStructMenu(unsigned index) {
    if (index >= m_menus.size()) {
        throw ArrayIndexOutOfBoundsException("StructMenuGroup::GetStructMenu");
    }
    return m_menus[index].get();
}

ILStructMenu* StructMenuGroup::append(StructMenu* menu) {
    if (menu == nullptr) {
        return nullptr;
    }
    m_menus.emplace_back(menu);
    SetModified();
    return menu;
}

ILStructMenu* StructMenuGroup::CreateStructMenu(std::shared_ptr<ILAssetItem> picture,
                                                std::shared_ptr<ILAssetItem> music,
                                                std::shared_ptr<ILAssetItem> media, const LGuid& pluginGuid,
                                                const LGuid& pageKindGuid,
                                                const LGlyphCoordinate& titlePosition,
                                                const LTextProperty& titleStyle) {
    return append(new (std::nothrow)
                      StructMenu(this, std::move(picture), std::move(music), std::move(media), pluginGuid,
                                 pageKindGuid, titlePosition, titleStyle, m_menuLayout));
}

ILStructMenu* StructMenuGroup::CreateStructMenu(std::shared_ptr<ILAssetItem> picture,
                                                std::shared_ptr<ILAssetItem> music,
                                                std::shared_ptr<ILAssetItem> video,
                                                const LGlyphCoordinate& titlePosition,
                                                const LTextProperty& titleStyle) {
    return append(new (std::nothrow) StructMenu(this, std::move(picture), std::move(music), std::move(video),
                                                titlePosition, titleStyle, m_menuLayout));
}

ILStructMenu* StructMenuGroup::CreateStructMenu(std::shared_ptr<ILAssetItem> picture,
                                                std::shared_ptr<ILAssetItem> music,
                                                const LGlyphCoordinate& titlePosition,
                                                const LTextProperty& titleStyle) {
    return append(new (std::nothrow) StructMenu(this, std::move(picture), std::move(music), titlePosition,
                                                titleStyle, m_menuLayout));
}

ILStructMenu* StructMenuGroup::GetSelectedMenu() {
    for (auto& menu : m_menus) {
        if (menu->IsSelected()) {
            return menu.get();
        }
    }
    return nullptr;
}

void StructMenuGroup::SetHeadingText(const LString& text) {
    m_headingText = text;
    SetModified();
}

void StructMenuGroup::SetFile(const LFile& file) {
    m_file = file;
    SetModified();
}

void StructMenuGroup::SetMenuLayout(int32_t layout) {
    m_menuLayout = layout;
    SetModified();
}

StructMenu* StructMenuGroup::GetFirstMenu() {
    return m_menus.empty() ? nullptr : m_menus.front().get();
}

void StructMenuGroup::SetBackgroundToAll(const std::shared_ptr<ILAssetItem>& item) {
    for (auto& menu : m_menus) {
        menu->SetBackground(item);
    }
    SetModified();
}

} // namespace Velmora
