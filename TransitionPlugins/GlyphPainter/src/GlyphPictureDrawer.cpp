/*
 * Paints picture glyphs and video glyphs onto the canvas. Both drawers take the same path: the
 * glyph names a media item, a cache keyed by that item supplies its bitmap or has it made, the
 * mask item goes through a second cache, and ComposeMasked joins the two. Each drawer passes its
 * one m_work to every composition, so use a returned picture before asking for the next. Draw then
 * scales the result into the glyph's box on the canvas.
 */
#include "GlyphPictureDrawer.h"

#include "Canvas.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

namespace Velmora {
namespace {

// The item's picture at time zero in `format`, owned by the caller; null when it yields none.
std::unique_ptr<TImage> ExtractPicture(ILAssetItem& item, const LMediaFormat& format) {
    std::unique_ptr<TImage> picture(item.ExtractImage(format, LVideoTime()));
    // A picture object can come back without usable content; it is dropped here so that callers
    // only have to test for null.
    if (picture && !picture->IsValid()) {
        return nullptr;
    }
    return picture;
}

LPictureFormat PictureTarget(int options, int width, int height, int rotation) {
    LPictureFormat format;
    format.options = options;
    format.width = width;
    format.height = height;
    format.rotation = rotation;
    return format;
}

} // namespace

GlyphPictureDrawer::GlyphPictureDrawer(Canvas& canvas) : m_canvas(canvas) {}

GlyphPictureDrawer::~GlyphPictureDrawer() = default;

TImage* GlyphPictureDrawer::GetPicture(ILGlyphPicture& glyph) {
    std::shared_ptr<ILAssetItem> item;
    glyph.GetPicture(item);
    // The lambda dereferences the item, so it may run only for a glyph that has one.
    TImage* picture = m_pictures.FindOrMake(item.get(), [&] {
        // Integer division drops any part of a quarter turn: 1799 / 900 gives 1, 1800 / 900 gives
        // 2.
        const int rotation = glyph.GetPictureRotation() / kRotationQuantum;
        // Only the direct parent counts; the cast to ILStructBase selects the base whose GetParent
        // is wanted.
        const bool inButton =
            dynamic_cast<ILGlyphButton*>(static_cast<ILStructBase&>(glyph).GetParent()) != nullptr;
        return ExtractPicture(*item, inButton ? PictureTarget(kFitToSize, glyph.GetWidth(), glyph.GetHeight(), rotation)
                                              : PictureTarget(kOwnSize, 0, 0, rotation));
    });
    std::shared_ptr<ILAssetItem> maskItem;
    glyph.GetMaskPicture(maskItem);
    TImage* mask = m_masks.FindOrMake(
        maskItem.get(), [&] { return ExtractPicture(*maskItem, PictureTarget(kOwnSize, 0, 0, 0)); });
    return ComposeMasked(m_work, m_canvas, glyph, picture, mask, false);
}

void GlyphPictureDrawer::Draw(ILGlyphPicture& glyph) {
    if (glyph.GetWidth() <= 0 || glyph.GetHeight() <= 0) {
        return;
    }
    // These checks come before GetPicture so that no extraction is paid for when nothing can be
    // painted. The pending rectangle is only a condition: the glyph is painted whole, not clipped
    // to it.
    TImage* canvas = m_canvas.GetPicture();
    RECT pending{};
    if (canvas == nullptr || !canvas->IsValid() || !m_canvas.GetInvalidRect(pending)) {
        return;
    }
    const GlyphBox box = PictureGlyphBox(m_canvas, glyph);
    if (box.width <= 0 || box.height <= 0) {
        return;
    }
    if (TImage* picture = GetPicture(glyph)) {
        PlacePicture(*canvas, *picture, box.left, box.top, box.width, box.height);
    }
}

GlyphVideoDrawer::GlyphVideoDrawer(Canvas& canvas) : m_canvas(canvas) {}

GlyphVideoDrawer::~GlyphVideoDrawer() = default;

std::unique_ptr<TImage> GlyphVideoDrawer::OpenFrameSource(ILAssetItem& item, ILGlyphVideo&,
                                                         const LVideoTime& position) {
    const char16_t* path = item.GetPathName().GetString();
    std::unique_ptr<TImage> frames(LImageGeneratorWrapper::CreateInstance(path));
    if (!frames || frames->Open(path, 1, -1, 0) < 0) {
        return nullptr;
    }
    // Counted as soon as Open succeeds, before the first frame is read, so a movie whose first
    // frame fails still counts.
    ++m_opened;
    frames->SetSetting(0);
    if (frames->GetImage(static_cast<uint32_t>(position.GetMilliSec())) < 0 || !frames->IsValid()) {
        return nullptr;
    }
    return frames;
}

TImage* GlyphVideoDrawer::GetFrame(ILGlyphVideo& glyph, const LVideoTime& time) {
    std::shared_ptr<ILAssetItem> item;
    LVideoTime position;
    glyph.GetVideoAt(item, time, position);
    // A known movie is only moved to the new position, which avoids opening it again for every
    // time step.
    TImage* frame = m_frames.Find(item.get());
    if (frame != nullptr) {
        frame->GetImage(static_cast<uint32_t>(position.GetMilliSec()));
    } else if (item) {
        frame = m_frames.Keep(item.get(), OpenFrameSource(*item, glyph, position));
    }
    std::shared_ptr<ILAssetItem> maskItem;
    glyph.GetMaskPicture(maskItem);
    // A video mask is extracted in its own source format, unlike a picture mask; without source
    // info or a format there is no mask.
    TImage* mask = m_masks.FindOrMake(maskItem.get(), [&]() -> std::unique_ptr<TImage> {
        std::shared_ptr<ILAssetItemInfo> info = maskItem->GetSourceInfo();
        if (!info || info->GetFormat() == nullptr) {
            return nullptr;
        }
        return ExtractPicture(*maskItem, *info->GetFormat());
    });
    // The last argument is true here and false for pictures: a masked frame keeps its aspect and
    // is cropped to the glyph.
    return ComposeMasked(m_work, m_canvas, glyph, frame, mask, true);
}

void GlyphVideoDrawer::Draw(ILGlyphVideo& glyph, const LVideoTime& time) {
    TImage* frame = GetFrame(glyph, time);
    TImage* canvas = m_canvas.GetPicture();
    if (frame == nullptr || canvas == nullptr || !canvas->IsValid()) {
        return;
    }
    const GlyphBox box = PictureGlyphBox(m_canvas, glyph);
    if (box.width <= 0 || box.height <= 0) {
        return;
    }
    PlacePicture(*canvas, *frame, box.left, box.top, box.width, box.height);
}

} // namespace Velmora
