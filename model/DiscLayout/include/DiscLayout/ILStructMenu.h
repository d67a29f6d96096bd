// ILStructMenu: one menu page: background, music, rendering data, buttons and title.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILGlyph;
class ILGlyphButton;
class ILGlyphEffectText;
class ILStructMediaUnit;
class LGlyphCoordinate;
class LGuid;
class LString;
class LTextProperty;
class LVideoTime;

// The page owns its background, base picture, transition data, buttons, navigation buttons and title.
// No operation locks; walks of the disc root hold the root's lock.
class DISCLAYOUT_API ILStructMenu : public virtual ILStructBase {
public:
    // 0 made over a background picture, 1 over a background video, 2 with a menu plug-in.
    virtual int32_t GetCreationType() = 0;
    virtual const LVideoTime& GetPlayLength() = 0;
    // A picture or video item becomes the chosen background (a picture keeps its picture tag as its
    // rotation); any other item removes it. Marks the menu modified.
    virtual void SetBackground(std::shared_ptr<ILAssetItem> item) = 0;
    // The media item respectively audio item of the page's transition data; both mark the menu.
    virtual void SetTransitionItem(std::shared_ptr<ILAssetItem> item) = 0;
    virtual void SetBackgroundMusic(std::shared_ptr<ILAssetItem> item) = 0;
    // The transition data's audio item.
    virtual std::shared_ptr<ILAssetItem>& GetBackgroundMusic(std::shared_ptr<ILAssetItem>& music) = 0;
    virtual ILStructMediaUnit* GetMenuTransitionData() = 0;
    virtual ILGlyphEffectText* GetTitle() = 0;
    // Copies text, style, place and marks of `title` (a text glyph of this model) into the title;
    // marks the menu modified.
    virtual void SetTitle(const ILGlyphEffectText& title) = 0;
    // The chosen background, else the base picture.
    virtual ILGlyph* GetBackground() = 0;
    virtual ILGlyphButton* GetPreviousButton() = 0;
    virtual ILGlyphButton* GetNextButton() = 0;
    virtual ILGlyphButton* GetTopButton() = 0;
    virtual unsigned GetButtonCount() = 0;
    // ArrayIndexOutOfBoundsException "StructButtonGroup::GetButton" at or beyond the count.
    virtual ILGlyphButton* GetButton(unsigned index) = 0;
    virtual ILGlyphButton* GetSelectedButton() = 0;
    // Appends an ordinary button linked to `target` (plainly, or with new transition data of the two
    // identifiers). Nothing happens when the button cannot be made.
    virtual void AddButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& picturePosition,
                           const std::shared_ptr<ILAssetItem>& picture,
                           const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                           const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                           const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                           ILStructBase* target) = 0;
    virtual void AddButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& picturePosition,
                           const std::shared_ptr<ILAssetItem>& picture,
                           const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                           const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                           const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                           ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid) = 0;
    // Replace a navigation button (the old one is deleted) with one linked to `target` through a
    // transition of the two identifiers, which the page also keeps for later links.
    virtual void SetPreviousButton(const LGlyphCoordinate& buttonPosition,
                                   const LGlyphCoordinate& framePosition,
                                   const std::shared_ptr<ILAssetItem>& frame,
                                   const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                                   ILStructBase* target, const LGuid& pluginGuid,
                                   const LGuid& transitionGuid) = 0;
    virtual void SetNextButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                               const std::shared_ptr<ILAssetItem>& frame,
                               const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                               ILStructBase* target, const LGuid& pluginGuid,
                               const LGuid& transitionGuid) = 0;
    virtual void SetTopButton(const LGlyphCoordinate& buttonPosition, const LGlyphCoordinate& framePosition,
                              const std::shared_ptr<ILAssetItem>& frame,
                              const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                              ILStructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid) = 0;
    // Link the next (top) navigation button to `menu`, with the identifiers kept (or given).
    virtual void LinkNextButton(ILStructMenu* menu) = 0;
    virtual void LinkTopButton(ILStructMenu* menu, const LGuid& pluginGuid, const LGuid& transitionGuid) = 0;
    virtual void LinkTopButton(ILStructMenu* menu) = 0;
    // The title's SetTextProperty; marks the menu.
    virtual void SetTitleTextProperty(const LTextProperty& style) = 0;
    // The name marks nothing modified.
    virtual void SetName(const LString& name) = 0;
    virtual const LString& GetName() = 0;
    virtual int32_t GetMenuLayout() = 0;
    // The kind of the owning group; MENU_GROUP_NONE outside a group.
    virtual const int& GetMenuGroupType() = 0;
    ~ILStructMenu() override;
};

} // namespace Velmora
