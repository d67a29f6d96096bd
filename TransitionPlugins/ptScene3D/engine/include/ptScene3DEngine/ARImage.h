// A picture in memory: packed rows of 3- or 4-byte pixels in a buffer whose capacity is sized for the
// picture's power-of-two storage size.
#pragma once

#include "ptScene3DEngine/ARDimension.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ARImage : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARImage");

    // Pixel kinds, in the order the bytes of a pixel come.
    enum Kind : int32_t { kRgba = 0, kRgb = 1, kBgr = 2, kBgra = 3 };

    // An empty picture: no buffer, sizes 0 x 0, kind 0.
    ARImage() = default;
    // SetPixels with the arguments.
    ARImage(const uint8_t* pixels, int32_t kind, const ARDimension& size, bool flip);
    ARImage(const ARImage&) = delete;
    ARImage& operator=(const ARImage&) = delete;
    ~ARImage() override;

    int GetTypeId() const override { return kTypeId; }

    // 4 for kinds 0 and 3, else 3.
    static int BytesPerPixel(int32_t kind) { return kind == kRgba || kind == kBgra ? 4 : 3; }
    // The smallest power of two at least `size`; 1 or less stays as it is.
    static int32_t StorageExtent(int32_t size);

    // Copies size.width x size.height pixels of `kind`, packed row after row, into the buffer. A kind-0
    // picture with a pixel whose alpha is below 255 uses alpha. The size is Resize's: a negative extent
    // counts as 0 and a picture too large for the counters holds none.
    void SetPixels(const uint8_t* pixels, int32_t kind, const ARDimension& size, bool flip);
    // Sizes the picture to width x height x bytesPerPixel; the buffer grows (to the power-of-two storage
    // size, not cleared) only when its capacity does not hold that. Returns the buffer.
    uint8_t* Resize(int32_t width, int32_t height, int32_t bytesPerPixel);

    uint8_t* GetPixels() const { return pixels_.get(); }
    ARDimension GetImageSize() const { return imageSize_; }
    ARDimension GetStorageSize() const { return storageSize_; }
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    int32_t GetByteCount() const { return byteCount_; }
    int32_t GetCapacity() const { return capacity_; }
    bool GetFlip() const { return flip_ != 0; }
    bool UsesAlpha() const { return usesAlpha_ != 0; }

private:
    std::unique_ptr<uint8_t[]> pixels_;
    ARDimension storageSize_;
    ARDimension imageSize_;
    int32_t kind_ = kRgba;
    int32_t byteCount_ = 0;
    int32_t capacity_ = 0;
    uint8_t flip_ = 0;
    uint8_t usesAlpha_ = 0;
};

} // namespace Velmora
