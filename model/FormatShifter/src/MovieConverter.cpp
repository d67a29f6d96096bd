// MovieConverter: which movies it takes, the render request by target codec, frame extraction.
#include "MovieConverter.h"
#include "MovieDisplaySize.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/LString.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

#include <memory>

namespace Velmora {

namespace {
// Tests whether a movie can be converted, fills the render request for it and takes single frames
// from it. For a conversion, MakeRequest gathers the target, the source's format and the choice of
// encoder, and leaves the settings to BuildMovieRenderRequest. ExtractFrame takes another path,
// through the image library, and needs no media object. Both read the source and target held by
// the converter, and fail if either lacks what they need.
constexpr int kOpenMovie = 1;

} // namespace

MovieConverter::MovieConverter() = default;

// This class adds no state of its own, so what a clone takes over is settled by the base class's
// constructor.
MovieConverter::MovieConverter(const MovieConverter& prototype) : QivRenderShifter(prototype) {}

MovieConverter::~MovieConverter() = default;

IFormatShifter* MovieConverter::Clone() const {
    return new MovieConverter(*this);
}

// Opens the file to find out, so a call costs file access. The codec is not examined here: a
// target with an unsupported one passes, and MakeRequest then returns false for it.
bool MovieConverter::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    const auto* video = dynamic_cast<const LVideoFormat*>(&target);
    if (!item || !video || video->mediaKind != LMediaFormat::MK_VIDEO || video->width == 0 ||
        video->height == 0) {
        return false;
    }
    IQivMediaObject* media =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(item->GetPathName().GetString(), nullptr);
    if (!media) {
        return false;
    }
    media->Release();
    return true;
}

bool MovieConverter::MakeRequest(const IQivMediaObject& media, MovieRenderTarget& target) {
    const auto* format = dynamic_cast<const LVideoFormat*>(GetTargetFormat());
    if (!format) {
        return false;
    }
    // Keep the record alive while the request is built: the source format is read from it.
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    const LVideoFormat* source = info ? dynamic_cast<const LVideoFormat*>(info->GetFormat()) : nullptr;
    // A source without a video format is passed on as codec -1, and as a null format to the
    // builder, which allows for that.
    const bool outside = ShouldRenderWithOutsideEncoder(format->codec, source ? source->codec : -1);
    return BuildMovieRenderRequest(*format, source, media, outside, target);
}

TImage* MovieConverter::FailExtraction() {
    LExtractCommandResult failed(FORMAT_SHIFTER_COMMAND_ID);
    failed.SetResult(COMMAND_RESULT_FAILED);
    Notify(failed);
    return nullptr;
}

TImage* MovieConverter::ExtractFrame(const LVideoTime& position) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LVideoFormat*>(GetTargetFormat());
    if (!item || !target) {
        return FailExtraction();
    }
    const char16_t* path = item->GetPathName().GetString();
    // Held by a unique pointer so that each failing return below frees the image.
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(path));
    int width = 0;
    int height = 0;
    // Zero means success for both calls, and the order matters: the dimension is asked only of an
    // image that has been opened.
    if (!image || image->Open(path, kOpenMovie) != 0 || image->GetDimension(&width, &height) != 0) {
        return FailExtraction();
    }
    // Fitted as it shows, not as it is coded: a 720x480 DV frame at 4:3 fills an 80 by 60 box; the
    // resize below stretches the decoded frame to that shape.
    UseMovieDisplaySize(*image, width, height);
    int fitWidth = 0;
    int fitHeight = 0;
    TRect::GetFitRect(width, height, static_cast<int>(target->width), static_cast<int>(target->height),
                      &fitWidth, &fitHeight);
    const uint32_t milliseconds = static_cast<uint32_t>(position.GetMilliSec());
    int decoded = -1;
    // A preview will do only for the very start of the movie and a box under half the size both
    // ways. A 640x480 movie fitted to 80x60 qualifies, as 160 < 640 and 120 < 480; fitted to
    // 320x240 it does not, as 640 < 640 is false, and the full frame is decoded.
    if (fitWidth * 2 < width && fitHeight * 2 < height && milliseconds == 0) {
        decoded = image->GetPreview(fitWidth, fitHeight);
        // Without a usable preview the first frame is decoded in full instead.
        if (decoded < 0) {
            decoded = image->GetImage(0);
        }
    } else {
        decoded = image->GetImage(milliseconds);
    }
    // The decoded picture may have the coded size or a preview's own size, so it is compared with
    // the fitted one. A fit that came out as zero either way is not used for resizing.
    if (decoded >= 0 && (image->GetWidth() != fitWidth || image->GetHeight() != fitHeight) && fitWidth > 0 &&
        fitHeight > 0) {
        TEffectImage::Resize(image.get(), fitWidth, fitHeight);
    }
    if (!image->IsValid()) {
        return FailExtraction();
    }
    // Ownership passes to the caller here; MediaExtracterTask::Run, for one, puts the pointer into
    // a shared pointer.
    return image.release();
}

} // namespace Velmora
