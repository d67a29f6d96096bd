/*
 * Owns a picture's pixel bytes and reuses the buffer when new pixels fit. SetPixels asks Resize
 * for room, which also sets the image size and byte count, then copies that many bytes from the
 * caller, who must supply them all.
 */
#include "ptScene3DEngine/ARImage.h"

#include <cstring>

namespace Velmora {
// Rounds up to a power of two, 5 to 8 and 8 to 8, stopping at 2^30 before the shift could
// overflow. Sizes up to 1 come back unchanged.
int32_t ARImage::StorageExtent(int32_t size) {
    if (size <= 1) {
        return size;
    }
    int32_t extent = 1;
    while (extent < size && extent < (1 << 30)) {
        extent <<= 1;
    }
    return extent;
}

ARImage::ARImage(const uint8_t* pixels, int32_t kind, const ARDimension& size, bool flip) {
    SetPixels(pixels, kind, size, flip);
}

ARImage::~ARImage() = default;

void ARImage::SetPixels(const uint8_t* pixels, int32_t kind, const ARDimension& size, bool flip) {
    flip_ = flip ? 1 : 0;
    usesAlpha_ = 0;
    const int bytesPerPixel = BytesPerPixel(kind);
    uint8_t* buffer = Resize(size.width, size.height, bytesPerPixel);
    if (pixels && buffer && byteCount_ > 0) {
        if (kind == kRgba) {
            for (int32_t i = 0; i < byteCount_; i += 4) {
                // One alpha below 255 settles it; an RGBA picture with 255 throughout counts as
                // not using alpha.
                if (pixels[i + 3] < 255) {
                    usesAlpha_ = 1;
                    break;
                }
            }
        }
        std::memcpy(buffer, pixels, static_cast<size_t>(byteCount_));
    }
    kind_ = kind;
}

uint8_t* ARImage::Resize(int32_t width, int32_t height, int32_t bytesPerPixel) {
    // Negative sizes count as 0, and a picture whose bytes would not fit the counters holds none.
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    bytesPerPixel = bytesPerPixel < 0 ? 0 : bytesPerPixel;
    const int64_t bytes = int64_t{width} * height * bytesPerPixel;
    const int64_t storage = int64_t{StorageExtent(width)} * StorageExtent(height) * bytesPerPixel;
    if (bytes > INT32_MAX || storage > INT32_MAX) {
        width = height = 0;
    }
    imageSize_ = ARDimension(width, height);
    byteCount_ = static_cast<int32_t>(int64_t{width} * height * bytesPerPixel);
    // Capacity comes from the rounded extents: 5 x 3 at 3 bytes needs 45 but reserves 8 x 4 x 3 =
    // 96, so a later 6 x 4 (72) stays in the same buffer.
    if (pixels_ && capacity_ >= byteCount_) {
        return pixels_.get();
    }
    storageSize_ = ARDimension(StorageExtent(width), StorageExtent(height));
    capacity_ = storageSize_.width * storageSize_.height * bytesPerPixel;
    pixels_.reset(capacity_ > 0 ? new uint8_t[static_cast<size_t>(capacity_)] : nullptr);
    return pixels_.get();
}

} // namespace Velmora
