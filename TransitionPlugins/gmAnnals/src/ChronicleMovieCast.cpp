// ChronicleMovieCast: fitting, tinting and placing the background frame.
#include "ChronicleMovieCast.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdStage.h"

#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TBrushSolid.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TRect.h"
#include "TBaseU/TRegion.h"

namespace Velmora::Chronicle {

ChronicleMovieCast::ChronicleMovieCast(std::string name, GrainGenerator& grain, double contrast, double brightness)
    : MdCastBitmap(std::move(name)), m_grain(grain), m_contrast(contrast), m_brightness(brightness) {}

ChronicleMovieCast::~ChronicleMovieCast() = default;

void ChronicleMovieCast::TakeFrame(TImage& frame) {
    m_frame.Destroy();
    if (frame.IsValid()) {
        m_frame.TakePicture(frame);
    }
}

MdPoint ChronicleMovieCast::GetSize() const {
    return m_frame.IsValid() ? MdPoint{m_frame.GetWidth(), m_frame.GetHeight()} : MdPoint{};
}

void ChronicleMovieCast::Draw(MdStage& stage, MdSprite& sprite, MdTween&, double) {
    const int alpha = sprite.GetAlpha();
    TImage* output = stage.GetPicture();
    if (!m_frame.IsValid() || alpha <= 0 || output == nullptr || !output->IsValid()) {
        return;
    }
    // The frame's box inside the sprite's, in stage coordinates, then both in output pixels.
    MdRect box = sprite.GetRect();
    int fitWidth = 0;
    int fitHeight = 0;
    TRect::GetFitRect(m_frame.GetWidth(), m_frame.GetHeight(), box.GetWidth(), box.GetHeight(), &fitWidth,
                      &fitHeight);
    if (fitWidth <= 0 || fitHeight <= 0) {
        return;
    }
    const int left = box.left + (box.GetWidth() - fitWidth) / 2;
    const int top = box.top + (box.GetHeight() - fitHeight) / 2;
    MdRect picture{left, top, left + fitWidth, top + fitHeight};
    stage.ScaleRect(box);
    stage.ScaleRect(picture);
    if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0) {
        return;
    }
    if (!m_work.IsValid() || m_work.GetWidth() != picture.GetWidth() || m_work.GetHeight() != picture.GetHeight() ||
        m_work.GetPixelFormat() != TPixelFormatRGB24) {
        m_work.Create(picture.GetWidth(), picture.GetHeight(), TPixelFormatRGB24);
    }
    if (!TEffectImage::Resize(&m_work, &m_frame)) {
        return;
    }
    TintOldPhoto(&m_work, m_contrast, m_brightness, m_grain);
    TAlphaBlend::BltAlpha(output, picture.left, picture.top, picture.GetWidth(), picture.GetHeight(), &m_work, 0, 0,
                          alpha);
    // The borders beside the fitted frame are opaque black (the tint keeps black black).
    const TBrushSolid black(static_cast<uint32_t>(alpha) << 24);
    const MdRect bands[] = {{box.left, box.top, box.right, picture.top},
                            {box.left, picture.bottom, box.right, box.bottom},
                            {box.left, picture.top, picture.left, picture.bottom},
                            {picture.right, picture.top, box.right, picture.bottom}};
    for (const MdRect& band : bands) {
        if (band.GetWidth() > 0 && band.GetHeight() > 0) {
            black.FillRegion(output, TRegion(band.left, band.top, band.right, band.bottom), 1);
        }
    }
}

} // namespace Velmora::Chronicle
