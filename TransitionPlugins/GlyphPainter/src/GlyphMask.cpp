/*
 * Gives pictures the alpha of a mask, paints them into a glyph's box and keeps pictures made from
 * media items. ComposeMasked checks the mask, stretches the source into a reusable work picture
 * and has ApplyMask write the alpha; PlacePicture then blends such a 32-bit result or copies an
 * opaque one.
 */
#include "GlyphMask.h"

#include "BaseCanvas.h"

#include "DiscLayout/ILGlyph.h"
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "UiRuntime/Gdi.h"

namespace Velmora {

TImage* ItemPictureCache::Find(const ILAssetItem* item) const {
    auto found = m_pictures.find(item);
    return found != m_pictures.end() ? found->second.get() : nullptr;
}

// Replaces and destroys a picture already kept for the item, so pointers to the old one become
// invalid. FindOrMake gets here only when nothing was found.
TImage* ItemPictureCache::Keep(const ILAssetItem* item, std::unique_ptr<TImage> picture) {
    if (!picture) {
        return nullptr;
    }
    TImage* kept = picture.get();
    m_pictures[item] = std::move(picture);
    return kept;
}

bool IsMaskFormat(const TImage& mask) {
    return mask.IsValid() && (mask.GetPixelFormat() == TPixelFormatGray8 || mask.GetPixelFormat() == TPixelFormatARGB32);
}

void ApplyMask(TImage& work, const TImage& mask) {
    // Resized as a copy, since Resize changes its picture and the mask is only lent. If resizing
    // fails, the work picture keeps its alpha.
    TImage sized(mask);
    if (!TEffectImage::Resize(&sized, work.GetWidth(), work.GetHeight())) {
        return;
    }
    const bool grey = sized.GetPixelFormat() == TPixelFormatGray8;
    for (int row = 0; row < work.GetHeight(); ++row) {
        uint8_t* pixel = work.GetLine(row);
        const uint8_t* source = sized.GetLine(row);
        for (int x = 0; x < work.GetWidth(); ++x) {
            // Any format but 8-bit grey is read as four bytes a pixel, so masks must pass
            // IsMaskFormat first.
            pixel[4 * x + 3] = grey ? source[x] : source[4 * x + 3];
        }
    }
}

// Each failure falls back to `source`, which may be null. The result is never the caller's to
// delete, and one held in `work` is overwritten by the next call with the same work picture.
TImage* ComposeMasked(std::unique_ptr<TImage>& work, const BaseCanvas& canvas, ILGlyph& glyph, TImage* source,
                      const TImage* mask, bool cover) {
    if (source == nullptr || mask == nullptr || !IsMaskFormat(*mask)) {
        return source;
    }
    const int width = canvas.ToDeviceX(glyph.GetWidth());
    const int height = canvas.ToDeviceY(glyph.GetHeight());
    if (width <= 0 || height <= 0) {
        return source;
    }
    int drawWidth = width;
    int drawHeight = height;
    if (cover) {
        // A 200 x 100 source for a 100 x 100 box keeps 200 x 100 and is drawn from x = (100 - 200)
        // / 2 = -50, losing 50 columns on each side.
        TRect::GetOutsideRect(source->GetWidth(), source->GetHeight(), width, height, &drawWidth, &drawHeight);
    }
    if (!work) {
        work = std::make_unique<TImage>();
    }
    if ((work->GetWidth() != width || work->GetHeight() != height || work->GetBitCount() != 32) &&
        !work->Create(width, height, 32)) {
        return source;
    }
    HDC dc = work->GetDC();
    if (!dc || !source->Stretch(dc, (width - drawWidth) / 2, (height - drawHeight) / 2, drawWidth, drawHeight,
                                SRCCOPY)) {
        return source;
    }
    // Must follow the stretch, which writes over the whole pixels.
    ApplyMask(*work, *mask);
    return work.get();
}

void PlacePicture(TImage& canvas, const TImage& picture, int left, int top, int width, int height) {
    const TImage* source = &picture;
    TImage resized;
    // A picture that already fits is used directly, without a copy. `resized` is declared outside
    // this block because `source` may point to it until the painting is done.
    if (picture.GetWidth() != width || picture.GetHeight() != height) {
        resized = picture;
        if (!TEffectImage::Resize(&resized, width, height)) {
            return;
        }
        source = &resized;
    }
    if (source->GetBitCount() == 32) {
        TAlphaBlend::BltAlpha(&canvas, left, top, width, height, source, 0, 0);
    } else if (HDC dc = canvas.GetDC()) {
        source->Blt(dc, left, top, SRCCOPY);
    }
}

GlyphBox PictureGlyphBox(const BaseCanvas& canvas, ILGlyph& glyph) {
    // Halved in logical units before the conversion, unlike in GlyphDeviceRect, so the two can
    // differ by rounding.
    const int width = glyph.GetWidth();
    const int height = glyph.GetHeight();
    return {canvas.ToDeviceX(glyph.GetCenterPositionX() - width / 2),
            canvas.ToDeviceY(glyph.GetCenterPositionY() - height / 2), canvas.ToDeviceX(width),
            canvas.ToDeviceY(height)};
}

} // namespace Velmora
