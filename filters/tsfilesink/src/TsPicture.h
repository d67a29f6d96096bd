// The pictures of the transport-stream writer's thumbnails: the first picture PES of a GOP held for
// decoding, the MPEG-2 decoder that makes a 1440×1080 YUY2 frame of it, and the integer scaling and
// colour conversion of the thumbnail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora {

constexpr int kTsFrameWidth = 1440;
constexpr int kTsFrameHeight = 1080;
constexpr int kTsFramePitch = kTsFrameWidth * 2;
constexpr size_t kTsFrameBytes = size_t{kTsFramePitch} * kTsFrameHeight; // 3,110,400
constexpr size_t kTsPictureCapacity = 0x8FFF;

// The first picture PES of a GOP: its DTS as key, its PTS and the elementary stream's bytes.
struct TsGopPicture {
    uint64_t key = ~uint64_t{0};
    uint64_t pts = 0;
    std::vector<uint8_t> stream;
    void Clear(uint64_t newKey, uint64_t newPts) {
        key = newKey;
        pts = newPts;
        stream.clear();
    }
};

// Decodes the first picture of `stream` (a sequence header on, closed by a sequence end code) into
// `frame` as YUY2 of 1440×1080, pitch 2880. False when no 1440×1080 picture comes out.
bool DecodeFirstPicture(const std::vector<uint8_t>& stream, std::vector<uint8_t>& frame);

// Scales a YUY2 picture: rows first into a picture of the source's height and the destination's width,
// then columns; luma and both chroma channels (at half width) apart. False when either width is odd.
bool ResizeYuy2(const uint8_t* source, int sourceWidth, int sourceHeight, int sourcePitch,
                uint8_t* destination, int width, int height, int pitch);

// The bytes of a bottom-up BGR row of `width` pixels, padded to four.
constexpr size_t Bgr24Pitch(int width) {
    return ((static_cast<size_t>(width) * 24 + 31) >> 3) & ~size_t{3};
}
// YUY2 rows (pitch width × 2) to bottom-up 24-bit BGR rows.
void Yuy2ToBgr24(const uint8_t* source, uint8_t* destination, int width, int height);

} // namespace Velmora
