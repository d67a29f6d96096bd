// GlyphVideo: the video a glyph plays at a time, and its walk.
#include "GlyphVideo.h"

#include "GlyphButton.h"

#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructVisitor.h"

#include "Utility/LVideoTime.h"

namespace Velmora {

GlyphVideo::GlyphVideo(StructBase* parent, const LGlyphCoordinate& position,
                       const std::shared_ptr<ILAssetItem>& video, std::shared_ptr<ILAssetItem> mask)
    : Glyph(parent, position), m_video(video), m_mask(std::move(mask)) {}

GlyphVideo::~GlyphVideo() = default;

void GlyphVideo::Accept(ILStructVisitor& visitor) {
    visitor.VisitGlyphVideo(this);
    visitor.LeaveGlyphVideo(this);
}

void GlyphVideo::GetVideoAt(std::shared_ptr<ILAssetItem>& video, const LVideoTime& time,
                            LVideoTime& sourceTime) {
    auto* button = dynamic_cast<GlyphButton*>(GetParentNode());
    if (button == nullptr) {
        sourceTime = time;
        video = m_video;
        return;
    }
    StructBase* target = button->GetLinkedNode();
    if (auto* chapter = dynamic_cast<ILStructCut*>(target)) {
        video = chapter->GetMediaItemByTime(time, sourceTime);
        return;
    }
    auto* title = dynamic_cast<ILStructCutList*>(target);
    if (title != nullptr && title->GetCutCount() > 0) {
        video = title->GetThumbnailCut()->GetMediaItemByTime(time, sourceTime);
        return;
    }
    video = m_video;
}

} // namespace Velmora
