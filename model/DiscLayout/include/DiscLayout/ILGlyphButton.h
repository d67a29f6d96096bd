// ILGlyphButton: a button of a menu page: caption, thumbnail, frame and the link to what it plays.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILGlyph.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class ILGlyphEffectText;
class ILGlyphPicture;
class ILStructMediaUnit;
class LGuid;
class LString;
class LVideoTime;

// The button owns its caption, thumbnail, frame and link. A link never owns its target: when the
// target node is deleted elsewhere the link reads as having no target. No operation locks.
class DISCLAYOUT_API ILGlyphButton : public virtual ILGlyph {
public:
    // Navigation types: 0 ordinary button, 1 top, 2 previous, 3 next.
    enum NAVI_TYPE : int { NAVI_NONE = 0, NAVI_TOP = 1, NAVI_PREVIOUS = 2, NAVI_NEXT = 3 };

    virtual ILGlyphEffectText* GetEffectText() = 0;
    // A picture or a video glyph, or null.
    virtual ILGlyph* GetButtonPicture() = 0;
    // Has no parent: its changes mark nothing above it.
    virtual ILGlyphPicture* GetButtonFrame() = 0;
    // For a chapter target its SetThumbnailIndexTime (which may throw); otherwise nothing.
    virtual void SetThumbnailIndexTime(const LVideoTime& time) = 0;
    // NoSuchElementException "GlyphButton::GetThumbnailIndexTime" unless the target is a chapter.
    virtual const LVideoTime& GetThumbnailIndexTime() = 0;
    // The thumbnail of a title, album, or a slide show's album; NoSuchElementException
    // "GlyphButton::SetThumbnailIndex" for other targets (both operations).
    virtual void SetThumbnailIndex(unsigned index) = 0;
    virtual unsigned GetThumbnailIndex() = 0;
    // The target; null without a link or once the target is gone.
    virtual ILStructBase* GetLinkedStruct() = 0;
    // Replace the link (a plain one, or one that plays new transition data); mark the button
    // modified. A target that is not a node of this model gives a link without target.
    virtual void SetLink(ILStructBase* target) = 0;
    virtual void SetLinkWithTransition(ILStructBase* target, const std::shared_ptr<ILAssetItem>& media,
                                       std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                       const LGuid& transitionGuid) = 0;
    virtual ILStructMediaUnit* GetLinkedTransitionData() = 0;
    // New transition data for the link. NoSuchElementException "GlyphButton::MakeLinkedTransitionData"
    // without a link; OutOfMemoryException with the same text when it cannot be made.
    virtual void MakeLinkedTransitionData(const std::shared_ptr<ILAssetItem>& media,
                                          std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                          const LGuid& transitionGuid) = 0;
    // The link's title; NoSuchElementException "GlyphButton::GetLinkedTitle" without a link and
    // "StructLinkInfo::GetLinkedTitle" for a target without a title.
    virtual const LString& GetLinkedTitle() = 0;
    virtual void SetLinkedTitle(const LString& title) = 0;
    // The caption's SetText.
    virtual void SetText(const LString& text) = 0;
    // Copies `text` (which must be a text glyph of this model) into the caption; marks the button.
    virtual void SetEffectText(const ILGlyphEffectText& text) = 0;
    virtual const int& GetNaviType() = 0;
    ~ILGlyphButton() override;
};

} // namespace Velmora
