/*
 * Works out where a glyph lies in device pixels and whether a text is the caption of a folder
 * menu's button. Both answers are computed afresh from the glyph and its parents, with no state
 * kept.
 */
#include "GlyphGeometry.h"

#include "BaseCanvas.h"

#include "DiscLayout/ILGlyph.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

namespace Velmora {

RECT GlyphDeviceRect(const BaseCanvas& canvas, ILGlyph& glyph) {
    const int x = canvas.ToDeviceX(glyph.GetCenterPositionX());
    const int y = canvas.ToDeviceY(glyph.GetCenterPositionY());
    const int width = canvas.ToDeviceX(glyph.GetWidth());
    const int height = canvas.ToDeviceY(glyph.GetHeight());
    RECT rect;
    // Half the width is taken after the conversion and rounds down: centre 10 and width 5 give
    // left 8 and right 13, so the full width is kept.
    rect.left = x - width / 2;
    rect.top = y - height / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

bool IsFolderMenuCaption(ILGlyphEffectText& text) {
    auto* button = dynamic_cast<ILGlyphButton*>(static_cast<ILStructBase&>(text).GetParent());
    if (button == nullptr) {
        return false;
    }
    // The menu must be the button's grandparent; a button directly under a menu does not count. A
    // missing parent on the way ends in a null cast and gives false.
    ILStructBase* buttonParent = static_cast<ILStructBase*>(button)->GetParent();
    ILStructBase* menuNode = buttonParent != nullptr ? buttonParent->GetParent() : nullptr;
    auto* menu = dynamic_cast<ILStructMenu*>(menuNode);
    if (menu == nullptr) {
        return false;
    }
    auto* group = dynamic_cast<ILStructMenuGroup*>(static_cast<ILStructBase*>(menu)->GetParent());
    if (group == nullptr) {
        return false;
    }
    const int kind = group->GetMenuGroupType();
    if (kind != MENU_GROUP_CHAPTER_GROUP && kind != MENU_GROUP_STILL_GROUP) {
        return false;
    }
    return dynamic_cast<ILStructMenu*>(button->GetLinkedStruct()) != nullptr;
}

} // namespace Velmora
