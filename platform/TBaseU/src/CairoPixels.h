// Laying Cairo's pixels onto pictures: coverage masks and premultiplied pixels become straight alpha.
#pragma once

#include <cstdint>

class TImage;

namespace TBaseUDetail {

// Lays `colour` (red in bits 0-7, alpha in 24-31) through a coverage mask of w x h bytes (rows `stride`
// apart) onto the picture with the mask's top left at (x, y): alpha x coverage per pixel, "over" on a
// 32-bit picture, blended on a 24-bit one. Parts off the picture are left out.
void LayMask(TImage& picture, int x, int y, const uint8_t* mask, int w, int h, int stride, uint32_t colour);

// Lays w x h pixels of Cairo's premultiplied ARGB32 (native 32-bit words, rows `stride` bytes apart)
// "over" a 32-bit picture at (x, y), converting them to straight alpha first.
void LayPremultiplied(TImage& picture, int x, int y, const uint8_t* pixels, int w, int h, int stride);

// Red, green, blue and alpha of a colour, as Cairo's source components (0 to 1).
struct ColourParts {
    double red;
    double green;
    double blue;
    double alpha;
};
ColourParts SplitColour(uint32_t colour);

} // namespace TBaseUDetail
