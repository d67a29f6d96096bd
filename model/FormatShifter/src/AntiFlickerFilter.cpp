// AntiFlickerFilter: the YCbCr conversion, the column smoothing and the conversion back.
#include "AntiFlickerFilter.h"

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Velmora {

namespace {

struct Rgb {
    int32_t red;
    int32_t green;
    int32_t blue;
};

// Brightness and colour differences, each scaled by 256.
struct Ycc {
    int32_t y;
    int32_t cb;
    int32_t cr;
};

// The top bits are repeated in the low ones so that the full range is reached: 31 gives 248 | 7 =
// 255 and 16 gives 128 | 4 = 132. Shifting right by 3 gets the original five bits back.
int32_t Expand5(uint32_t value) {
    return static_cast<int32_t>((value << 3) | (value >> 2));
}

int32_t Expand6(uint32_t value) {
    return static_cast<int32_t>((value << 2) | (value >> 4));
}

int32_t ClampByte(int32_t value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Low byte first, put together bytewise, so neither the alignment of the pixel nor the byte order
// of the processor matters.
uint16_t ReadWord(const uint8_t* pixel) {
    return static_cast<uint16_t>(pixel[0] | (pixel[1] << 8));
}

void WriteWord(uint8_t* pixel, uint32_t word) {
    pixel[0] = static_cast<uint8_t>(word & 0xFF);
    pixel[1] = static_cast<uint8_t>((word >> 8) & 0xFF);
}

Rgb ReadPixel(TPixelFormat format, const uint8_t* pixel) {
    if (format == TPixelFormatRGB555) {
        const uint32_t word = ReadWord(pixel);
        return {Expand5((word >> 10) & 0x1F), Expand5((word >> 5) & 0x1F), Expand5(word & 0x1F)};
    }
    if (format == TPixelFormatRGB565) {
        const uint32_t word = ReadWord(pixel);
        return {Expand5((word >> 11) & 0x1F), Expand6((word >> 5) & 0x3F), Expand5(word & 0x1F)};
    }
    // The 24-bit and 32-bit formats both store blue, green, red; a fourth byte is not read.
    return {pixel[2], pixel[1], pixel[0]};
}

// Needs components from 0 to 255, as ToRgb delivers them: a larger value would spill into the
// neighbouring bit field of a 16-bit pixel.
void WritePixel(TPixelFormat format, uint8_t* pixel, const Rgb& rgb) {
    const auto r = static_cast<uint32_t>(rgb.red);
    const auto g = static_cast<uint32_t>(rgb.green);
    const auto b = static_cast<uint32_t>(rgb.blue);
    if (format == TPixelFormatRGB555) {
        // The top bit belongs to no colour field, so it is carried over from the pixel being
        // replaced.
        const uint32_t kept = ReadWord(pixel) & 0x8000u;
        WriteWord(pixel, kept | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        return;
    }
    if (format == TPixelFormatRGB565) {
        WriteWord(pixel, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        return;
    }
    // In a 32-bit pixel the fourth byte is left as it was.
    pixel[0] = static_cast<uint8_t>(b);
    pixel[1] = static_cast<uint8_t>(g);
    pixel[2] = static_cast<uint8_t>(r);
}

Ycc ToYcc(const Rgb& rgb) {
    return {76 * rgb.red + 150 * rgb.green + 29 * rgb.blue, 128 * rgb.blue - 43 * rgb.red - 84 * rgb.green,
            128 * rgb.red - 107 * rgb.green - 20 * rgb.blue};
}

Rgb ToRgb(const Ycc& ycc) {
    // The factors are scaled by 256 as well, hence the shift by 16. Clamping matters because
    // smoothing changes y but not cb and cr: a pure blue row between black ones drops from y 7395
    // to 5546, and its red comes out as -7 before the clamp.
    return {ClampByte((256 * ycc.y + 358 * ycc.cr) >> 16),
            ClampByte((256 * ycc.y - 88 * ycc.cb - 182 * ycc.cr) >> 16),
            ClampByte((256 * ycc.y + 453 * ycc.cb) >> 16)};
}

// ReadPixel and WritePixel treat whatever is not 16-bit as blue, green, red bytes, so other
// formats must be stopped here.
bool IsFilteredFormat(TPixelFormat format) {
    return format == TPixelFormatRGB555 || format == TPixelFormatRGB565 || format == TPixelFormatRGB24 ||
           format == TPixelFormatARGB32;
}

// Each inner value becomes (above + 6 x own + below) / 8 of the unsmoothed column.
void SmoothColumn(Ycc* column, int width, int height, std::vector<int32_t>& scratch) {
    // Copied first because the row above has already been overwritten when a row is computed.
    for (int row = 0; row < height; ++row) {
        scratch[static_cast<size_t>(row)] = column[static_cast<size_t>(row) * static_cast<size_t>(width)].y;
    }
    // The first and last rows lack a neighbour and keep their value; a column of one or two rows
    // stays unchanged.
    for (int row = 1; row + 1 < height; ++row) {
        const size_t at = static_cast<size_t>(row);
        column[at * static_cast<size_t>(width)].y = (scratch[at - 1] + 6 * scratch[at] + scratch[at + 1]) / 8;
    }
}

} // namespace

void ApplyAntiFlickerFilter(TImage& image) {
    const TPixelFormat format = image.GetPixelFormat();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!image.IsValid() || !IsFilteredFormat(format) || width <= 0 || height <= 0) {
        return;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Holds the whole picture, since smoothing runs down columns; if memory is short, the image
    // stays unfiltered.
    std::unique_ptr<Ycc[]> buffer(new (std::nothrow) Ycc[pixels]);
    if (!buffer) {
        return;
    }
    const size_t bytesPerPixel = static_cast<size_t>(image.GetBitCount() / 8);
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = image.GetLine(row);
        for (int x = 0; x < width; ++x) {
            buffer[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                ToYcc(ReadPixel(format, line + static_cast<size_t>(x) * bytesPerPixel));
        }
    }
    std::vector<int32_t> scratch(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) {
        // Starts at the column's entry in row 0; SmoothColumn then steps by the width.
        SmoothColumn(&buffer[static_cast<size_t>(x)], width, height, scratch);
    }
    for (int row = 0; row < height; ++row) {
        uint8_t* line = image.GetLine(row);
        for (int x = 0; x < width; ++x) {
            WritePixel(
                format, line + static_cast<size_t>(x) * bytesPerPixel,
                ToRgb(
                    buffer[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)]));
        }
    }
}

} // namespace Velmora
