// GlyphVideo: a moving-picture glyph (a background video or a button thumbnail of a title or chapter).
#pragma once

#include "Glyph.h"

#include "DiscLayout/ILGlyphVideo.h"

#include <memory>

namespace Velmora {

class GlyphVideo : public Glyph, public virtual ILGlyphVideo {
public:
    GlyphVideo(StructBase* parent, const LGlyphCoordinate& position,
               const std::shared_ptr<ILAssetItem>& video, std::shared_ptr<ILAssetItem> mask);
    GlyphVideo(const GlyphVideo&) = delete;
    GlyphVideo& operator=(const GlyphVideo&) = delete;
    ~GlyphVideo() override;

    void Accept(ILStructVisitor& visitor) override;
    void GetVideo(std::shared_ptr<ILAssetItem>& video) override { video = m_video; }
    void GetMaskPicture(std::shared_ptr<ILAssetItem>& mask) override { mask = m_mask; }
    void GetVideoAt(std::shared_ptr<ILAssetItem>& video, const LVideoTime& time,
                    LVideoTime& sourceTime) override;

private:
    std::shared_ptr<ILAssetItem> m_video;
    std::shared_ptr<ILAssetItem> m_mask;
};

} // namespace Velmora
