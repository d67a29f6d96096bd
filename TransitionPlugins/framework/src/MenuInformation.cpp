// MenuInformation: the menu's texts, styles and links, and the media lists behind its buttons.
#include "TransitionFramework/MenuInformation.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "Utility/LTextProperty.h"

namespace Velmora {

namespace {

// Reads a menu's texts, text styles and links, and builds the media lists behind its background
// and buttons. SetMenu stores the menu and builds the background list at once, while the accessors
// below read the menu again on each call. Without a menu they answer with empty texts, null
// pointers, false or zero. Button queries go through ButtonAt, and BuildLinkMediaList then chooses
// how to collect media by the kind of the linked structure.
constexpr int kTenthsPerQuarterTurn = 900;

void AddCutUnits(ILStructCut& cut, AssetItemListEx& list) {
    const unsigned units = cut.GetMediaUnitCount();
    for (unsigned i = 0; i < units; ++i) {
        ILStructMediaUnit* unit = cut.GetMediaUnit(i);
        // Null units are skipped, so list positions can differ from unit indices.
        if (unit != nullptr) {
            list.Add(unit->GetMediaItem(), 0);
        }
    }
}

AssetItemListEx CutListMedia(ILStructCutList& cutList) {
    AssetItemListEx list;
    const unsigned cuts = cutList.GetCutCount();
    ILStructCut* first = cuts > 0 ? cutList.GetStructCut(0) : nullptr;
    // The first cut decides for the whole list: if it is null or has no media units, the result is
    // empty even when later cuts have some.
    if (first == nullptr || first->GetMediaUnitCount() == 0) {
        return list;
    }
    const unsigned thumbnailIndex = cutList.GetThumbnailCutindex();
    LVideoTime start;
    for (unsigned i = 0; i < cuts; ++i) {
        ILStructCut* cut = cutList.GetStructCut(i);
        if (cut == nullptr) {
            continue;
        }
        AddCutUnits(*cut, list);
        // Sums the cuts that play before the thumbnail cut. With cuts of 4, 6 and 5 seconds and
        // thumbnail index 2, this gives 10 seconds.
        if (i < thumbnailIndex) {
            start += cut->GetDuration();
        }
    }
    if (ILStructCut* thumbnail = cutList.GetThumbnailCut()) {
        // The thumbnail time counts from the start of its own cut, so 1 second into the third cut
        // of that example makes the start position 11 seconds.
        start += thumbnail->GetThumbnailIndexTime();
    }
    list.SetStartPosition(start);
    return list;
}

// The stills from the thumbnail still on, wrapping round to the first.
AssetItemListEx StillListMedia(ILStructStillList& stills) {
    AssetItemListEx list;
    const unsigned count = stills.GetStillCount();
    if (count == 0) {
        return list;
    }
    unsigned first = stills.GetThumbnailStillIndex();
    // An index past the end falls back to the first still.
    if (first >= count) {
        first = 0;
    }
    for (unsigned k = 0; k < count; ++k) {
        // With five stills and first at 3, the order is 3, 4, 0, 1, 2.
        ILStructStill* still = stills.GetStructStill((first + k) % count);
        if (still != nullptr) {
            list.Add(still->GetPicture(), still->GetQuarterTurns());
        }
    }
    return list;
}

} // namespace

LString ReadGlyphText(ILGlyphEffectText* glyph) {
    LString text;
    if (glyph == nullptr) {
        return text;
    }
    for (char16_t unit : glyph->GetText().Text()) {
        // Each break character becomes its own space, so a carriage return with a line feed gives
        // two spaces and the text keeps its length in units.
        text.AppendCharactor(unit == u'\r' || unit == u'\n' ? u' ' : unit);
    }
    return text;
}

AssetItemListEx BuildLinkMediaList(ILStructBase* target) {
    if (target == nullptr) {
        return {};
    }
    // The kinds are tested in turn and the first match decides; a target that is null or of no
    // listed kind gives an empty list.
    if (auto* cutList = dynamic_cast<ILStructCutList*>(target)) {
        return CutListMedia(*cutList);
    }
    if (auto* cut = dynamic_cast<ILStructCut*>(target)) {
        AssetItemListEx list;
        AddCutUnits(*cut, list);
        // A single cut has nothing before it, so its thumbnail time is the start position as it
        // stands.
        list.SetStartPosition(cut->GetThumbnailIndexTime());
        return list;
    }
    if (auto* stills = dynamic_cast<ILStructStillList*>(target)) {
        return StillListMedia(*stills);
    }
    if (auto* still = dynamic_cast<ILStructStill*>(target)) {
        AssetItemListEx list;
        list.Add(still->GetPicture(), still->GetQuarterTurns());
        return list;
    }
    if (auto* slideShow = dynamic_cast<ILStructSlideShow*>(target)) {
        // A slide show lives in its still list.
        if (auto* stills = dynamic_cast<ILStructStillList*>(slideShow->GetParent())) {
            // The result is the parent's whole list, starting at its thumbnail still, not at a
            // still chosen by the slide show.
            return StillListMedia(*stills);
        }
    }
    return {};
}

MenuInformation::MenuInformation() = default;
MenuInformation::~MenuInformation() = default;

void MenuInformation::SetMenu(ILStructMenu* menu) {
    m_menu = menu;
    // Cleared before the null check, so that no item of an earlier menu survives a null menu or a
    // background of another kind.
    m_background.Clear();
    if (menu == nullptr) {
        return;
    }
    ILGlyph* background = menu->GetBackground();
    // A null background fails both casts and leaves the list empty.
    if (auto* picture = dynamic_cast<ILGlyphPicture*>(background)) {
        std::shared_ptr<ILAssetItem> item;
        picture->GetPicture(item);
        // The division turns the rotation into whole quarter turns and drops any rest: 2700 gives
        // 3, and 1000 gives 1.
        m_background.Add(item, picture->GetPictureRotation() / kTenthsPerQuarterTurn);
    } else if (auto* video = dynamic_cast<ILGlyphVideo*>(background)) {
        std::shared_ptr<ILAssetItem> item;
        video->GetVideo(item);
        m_background.Add(item, 0);
    }
}

LString MenuInformation::GetTitleText() const {
    return m_menu != nullptr ? ReadGlyphText(m_menu->GetTitle()) : LString();
}

// Keeps the line breaks that GetTitleText turns into spaces.
LString MenuInformation::GetRawTitleText() const {
    ILGlyphEffectText* title = m_menu != nullptr ? m_menu->GetTitle() : nullptr;
    return title != nullptr ? title->GetText() : LString();
}

const LTextProperty* MenuInformation::GetTitleTextProperty() const {
    ILGlyphEffectText* title = m_menu != nullptr ? m_menu->GetTitle() : nullptr;
    // The address is that of the title's own property object, not of a copy, so the pointer must
    // not be used after that object is gone.
    return title != nullptr ? &title->GetTextProperty() : nullptr;
}

bool MenuInformation::HasPreviousLink() const {
    return m_menu != nullptr && m_menu->GetPreviousButton() != nullptr;
}

bool MenuInformation::HasNextLink() const {
    return m_menu != nullptr && m_menu->GetNextButton() != nullptr;
}

bool MenuInformation::HasTopLink() const {
    return m_menu != nullptr && m_menu->GetTopButton() != nullptr;
}

int MenuInformation::GetButtonCount() const {
    return m_menu != nullptr ? static_cast<int>(m_menu->GetButtonCount()) : 0;
}

int MenuInformation::GetItemCount() const {
    // Two buttons make one item: 8 buttons give 4 items, and an odd last button is not counted, so
    // 7 give 3.
    return GetButtonCount() / 2;
}

int MenuInformation::GetTopItemCount() const {
    return HasButton1() + HasButton2() + HasButton3() + HasButton4();
}

// The host throws for an index past its buttons; the view answers as for a missing button instead.
ILGlyphButton* MenuInformation::ButtonAt(int index) const {
    // This check also guards m_menu below: without a menu the count is 0 and every index is
    // refused.
    if (index < 0 || index >= GetButtonCount()) {
        return nullptr;
    }
    return m_menu->GetButton(static_cast<unsigned>(index));
}

LString MenuInformation::GetButtonText(int index) const {
    ILGlyphButton* button = ButtonAt(index);
    return button != nullptr ? ReadGlyphText(button->GetEffectText()) : LString();
}

const LTextProperty* MenuInformation::GetButtonTextProperty(int index) const {
    ILGlyphButton* button = ButtonAt(index);
    // Either the button or its caption may be missing, and both cases give null.
    ILGlyphEffectText* caption = button != nullptr ? button->GetEffectText() : nullptr;
    return caption != nullptr ? &caption->GetTextProperty() : nullptr;
}

AssetItemListEx MenuInformation::GetButtonMediaList(int index) const {
    ILGlyphButton* button = ButtonAt(index);
    // A bad index, a missing button and a button without a link all pass null on and end as an
    // empty list.
    return BuildLinkMediaList(button != nullptr ? button->GetLinkedStruct() : nullptr);
}

} // namespace Velmora
