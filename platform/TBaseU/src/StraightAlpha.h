// Blending of straight (not premultiplied) alpha pixels, shared by the blends, fills, warps and text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TBaseU/TRowLoop.h"

namespace TBaseUDetail {

// (source x a + destination x (255 - a) + 127) / 255.
inline uint8_t Mix(unsigned source, unsigned destination, unsigned a) {
    return static_cast<uint8_t>((source * a + destination * (255 - a) + 127) / 255);
}

// Mix over whole rows, in 16-bit lanes the compiler can vectorise. (t + 1 + (t >> 8)) >> 8 equals
// t / 255 for every t below 65535, and s x a + d x (255 - a) + 127 stays below 65153.
inline uint8_t Divide255(uint32_t t) {
    return static_cast<uint8_t>((t + 1 + (t >> 8)) >> 8);
}

// out[i] = Mix(in[i], out[i], a) for `count` bytes.
TBASEU_ROW_LOOP inline void MixBytes(uint8_t* out, const uint8_t* in, size_t count, unsigned a) {
    const auto keep = static_cast<uint16_t>(255 - a);
    const auto take = static_cast<uint16_t>(a);
    for (size_t i = 0; i < count; ++i) {
        const auto t = static_cast<uint16_t>(in[i] * take + out[i] * keep + 127);
        out[i] = Divide255(t);
    }
}

// out[i] = Mix(colour, out[i], a) for `count` bytes, where `weighted[i]` holds colour x a + 127 of
// byte i's channel.
TBASEU_ROW_LOOP inline void MixBytesWeighted(uint8_t* out, const uint16_t* weighted, size_t count,
                                             unsigned a) {
    const auto keep = static_cast<uint16_t>(255 - a);
    for (size_t i = 0; i < count; ++i) {
        const auto t = static_cast<uint16_t>(weighted[i] + out[i] * keep);
        out[i] = Divide255(t);
    }
}

// Blends blue, green, red at alpha `a` onto a pixel of `bytes` (3 or 4) bytes; the alpha byte of a
// 4-byte pixel takes the rule with 255 for the source.
inline void MixPixel(uint8_t* pixel, int bytes, unsigned blue, unsigned green, unsigned red, unsigned a) {
    pixel[0] = Mix(blue, pixel[0], a);
    pixel[1] = Mix(green, pixel[1], a);
    pixel[2] = Mix(red, pixel[2], a);
    if (bytes == 4) {
        pixel[3] = Mix(255, pixel[3], a);
    }
}

// Porter-Duff "over" in straight alpha onto a 4-byte pixel: the destination's colour counts by its own
// alpha, so a transparent destination keeps the source colour unchanged and a source of alpha 0
// changes nothing.
inline void OverPixel(uint8_t* pixel, unsigned blue, unsigned green, unsigned red, unsigned a) {
    if (a == 0) {
        return;
    }
    const unsigned da = pixel[3];
    const unsigned keep = da * (255 - a);    // destination weight x 255
    const unsigned outA255 = a * 255 + keep; // output alpha x 255
    const unsigned half = outA255 / 2;
    pixel[0] = static_cast<uint8_t>((blue * a * 255 + pixel[0] * keep + half) / outA255);
    pixel[1] = static_cast<uint8_t>((green * a * 255 + pixel[1] * keep + half) / outA255);
    pixel[2] = static_cast<uint8_t>((red * a * 255 + pixel[2] * keep + half) / outA255);
    pixel[3] = static_cast<uint8_t>((outA255 + 127) / 255);
}

// A premultiplied channel back to straight: (value x 255 + a / 2) / a, at most 255; 0 when a is 0.
inline uint8_t Unpremultiply(unsigned value, unsigned a) {
    if (a == 0) {
        return 0;
    }
    const unsigned straight = (value * 255 + a / 2) / a;
    return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

// A straight channel to premultiplied: (value x a + 127) / 255.
inline uint8_t Premultiply(unsigned value, unsigned a) {
    return static_cast<uint8_t>((value * a + 127) / 255);
}

// A rectangle copy clipped to both pictures: the parts off either side are cut from both.
struct ClippedBlock {
    int x = 0;
    int y = 0;
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
    int height = 0;
};

// Clips the block to a destination of dw x dh and a source of sw x sh; false when nothing is left.
inline bool ClipBlock(ClippedBlock& b, int dw, int dh, int sw, int sh) {
    auto cut = [](int& d, int& s, int& size, int dLimit, int sLimit) {
        const int front = d < 0 || s < 0 ? (d < s ? -d : -s) : 0;
        if (front > 0) {
            d += front;
            s += front;
            size -= front;
        }
        const int dRoom = dLimit - d;
        const int sRoom = sLimit - s;
        if (size > dRoom) {
            size = dRoom;
        }
        if (size > sRoom) {
            size = sRoom;
        }
    };
    cut(b.x, b.sourceX, b.width, dw, sw);
    cut(b.y, b.sourceY, b.height, dh, sh);
    return b.width > 0 && b.height > 0;
}

} // namespace TBaseUDetail
