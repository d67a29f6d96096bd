// GlyphPicture: a picture glyph (background, base picture, button thumbnail or frame).
#pragma once

#include "Glyph.h"

#include "DiscLayout/ILGlyphPicture.h"

#include <memory>

namespace Velmora {

class GlyphPicture : public Glyph, public virtual ILGlyphPicture {
public:
    GlyphPicture(StructBase* parent, const LGlyphCoordinate& position,
                 const std::shared_ptr<ILAssetItem>& picture, std::shared_ptr<ILAssetItem> mask);
    GlyphPicture(const GlyphPicture&) = delete;
    GlyphPicture& operator=(const GlyphPicture&) = delete;
    ~GlyphPicture() override;

    void Accept(ILStructVisitor& visitor) override;
    void GetPicture(std::shared_ptr<ILAssetItem>& picture) override;
    void GetMaskPicture(std::shared_ptr<ILAssetItem>& mask) override { mask = m_mask; }
    int GetPictureRotation() override { return m_pictureRotation; }
    void SetPictureRotation(int rotation) override;
    // The rotation as a new glyph takes it over from its still, without a mark.
    void InitPictureRotation(int rotation) { m_pictureRotation = rotation; }

private:
    std::shared_ptr<ILAssetItem> m_picture;
    std::shared_ptr<ILAssetItem> m_mask;
    int m_pictureRotation = 0;
};

} // namespace Velmora
