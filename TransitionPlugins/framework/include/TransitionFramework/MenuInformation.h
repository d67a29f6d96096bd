// MenuInformation: the read-only view of one menu of the host's disc structure that a page reads.
#pragma once

#include "TransitionFramework/AssetItemListEx.h"

#include "CoreKit/LString.h"

namespace Velmora {

class ILGlyphButton;
class ILGlyphEffectText;
class ILStructBase;
class ILStructMenu;
class LTextProperty;

// Texts come back with every carriage return and line feed replaced by a blank. A text property is the
// host's, owned by the host. A button index outside the buttons reads as a missing button.
//
// Without a menu every question answers 0, false, an empty text, a null property or an empty list, so a
// page whose link leads to something that is not a menu still renders. The host's menu must outlive
// the view. Used by the thread that renders its page.
class MenuInformation {
public:
    MenuInformation();
    MenuInformation(const MenuInformation&) = default;
    MenuInformation& operator=(const MenuInformation&) = default;
    virtual ~MenuInformation();

    // Stores the menu and rebuilds the background list from its background glyph (a picture with its
    // rotation / 900 as orientation, or a video); the list's start position stays.
    void SetMenu(ILStructMenu* menu);
    ILStructMenu* GetMenu() const { return m_menu; }
    bool HasMenu() const { return m_menu != nullptr; }

    LString GetTitleText() const;
    // The title as the host holds it, line breaks included; empty without a menu.
    LString GetRawTitleText() const;
    const LTextProperty* GetTitleTextProperty() const;
    bool HasPreviousLink() const;
    bool HasNextLink() const;
    bool HasTopLink() const;

    int GetButtonCount() const;
    // Buttons / 2, rounded down: the items of a chapter or folder menu come in pairs of buttons.
    int GetItemCount() const;
    bool HasButton1() const { return GetButtonCount() > 0; }
    bool HasButton2() const { return GetButtonCount() > 1; }
    bool HasButton3() const { return GetButtonCount() > 2; }
    bool HasButton4() const { return GetButtonCount() > 3; }
    // How many of the first four buttons exist (the items of a top menu).
    int GetTopItemCount() const;

    LString GetButtonText(int index) const;
    const LTextProperty* GetButtonTextProperty(int index) const;
    LString GetButton1Text() const { return GetButtonText(0); }
    LString GetButton2Text() const { return GetButtonText(1); }
    LString GetButton3Text() const { return GetButtonText(2); }
    LString GetButton4Text() const { return GetButtonText(3); }
    const LTextProperty* GetButton1TextProperty() const { return GetButtonTextProperty(0); }
    const LTextProperty* GetButton2TextProperty() const { return GetButtonTextProperty(1); }
    const LTextProperty* GetButton3TextProperty() const { return GetButtonTextProperty(2); }
    const LTextProperty* GetButton4TextProperty() const { return GetButtonTextProperty(3); }
    // Item i is button 2i; its link button is 2i + 1.
    LString GetItemText(int index) const { return GetButtonText(2 * index); }
    const LTextProperty* GetItemTextProperty(int index) const { return GetButtonTextProperty(2 * index); }
    LString GetItemLinkText(int index) const { return GetButtonText(2 * index + 1); }
    const LTextProperty* GetItemLinkTextProperty(int index) const {
        return GetButtonTextProperty(2 * index + 1);
    }

    // The media behind the link of button i: a cut list, a cut, a still list (from its thumbnail still
    // on, wrapping), a still or a slide show's stills; an empty list for anything else.
    AssetItemListEx GetButtonMediaList(int index) const;
    AssetItemListEx GetItemMediaList(int index) const { return GetButtonMediaList(2 * index); }
    AssetItemListEx GetBackgroundList() const { return m_background; }

    int GetPageNumber() const { return m_pageNumber; }
    // True for an odd page number (1, 3, ...), false for an even one and for 0.
    bool IsOddPage() const { return (m_pageNumber & 1) != 0; }
    void SetPageNumber(int pageNumber) { m_pageNumber = pageNumber; }
    int GetOption() const { return m_option; }
    void SetOption(int option) { m_option = option; }

private:
    ILGlyphButton* ButtonAt(int index) const;

    ILStructMenu* m_menu = nullptr;
    int m_pageNumber = 1;
    int m_option = 0;
    AssetItemListEx m_background;
};

// The text of a glyph with every CR and LF replaced by a blank; empty for a null glyph.
LString ReadGlyphText(ILGlyphEffectText* glyph);

// The media list of a link target by its kind (see MenuInformation::GetButtonMediaList).
AssetItemListEx BuildLinkMediaList(ILStructBase* target);

} // namespace Velmora
