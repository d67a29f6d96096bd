#include "GlyphPictureDrawer.h"

#include "Canvas.h"

#include "AssetItem/ILAssetItem.h"
#include "AssetItem/ILAssetItemInfo.h"
#include "CoreKit/LString.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "UiRuntime/Gdi.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoTime.h"

namespace Velmora {
namespace {

// The item's picture at time zero in `format`, owned by the caller; null when it yields none.
std::unique_ptr<TImage> ExtractPicture(ILAssetItem& item, const LMediaFormat& format) {
    std::unique_ptr<TImage> picture(item.ExtractImage(format, LVideoTime()));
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

// The work picture (made anew only when its size changes) as 32-bit width x height.
TImage* PrepareWork(std::unique_ptr<TImage>& work, int width, int height) {
    if (!work) {
        work = std::make_unique<TImage>();
    }
    if (work->GetWidth() != width || work->GetHeight() != height || work->GetBitCount() != 32) {
        if (!work->Create(width, height, 32)) {
            return nullptr;
        }
    }
    return work.get();
}

} // namespace

GlyphPictureDrawer::GlyphPictureDrawer(Canvas& canvas) : m_canvas(canvas) {}

GlyphPictureDrawer::~GlyphPictureDrawer() = default;

TImage* GlyphPictureDrawer::GetPicture(ILGlyphPicture& glyph) {
    std::shared_ptr<ILAssetItem> item;
    glyph.GetPicture(item);
    TImage* picture = nullptr;
    if (item) {
        picture = m_pictures.Find(item.get());
        if (picture == nullptr) {
            const bool inButton =
                dynamic_cast<ILGlyphButton*>(static_cast<ILStructBase&>(glyph).GetParent()) != nullptr;
            const LPictureFormat target =
                inButton ? PictureTarget(kFitToSize, glyph.GetWidth(), glyph.GetHeight(),
                                         glyph.GetPictureRotation() / kRotationQuantum)
                         : PictureTarget(kOwnSize, 0, 0, glyph.GetPictureRotation() / kRotationQuantum);
            picture = m_pictures.Keep(item.get(), ExtractPicture(*item, target));
        }
    }
    std::shared_ptr<ILAssetItem> maskItem;
    glyph.GetMaskPicture(maskItem);
    TImage* mask = nullptr;
    if (maskItem) {
        mask = m_masks.Find(maskItem.get());
        if (mask == nullptr) {
            mask = m_masks.Keep(maskItem.get(), ExtractPicture(*maskItem, PictureTarget(kOwnSize, 0, 0, 0)));
        }
    }
    if (picture == nullptr || mask == nullptr || !IsMaskFormat(*mask)) {
        return picture;
    }
    const int width = m_canvas.ToDeviceX(glyph.GetWidth());
    const int height = m_canvas.ToDeviceY(glyph.GetHeight());
    if (width <= 0 || height <= 0) {
        return picture;
    }
    TImage* work = PrepareWork(m_work, width, height);
    HDC dc = work != nullptr ? work->GetDC() : HDC();
    if (!dc || !picture->Stretch(dc, 0, 0, width, height, SRCCOPY)) {
        return picture;
    }
    ApplyMask(*work, *mask);
    return work;
}

void GlyphPictureDrawer::Draw(ILGlyphPicture& glyph) {
    if (glyph.GetWidth() <= 0 || glyph.GetHeight() <= 0) {
        return;
    }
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
    TImage* frame = nullptr;
    if (item) {
        frame = m_frames.Find(item.get());
        if (frame == nullptr) {
            frame = m_frames.Keep(item.get(), OpenFrameSource(*item, glyph, position));
        } else {
            frame->GetImage(static_cast<uint32_t>(position.GetMilliSec()));
        }
    }
    std::shared_ptr<ILAssetItem> maskItem;
    glyph.GetMaskPicture(maskItem);
    TImage* mask = nullptr;
    if (maskItem) {
        mask = m_masks.Find(maskItem.get());
        if (mask == nullptr) {
            std::shared_ptr<ILAssetItemInfo> info = maskItem->GetSourceInfo();
            if (info && info->GetFormat() != nullptr) {
                mask = m_masks.Keep(maskItem.get(), ExtractPicture(*maskItem, *info->GetFormat()));
            }
        }
    }
    if (frame == nullptr || mask == nullptr || !IsMaskFormat(*mask)) {
        return frame;
    }
    const int width = m_canvas.ToDeviceX(glyph.GetWidth());
    const int height = m_canvas.ToDeviceY(glyph.GetHeight());
    if (width <= 0 || height <= 0) {
        return frame;
    }
    int coverWidth = 0;
    int coverHeight = 0;
    TRect::GetOutsideRect(frame->GetWidth(), frame->GetHeight(), width, height, &coverWidth, &coverHeight);
    TImage* work = PrepareWork(m_work, width, height);
    HDC dc = work != nullptr ? work->GetDC() : HDC();
    if (!dc || !frame->Stretch(dc, (width - coverWidth) / 2, (height - coverHeight) / 2, coverWidth,
                               coverHeight, SRCCOPY)) {
        return frame;
    }
    ApplyMask(*work, *mask);
    return work;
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
