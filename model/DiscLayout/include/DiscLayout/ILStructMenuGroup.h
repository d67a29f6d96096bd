// ILStructMenuGroup: an ordered list of menu pages of one kind (top, chapter, still or folder menus).
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILStructMenu;
class LFile;
class LGlyphCoordinate;
class LGuid;
class LString;
class LTextProperty;

// The kind of a menu group, fixed when it is made. The project file writes them as "top",
// "chapter", "still", "chapter_group" and "still_group"; MENU_GROUP_NONE is what a menu outside any
// group answers.
enum MenuGroupType : int32_t {
    MENU_GROUP_TOP = 0,
    MENU_GROUP_CHAPTER = 1,
    MENU_GROUP_STILL = 2,
    MENU_GROUP_CHAPTER_GROUP = 3,
    MENU_GROUP_STILL_GROUP = 4,
    MENU_GROUP_NONE = 5,
};

// The group owns its menus; menus are only added (they go with the group). No operation locks.
class DISCLAYOUT_API ILStructMenuGroup : public virtual ILStructBase {
public:
    virtual unsigned GetMenuCount() = 0;
    // ArrayIndexOutOfBoundsException "StructMenuGroup::GetStructMenu" at or beyond the count.
    virtual ILStructMenu* GetStructMenu(unsigned index) = 0;
    // The three forms append a new page and mark the group modified: a page rendered by `pluginGuid`
    // (the motion menu when null) of page kind `pageKindGuid`, whose background is `media` when that is
    // a picture or video; a page over a background video; a page over a background picture. Null (and
    // nothing changed) when memory runs out; OutOfMemoryException "StructMenu::StructMenu" when a part
    // of the page cannot be made.
    virtual ILStructMenu* CreateStructMenu(std::shared_ptr<ILAssetItem> picture,
                                           std::shared_ptr<ILAssetItem> music,
                                           std::shared_ptr<ILAssetItem> media, const LGuid& pluginGuid,
                                           const LGuid& pageKindGuid, const LGlyphCoordinate& titlePosition,
                                           const LTextProperty& titleStyle) = 0;
    virtual ILStructMenu* CreateStructMenu(std::shared_ptr<ILAssetItem> picture,
                                           std::shared_ptr<ILAssetItem> music,
                                           std::shared_ptr<ILAssetItem> video,
                                           const LGlyphCoordinate& titlePosition,
                                           const LTextProperty& titleStyle) = 0;
    virtual ILStructMenu* CreateStructMenu(std::shared_ptr<ILAssetItem> picture,
                                           std::shared_ptr<ILAssetItem> music,
                                           const LGlyphCoordinate& titlePosition,
                                           const LTextProperty& titleStyle) = 0;
    // The first selected menu, or null.
    virtual ILStructMenu* GetSelectedMenu() = 0;
    // The setters mark the group modified.
    virtual void SetHeadingText(const LString& text) = 0;
    virtual const LString& GetHeadingText() = 0;
    virtual void SetFile(const LFile& file) = 0;
    virtual const LFile& GetFile() = 0;
    virtual int32_t GetMenuLayout() = 0;
    // Menus made afterwards copy the layout; those already made keep theirs.
    virtual void SetMenuLayout(int32_t layout) = 0;
    virtual const int& GetMenuGroupType() = 0;
    ~ILStructMenuGroup() override;
};

} // namespace Velmora
