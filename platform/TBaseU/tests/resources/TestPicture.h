// The picture that the resource tests embed: 3 x 2 pixels, each one known.
#pragma once

#include <cstdint>

namespace TBaseUTest {

constexpr int kResourcePictureWidth = 3;
constexpr int kResourcePictureHeight = 2;

// Blue, green, red, alpha of pixel (x, y): a half-transparent pixel among opaque ones.
inline void ResourcePicturePixel(int x, int y, uint8_t* bgra) {
    bgra[0] = static_cast<uint8_t>(40 * x);
    bgra[1] = static_cast<uint8_t>(100 + 50 * y);
    bgra[2] = 200;
    bgra[3] = x == 1 && y == 1 ? 128 : 255;
}

} // namespace TBaseUTest
