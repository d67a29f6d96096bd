// Small helpers shared by the codecs: size limits, byte order, writer-side format choice.
#pragma once

#include "TBaseU/TImage.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace TBaseUDetail {

// The largest picture a decoder builds (matches TImage::Create).
constexpr int64_t kMaxDecodedPixels = int64_t{1} << 28;

inline bool IsDecodableSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
           width * height <= kMaxDecodedPixels;
}

inline uint32_t ReadLE16(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8);
}

inline uint32_t ReadLE32(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// `picture` itself when its format is one of `accepted`, else a converted copy in `fallback` held in
// `storage`. Null when the picture is invalid.
const TImage* PictureIn(const TImage& picture, std::initializer_list<TPixelFormat> accepted,
                        TPixelFormat fallback, TImage& storage);

} // namespace TBaseUDetail
