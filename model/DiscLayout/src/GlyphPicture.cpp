// GlyphPicture: the picture a glyph shows, and its walk.
#include "GlyphPicture.h"

#include "GlyphButton.h"
#include "StructSlideShow.h"

#include "DiscLayout/ILStructStill.h"
#include "DiscLayout/ILStructVisitor.h"

#include "AssetItem/ILAssetItemPicture.h"

namespace Velmora {

GlyphPicture::GlyphPicture(StructBase* parent, const LGlyphCoordinate& position,
                           const std::shared_ptr<ILAssetItem>& picture, std::shared_ptr<ILAssetItem> mask)
    : Glyph(parent, position), m_picture(picture), m_mask(std::move(mask)) {}

GlyphPicture::~GlyphPicture() = default;

void GlyphPicture::Accept(ILStructVisitor& visitor) {
    visitor.VisitGlyphPicture(this);
    visitor.LeaveGlyphPicture(this);
}

void GlyphPicture::GetPicture(std::shared_ptr<ILAssetItem>& picture) {
    // A button's thumbnail shows what the button plays when that is a still or a slide show.
    auto* button = dynamic_cast<GlyphButton*>(GetParentNode());
    StructBase* target = button != nullptr ? button->GetLinkedNode() : nullptr;
    if (auto* still = dynamic_cast<ILStructStill*>(target)) {
        picture = still->GetPicture();
        return;
    }
    if (auto* slideShow = dynamic_cast<StructSlideShow*>(target)) {
        std::shared_ptr<ILAssetItemPicture> thumbnail;
        slideShow->GetThumbnailData(thumbnail);
        picture = thumbnail;
        return;
    }
    picture = m_picture;
}

void GlyphPicture::SetPictureRotation(int rotation) {
    m_pictureRotation = rotation;
    SetModified();
}

} // namespace Velmora
