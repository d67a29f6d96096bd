// Small helpers shared by the codecs.
#include "CodecSupport.h"

#include "PixelRows.h"

namespace TBaseUDetail {

// Gives a codec a picture in a format it accepts, converting only when needed; the result points
// to the argument or to `storage`, so both must outlive it, or is null when conversion fails.
const TImage* PictureIn(const TImage& picture, std::initializer_list<TPixelFormat> accepted,
                        TPixelFormat fallback, TImage& storage) {
    if (!picture.IsValid()) {
        return nullptr;
    }
    for (TPixelFormat format : accepted) {
        if (picture.GetPixelFormat() == format) {
            return &picture;
        }
    }
    return ConvertCopy(picture, fallback, storage) ? &storage : nullptr;
}

} // namespace TBaseUDetail
