// AssetItemPicture: the picture analysis and the picture item's own operations.
#include "AssetItemPicture.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFileUtility.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TAutoLock.h"
#include "TBaseU/TExifFile.h"
#include "TBaseU/TImage.h"
#include "Utility/LPictureFormat.h"

namespace Velmora {
namespace {

// Analyses a picture file into an LPictureFormat and keeps the picture item's tag. The analysis
// loads the image, reads its dimensions, type and date, closes it, and then looks up the file's
// size by name. An image that cannot be loaded or measured gives null. CreateImage uses the same
// loader but hands the image to its caller.
constexpr long long kPictureSpanMs = 1000;

int CodecOfImageType(uint32_t type) {
    switch (type) {
    case TImageTypePNG:
        return LPictureFormat::PC_PNG;
    case TImageTypeGIF:
        return LPictureFormat::PC_GIF;
    case TImageTypeTIFF:
        return LPictureFormat::PC_TIFF;
    case TImageTypeJPEG:
        return LPictureFormat::PC_JPEG;
    case TImageTypeBMP:
        return LPictureFormat::PC_BMP;
    default:
        return LPictureFormat::PC_UNKNOWN;
    }
}

// A loaded image for `path`, or null. The caller deletes it.
std::unique_ptr<TImage> LoadImage(const LString& path) {
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(path.Text().c_str()));
    // A negative result from Open counts as failure, and the unique_ptr then deletes the image.
    if (!image || image->Open(path.Text().c_str(), 1, -1, 0) < 0) {
        return nullptr;
    }
    return image;
}

LDateTime ShootingDate(const TImage& image, const LFile& file) {
    Os::SystemTime time{};
    const char16_t* exifDate = image.FindString(u"date_time");
    // The EXIF date is used only when it is present and converts; otherwise the file's last update
    // time stands in.
    if (exifDate != nullptr && TExifFile::ConvertExifTimeToSysTime(exifDate, &time) != 0) {
        return LDateTime(time);
    }
    return file.GetLastUpdateTime();
}

} // namespace

AssetItemPicture::~AssetItemPicture() = default;

TImage* AssetItemPicture::CreateImage() {
    TAutoLock lock(&m_lock);
    // release() makes the caller the owner of the image; a failed load gives null.
    return LoadImage(m_file.GetPathName()).release();
}

void AssetItemPicture::SetPictureTag(long tag) {
    TAutoLock lock(&m_lock);
    m_pictureTag = tag;
}

long AssetItemPicture::GetPictureTag() {
    TAutoLock lock(&m_lock);
    return m_pictureTag;
}

std::unique_ptr<LMediaFormat> AssetItemPicture::AnalyzeSource() {
    std::unique_ptr<TImage> image = LoadImage(m_file.GetPathName());
    if (!image) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    if (image->GetDimension(&width, &height) < 0) {
        return nullptr;
    }
    auto format = std::make_unique<LPictureFormat>();
    format->width = width;
    format->height = height;
    format->rotation = 0;
    format->codec = CodecOfImageType(image->GetImageType());
    // Read before the image is closed, which may drop its properties.
    format->date = ShootingDate(*image, m_file);
    image->Close();
    const int64_t size = LFileUtility::GetFileSizeByName(m_file.GetPathName());
    // A negative size is recorded as 0. The 64-bit count is then split in two: 5,000,000,000 bytes
    // give high 1 and low 705,032,704.
    const uint64_t bytes = size < 0 ? 0 : static_cast<uint64_t>(size);
    format->fileSizeLow = static_cast<uint32_t>(bytes);
    format->fileSizeHigh = static_cast<uint32_t>(bytes >> 32);
    format->streamCount = 1;
    // Only a span of 0/0 is replaced, by 0 to 1000 ms, so one set earlier survives the analysis.
    if (IsSpanUnset()) {
        m_span = LVideoTimeSpan(0, kPictureSpanMs);
    }
    return format;
}

std::shared_ptr<ILAssetItem> AssetItemPicture::RegisterSameKind(ILAssetItemManager& catalogue,
                                                                const LFile& file) {
    return catalogue.RegisterPicture(file);
}

void AssetItemPicture::CopyKindFields(AssetItem& clone) {
    if (auto* picture = dynamic_cast<AssetItemPicture*>(&clone)) {
        // GetPictureTag has finished with this item's lock before SetPictureTag takes the clone's,
        // so this line by itself does not hold both.
        picture->SetPictureTag(GetPictureTag());
    }
}

} // namespace Velmora
