// PictureConverter: decoding, fitting, turning, framing and writing pictures.
#include "PictureConverter.h"

#include "AntiFlickerFilter.h"
#include "MovieDisplaySize.h"
#include "PictureLayout.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TExifFile.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImageETK.h"
#include "TBaseU/TImageGIF.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TImageTIFF.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoTime.h"
#include "os/SystemTime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Velmora {

namespace {

// Turns a picture, or the first frame of a video, into a picture file of the target's codec.
// Execute reports the start, has ExtractFrame decode and shape the picture in memory, then writes
// it through a second image object chosen by codec and registers the file. ExtractFrame plans the
// layout first, and the decoding, fitting, turning, framing and filtering that follow all take
// their sizes from that plan. Finish drops the source, so a new one must be set before the next
// run.
constexpr ERROR_CODE kErrorNoSource = static_cast<ERROR_CODE>(10003);
constexpr ERROR_CODE kErrorNoPicture = static_cast<ERROR_CODE>(4);
constexpr ERROR_CODE kErrorWriteFailed = static_cast<ERROR_CODE>(5);
constexpr int kOpenFile = 1;
constexpr int kWriteFile = 1;

const LMediaFormat* SourceFormat(ILAssetItem& item) {
    std::shared_ptr<ILAssetItemInfo> info = item.GetSourceInfo();
    return info ? info->GetFormat() : nullptr;
}

// A 16:9 MPEG-2 transport stream of the engine's kind 1 is stored with its lines squeezed.
bool IsWideTransportStream(ILAssetItem& item) {
    const auto* video = dynamic_cast<const LVideoFormat*>(SourceFormat(item));
    // Cross-multiplied to stay in whole numbers: an aspect of 16 to 9 gives 144 on both sides.
    return video != nullptr && video->codec == LVideoFormat::VC_MPEG2_TS && video->transportStreamKind == 1 &&
           video->aspectY * 16 == video->aspectX * 9;
}

bool ToTrueColour(TImage& image) {
    // Pictures of 8 bits or fewer become 24-bit. Frame relies on this, as it divides the bit count
    // by 8 to get whole bytes per pixel.
    return image.GetBitCount() > 8 || TEffectImage::ConvertDepth(&image, 24);
}

bool Rotate(TImage& image, int rotation) {
    switch (rotation) {
    case 1:
        return TEffectImage::RotateLeft90(&image);
    case 2:
        return TEffectImage::RotateRight180(&image);
    case 3:
        return TEffectImage::RotateRight90(&image);
    default:
        // Rotation 0 and unknown values leave the picture as it is and count as success.
        return true;
    }
}

// Brings the decoded picture (stored orientation, source size or a reduced decode) to the fitted
// size in its final orientation. Shrinking happens before the turn, growing after it, so the
// resize always works on the smaller picture.
bool FitAndTurn(TImage& image, const PictureLayout& layout, int sourceWidth, int sourceHeight, int rotation) {
    const int storedWidth = layout.StoredFitWidth();
    const int storedHeight = layout.StoredFitHeight();
    // Compares with the source size, not the decoded one, so a reduced decode also comes through
    // here and gets its exact size. One smaller side is enough: a 400x300 source with a stored fit
    // of 200x300 is resized before the turn.
    if (storedWidth < sourceWidth || storedHeight < sourceHeight) {
        return ToTrueColour(image) && TEffectImage::Resize(&image, storedWidth, storedHeight) &&
               Rotate(image, rotation);
    }
    if (sourceWidth < storedWidth || sourceHeight < storedHeight) {
        return ToTrueColour(image) && Rotate(image, rotation) &&
               TEffectImage::Resize(&image, layout.fitWidth, layout.fitHeight);
    }
    // With equal sizes no resize is needed, and a palette picture keeps its depth.
    return Rotate(image, rotation);
}

// Puts the picture on a black frame of the box's size; a picture within 2 pixels of the box is
// stretched to it instead. The picture keeps its attributes.
bool Frame(TImage& image, int boxWidth, int boxHeight) {
    if (!ToTrueColour(image)) {
        return false;
    }
    TImage framed;
    // Uses the picture's own pixel format, because the rows below are copied byte for byte.
    if (!framed.Create(boxWidth, boxHeight, image.GetPixelFormat())) {
        return false;
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // A 718x479 picture in a 720x480 box is stretched, while one 716 wide is copied with 2 columns
    // left free on each side.
    if (std::abs(width - boxWidth) <= 2 && std::abs(height - boxHeight) <= 2) {
        if (!TEffectImage::Resize(&framed, &image)) {
            return false;
        }
    } else {
        const size_t bytesPerPixel = static_cast<size_t>(image.GetBitCount() / 8);
        // A picture larger than the box starts at 0 and loses its right and bottom edges. For a
        // width of 640 in a box of 720, left is 40 and 640 pixels are copied; for a width of 800,
        // left is 0 and 720 are copied.
        const int left = std::max(0, (boxWidth - width) / 2);
        const int top = std::max(0, (boxHeight - height) / 2);
        const size_t rowBytes = static_cast<size_t>(std::min(width, boxWidth - left)) * bytesPerPixel;
        for (int row = 0; row < height && top + row < boxHeight; ++row) {
            std::memcpy(framed.GetLine(top + row) + static_cast<size_t>(left) * bytesPerPixel,
                        image.GetLine(row), rowBytes);
        }
    }
    image.TakePicture(framed);
    return true;
}

// The caller owns the returned object. An unknown codec gives null, which Execute reports as a
// missing picture.
TImage* CreateWriter(int32_t codec) {
    switch (codec) {
    case LPictureFormat::PC_JPEG:
        return new TImageJPEG();
    case LPictureFormat::PC_GIF:
        return new TImageGIF();
    case LPictureFormat::PC_PNG:
        return new TImagePNG();
    case LPictureFormat::PC_BMP:
        return new TImageBMP();
    case LPictureFormat::PC_TIFF:
        return new TImageTIFF();
    case LPictureFormat::PC_IMAGE_LIBRARY:
        return new TImageETK();
    default:
        return nullptr;
    }
}

// A free name "PIC..." with the writer's extension in the process's temporary folder.
bool OutputName(const TImage& writer, LString& path) {
    const LFolder& folder = LUnique::GetInstance()->GetTempFolder();
    const char16_t* extension = writer.GetDefaultExt();
    // Drops a leading dot, so ".jpg" and "jpg" give the same name.
    if (extension[0] == u'.') {
        ++extension;
    }
    return LTemporaryNameCreator::CreateTempFileName(folder.GetPath(), u"PIC", extension, path);
}

void AttachExifDate(TImage& picture, const LPictureFormat& target) {
    Os::SystemTime time{};
    // Only the image library codec gets a date, and only if the target's date converts; otherwise
    // the picture is written without one.
    if (target.codec != LPictureFormat::PC_IMAGE_LIBRARY || !target.date.GetSystemTime(time)) {
        return;
    }
    const TString text = TExifFile::ConvertLocalTimeToExifTime(&time);
    if (!text.IsEmpty()) {
        picture.AddString(u"date_time", text.c_str());
    }
}

} // namespace

PictureConverter::PictureConverter() = default;

PictureConverter::PictureConverter(const PictureConverter& prototype) : FormatShifterBase(prototype) {}

PictureConverter::~PictureConverter() = default;

IFormatShifter* PictureConverter::Clone() const {
    return new PictureConverter(*this);
}

bool PictureConverter::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    const auto* picture = dynamic_cast<const LPictureFormat*>(&target);
    if (!item || picture == nullptr || picture->mediaKind != LMediaFormat::MK_PICTURE) {
        return false;
    }
    const bool sized =
        (picture->width != 0 && picture->height != 0) || (picture->options & kPictureSourceSize) != 0;
    if (!sized) {
        return false;
    }
    const LMediaFormat* source = SourceFormat(*item);
    return source != nullptr &&
           (source->mediaKind == LMediaFormat::MK_VIDEO || source->mediaKind == LMediaFormat::MK_PICTURE);
}

bool PictureConverter::Prepare() {
    return GetSource() != nullptr;
}

// Returns a picture the caller owns, or null if the source, the target or a required step fails.
TImage* PictureConverter::ExtractFrame(const LVideoTime& position) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LPictureFormat*>(GetTargetFormat());
    if (!item || target == nullptr) {
        return nullptr;
    }
    const char16_t* path = item->GetPathName().GetString();
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(path));
    int width = 0;
    int height = 0;
    // These image calls return 0 on success.
    if (!image || image->Open(path, kOpenFile) != 0 || image->GetDimension(&width, &height) != 0 ||
        width <= 0 || height <= 0) {
        return nullptr;
    }
    UseMovieDisplaySize(*image, width, height);
    if (IsWideTransportStream(*item)) {
        // A width of 1440 gives a height of 810, so the layout is planned for the wide shape and
        // not the stored line count.
        height = width * 9 / 16;
    }
    const PictureLayout layout =
        PlanPictureLayout(width, height, *target, ResolvePictureShape(target->options));
    if ((image->GetTypeFlags() & TImageTypeMovieMask) != 0) {
        image->SetSetting(0);
    }
    const long long milliseconds = position.GetMilliSec();
    bool decoded = false;
    // The preview call takes no position, so it serves only position 0, and only when the fit is
    // below half the source on both sides. A 4000x3000 source fitted to 1920x1440 qualifies;
    // 640x480 fitted to 320x240 does not. If the preview fails, the full picture is decoded.
    if (layout.StoredFitWidth() < width / 2 && layout.StoredFitHeight() < height / 2 && milliseconds == 0) {
        decoded = image->GetPreview(layout.StoredFitWidth(), layout.StoredFitHeight()) == 0 ||
                  image->GetImage(0) == 0;
    } else {
        decoded = image->GetImage(static_cast<uint32_t>(milliseconds)) == 0;
    }
    if (!decoded || !FitAndTurn(*image, layout, width, height, target->rotation)) {
        return nullptr;
    }
    if ((layout.options & kPictureFrameAndFilter) != 0 && !Frame(*image, layout.boxWidth, layout.boxHeight)) {
        return nullptr;
    }
    if ((layout.options & kPictureShapeMask) != 0) {
        // Scales the whole framed picture, bars included, to the target size. The filter comes
        // last so that it works on the final lines.
        TEffectImage::Resize(image.get(), layout.targetWidth, layout.targetHeight);
        ApplyAntiFlickerFilter(*image);
    }
    // Ownership passes to the caller only for a valid picture; otherwise the pointer frees it
    // here.
    return image->IsValid() ? image.release() : nullptr;
}

bool PictureConverter::Execute(LConvertCommandResult& result) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LPictureFormat*>(GetTargetFormat());
    if (!item || target == nullptr) {
        return Fail(result, kErrorNoSource);
    }
    result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    result.SetResult(COMMAND_RESULT_STARTED);
    Notify(result);
    // Position 0 also allows the reduced decode.
    std::unique_ptr<TImage> picture(ExtractFrame(LVideoTime(0)));
    std::unique_ptr<TImage> writer(CreateWriter(target->codec));
    if (!picture || !writer) {
        return Fail(result, kErrorNoPicture);
    }
    LString path;
    // The writer must exist by now, as the file's extension comes from it.
    if (!OutputName(*writer, path)) {
        return Fail(result, kErrorWriteFailed);
    }
    // Added before the write so that the picture carries the date when it is saved.
    AttachExifDate(*picture, *target);
    if (picture->SetImage(*writer, path.GetString(), kWriteFile) != 0) {
        return Fail(result, kErrorWriteFailed);
    }
    RegisterConvertedFile(path, result);
    return true;
}

bool PictureConverter::Finish() {
    // From here on Execute fails for lack of a source, and Abort sends nothing.
    ClearSource();
    return true;
}

void PictureConverter::Abort() {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    if (!item) {
        return;
    }
    // Uses a result of its own, so the one held by Execute is not changed.
    LConvertCommandResult aborted(FORMAT_SHIFTER_COMMAND_ID);
    aborted.SetResult(COMMAND_RESULT_ABORTED);
    aborted.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    Notify(aborted);
}

} // namespace Velmora
