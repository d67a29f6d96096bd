// Generated test pictures and pixel comparison.
#include "TestPictures.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace TBaseUTest {

namespace {

// Draws pictures whose colours follow from the pixel's position and compares pictures channel by
// channel. MakePattern works out 8-bit channels and PutPixel packs them into the picture's format;
// PixelAt unpacks any handled format into one 32-bit value, blue lowest and alpha highest.
// LargestDifference reads both sides through PixelAt, so pictures of different formats can be
// compared. PutPixel and PixelAt must keep the same byte layout, and neither checks that x and y
// lie inside the picture.
void PutPixel(TImage& image, int x, int y, uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
    uint8_t* line = image.GetLine(y);
    switch (image.GetPixelFormat()) {
    case TPixelFormatIndex8:
    case TPixelFormatGray8:
        // For an indexed picture this mean is a palette index, so the colour seen is whatever the
        // palette holds there.
        line[x] = static_cast<uint8_t>((blue + green + red) / 3);
        break;
    case TPixelFormatRGB555: {
        // Five bits a channel, with bit 15 left clear. Full red is 31 << 10 = 0x7C00, stored low
        // byte first as 0x00, 0x7C.
        const uint32_t v = (blue >> 3) | ((green >> 3) << 5) | ((red >> 3) << 10);
        line[2 * x] = static_cast<uint8_t>(v);
        line[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case TPixelFormatRGB565: {
        // Green keeps six bits here, which moves red up to bit 11.
        const uint32_t v = (blue >> 3) | ((green >> 2) << 5) | ((red >> 3) << 11);
        line[2 * x] = static_cast<uint8_t>(v);
        line[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case TPixelFormatRGB24:
        line[3 * x] = static_cast<uint8_t>(blue);
        line[3 * x + 1] = static_cast<uint8_t>(green);
        line[3 * x + 2] = static_cast<uint8_t>(red);
        break;
    case TPixelFormatARGB32:
        line[4 * x] = static_cast<uint8_t>(blue);
        line[4 * x + 1] = static_cast<uint8_t>(green);
        line[4 * x + 2] = static_cast<uint8_t>(red);
        line[4 * x + 3] = static_cast<uint8_t>(alpha);
        break;
    default:
        break;
    }
}

// Repeats the top bits in the freed low ones so that full stays full: 31 becomes 248 | 7 = 255,
// where a shift alone would stop at 248. Any width other than 5 is treated as 6.
uint32_t Expand(uint32_t value, int bits) {
    return bits == 5 ? (value << 3) | (value >> 2) : (value << 2) | (value >> 4);
}

} // namespace

TImage MakePattern(int width, int height, TPixelFormat format, bool varyAlpha) {
    TImage image;
    image.Create(width, height, format);
    if (format == TPixelFormatIndex8) {
        std::vector<uint32_t> palette(256);
        for (uint32_t i = 0; i < 256; ++i) {
            // 37 and 91 are odd, so each product runs through all 256 values without repeating.
            // Entry 1 has red 37, green 91 and blue 254.
            palette[i] = ((i * 37) % 256 << 16) | ((i * 91) % 256 << 8) | ((255 - i) % 256);
        }
        image.SetPalette(palette);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue grows to the right, green downwards and red along the diagonal. A width of 5
            // gives blue 0, 63, 127, 191, 255; the lower bound of 1 avoids dividing by zero when a
            // side is one pixel.
            const auto blue = static_cast<uint32_t>((x * 255) / std::max(1, width - 1));
            const auto green = static_cast<uint32_t>((y * 255) / std::max(1, height - 1));
            const auto red = static_cast<uint32_t>(((x + y) * 255) / std::max(1, width + height - 2));
            const uint32_t alpha = varyAlpha ? static_cast<uint32_t>((x * 7 + y * 13) % 256) : 255;
            PutPixel(image, x, y, blue, green, red, alpha);
        }
    }
    return image;
}

uint32_t PixelAt(const TImage& image, int x, int y) {
    const uint8_t* line = image.GetLine(y);
    switch (image.GetPixelFormat()) {
    case TPixelFormatIndex8:
        // The palette is built with a zero top byte, so opacity is added here.
        return image.GetPalette()[line[x]] | 0xFF000000u;
    case TPixelFormatGray8:
        return line[x] | (uint32_t{line[x]} << 8) | (uint32_t{line[x]} << 16) | 0xFF000000u;
    case TPixelFormatRGB555: {
        const uint32_t v = line[2 * x] | (uint32_t{line[2 * x + 1]} << 8);
        return Expand(v & 31, 5) | (Expand((v >> 5) & 31, 5) << 8) | (Expand((v >> 10) & 31, 5) << 16) |
               0xFF000000u;
    }
    case TPixelFormatRGB565: {
        const uint32_t v = line[2 * x] | (uint32_t{line[2 * x + 1]} << 8);
        return Expand(v & 31, 5) | (Expand((v >> 5) & 63, 6) << 8) | (Expand((v >> 11) & 31, 5) << 16) |
               0xFF000000u;
    }
    case TPixelFormatRGB24:
        return line[3 * x] | (uint32_t{line[3 * x + 1]} << 8) | (uint32_t{line[3 * x + 2]} << 16) |
               0xFF000000u;
    case TPixelFormatARGB32:
        return line[4 * x] | (uint32_t{line[4 * x + 1]} << 8) | (uint32_t{line[4 * x + 2]} << 16) |
               (uint32_t{line[4 * x + 3]} << 24);
    default:
        return 0;
    }
}

int LargestDifference(const TImage& left, const TImage& right) {
    if (!left.IsValid() || !right.IsValid() || left.GetWidth() != right.GetWidth() ||
        left.GetHeight() != right.GetHeight()) {
        // Kept apart from 0, which means the pictures are equal.
        return -1;
    }
    const bool alpha =
        left.GetPixelFormat() == TPixelFormatARGB32 && right.GetPixelFormat() == TPixelFormatARGB32;
    int largest = 0;
    for (int y = 0; y < left.GetHeight(); ++y) {
        for (int x = 0; x < left.GetWidth(); ++x) {
            const uint32_t a = PixelAt(left, x, y);
            const uint32_t b = PixelAt(right, x, y);
            // Alpha is the top byte and is skipped unless both pictures store it.
            for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
                // The channels become signed before the subtraction; unsigned values would wrap
                // when the right one is larger.
                const int difference =
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                largest = std::max(largest, difference);
            }
        }
    }
    return largest;
}

std::u16string ScratchPath(const std::string& folderHint, const std::string& fileName) {
    return Velmora::Os::Utf8ToUtf16(TestSupport::MakeScratchFolder(folderHint) + "/" + fileName);
}

} // namespace TBaseUTest
