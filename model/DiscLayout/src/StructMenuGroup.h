// StructMenuGroup: an ordered list of menu pages of one kind.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructMenuGroup.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <memory>
#include <vector>

namespace Velmora {

class StructMenu;

class StructMenuGroup : public StructBase, public virtual ILStructMenuGroup {
public:
    StructMenuGroup(StructBase* parent, const int& kind);
    StructMenuGroup(const StructMenuGroup&) = delete;
    StructMenuGroup& operator=(const StructMenuGroup&) = delete;
    ~StructMenuGroup() override;

    void Accept(ILStructVisitor& visitor) override;
    // The position of `node` among the menus; NoSuchElementException "StructMenuGroup::getListIndex"
    // when it is not a menu of this group.
    unsigned getMenuIndex(StructBase* node) override;

    unsigned GetMenuCount() override { return static_cast<unsigned>(m_menus.size()); }
    ILStructMenu* GetStructMenu(unsigned index) override;
    ILStructMenu* CreateStructMenu(std::shared_ptr<ILAssetItem> picture, std::shared_ptr<ILAssetItem> music,
                                   std::shared_ptr<ILAssetItem> media, const LGuid& pluginGuid,
                                   const LGuid& pageKindGuid, const LGlyphCoordinate& titlePosition,
                                   const LTextProperty& titleStyle) override;
    ILStructMenu* CreateStructMenu(std::shared_ptr<ILAssetItem> picture, std::shared_ptr<ILAssetItem> music,
                                   std::shared_ptr<ILAssetItem> video, const LGlyphCoordinate& titlePosition,
                                   const LTextProperty& titleStyle) override;
    ILStructMenu* CreateStructMenu(std::shared_ptr<ILAssetItem> picture, std::shared_ptr<ILAssetItem> music,
                                   const LGlyphCoordinate& titlePosition,
                                   const LTextProperty& titleStyle) override;
    ILStructMenu* GetSelectedMenu() override;
    void SetHeadingText(const LString& text) override;
    const LString& GetHeadingText() override { return m_headingText; }
    void SetFile(const LFile& file) override;
    const LFile& GetFile() override { return m_file; }
    int32_t GetMenuLayout() override { return m_menuLayout; }
    void SetMenuLayout(int32_t layout) override;
    const int& GetMenuGroupType() override { return m_kind; }

    // The first menu, or null.
    StructMenu* GetFirstMenu();
    // The background of every menu, then a mark on the group.
    void SetBackgroundToAll(const std::shared_ptr<ILAssetItem>& item);

private:
    ILStructMenu* append(StructMenu* menu);

    int m_kind;
    LFile m_file;
    LString m_headingText;
    std::vector<std::unique_ptr<StructMenu>> m_menus;
    int32_t m_menuLayout = 0;
};

} // namespace Velmora
