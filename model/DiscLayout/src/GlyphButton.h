// GlyphButton: a button of a menu page: caption, thumbnail, frame and link.
#pragma once

#include "Glyph.h"
#include "GlyphEffectText.h"

#include "DiscLayout/ILGlyphButton.h"

#include <memory>

namespace Velmora {

class GlyphPicture;
class ILStructMenu;
class StructLinkInfo;

// Owns caption (embedded), thumbnail, frame (without parent) and link; they go link first, then
// frame, thumbnail and caption.
class GlyphButton : public Glyph, public virtual ILGlyphButton {
public:
    // A plain link to `target` (none for a null target).
    GlyphButton(StructBase* parent, const int& naviType, const LGlyphCoordinate& buttonPosition,
                const LGlyphCoordinate& picturePosition, const std::shared_ptr<ILAssetItem>& picture,
                const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                StructBase* target);
    // A link to `target` that plays new transition data of the two identifiers.
    GlyphButton(StructBase* parent, const int& naviType, const LGlyphCoordinate& buttonPosition,
                const LGlyphCoordinate& picturePosition, const std::shared_ptr<ILAssetItem>& picture,
                const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle,
                StructBase* target, const LGuid& pluginGuid, const LGuid& transitionGuid);
    GlyphButton(const GlyphButton&) = delete;
    GlyphButton& operator=(const GlyphButton&) = delete;
    ~GlyphButton() override;

    void Accept(ILStructVisitor& visitor) override;
    ILGlyphEffectText* GetEffectText() override { return &m_caption; }
    ILGlyph* GetButtonPicture() override { return m_buttonPicture.get(); }
    ILGlyphPicture* GetButtonFrame() override;
    void SetThumbnailIndexTime(const LVideoTime& time) override;
    const LVideoTime& GetThumbnailIndexTime() override;
    void SetThumbnailIndex(unsigned index) override;
    unsigned GetThumbnailIndex() override;
    ILStructBase* GetLinkedStruct() override { return GetLinkedNode(); }
    void SetLink(ILStructBase* target) override;
    void SetLinkWithTransition(ILStructBase* target, const std::shared_ptr<ILAssetItem>& media,
                               std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                               const LGuid& transitionGuid) override;
    ILStructMediaUnit* GetLinkedTransitionData() override;
    void MakeLinkedTransitionData(const std::shared_ptr<ILAssetItem>& media,
                                  std::shared_ptr<ILAssetItem> audio, const LGuid& pluginGuid,
                                  const LGuid& transitionGuid) override;
    const LString& GetLinkedTitle() override;
    void SetLinkedTitle(const LString& title) override;
    void SetText(const LString& text) override { m_caption.SetText(text); }
    void SetEffectText(const ILGlyphEffectText& text) override;
    const int& GetNaviType() override { return m_naviType; }

    // The link's living target, or null.
    StructBase* GetLinkedNode() const;
    StructLinkInfo* GetLink() const { return m_link.get(); }
    // The menu above the button (through its button group for an ordinary button);
    // NoSuchElementException "GlyphButton::GetAncestorMenu" when there is none.
    ILStructMenu* GetAncestorMenu();

private:
    GlyphButton(StructBase* parent, const int& naviType, const LGlyphCoordinate& buttonPosition,
                const LGlyphCoordinate& picturePosition, const std::shared_ptr<ILAssetItem>& picture,
                const std::shared_ptr<ILAssetItem>& mask, const LGlyphCoordinate& framePosition,
                const std::shared_ptr<ILAssetItem>& frame, const LString& caption,
                const LGlyphCoordinate& captionPosition, const LTextProperty& captionStyle);
    // The thumbnail follows the target: a video for a title or chapter, a still's rotation otherwise.
    void fitPictureToTarget(const LGlyphCoordinate& picturePosition,
                            const std::shared_ptr<ILAssetItem>& mask);
    StructLinkInfo& requireLink(const char* site) const;

    int m_naviType;
    GlyphEffectText m_caption;
    std::unique_ptr<Glyph> m_buttonPicture;
    std::unique_ptr<GlyphPicture> m_buttonFrame;
    std::unique_ptr<StructLinkInfo> m_link;
};

} // namespace Velmora
