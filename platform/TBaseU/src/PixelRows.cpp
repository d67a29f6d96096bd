// Row conversion between every pixel format and 8-bit blue-green-red-alpha.
#include "PixelRows.h"

#include "TBaseU/TRowLoop.h"

#include <cstring>
#include <vector>

namespace TBaseUDetail {

namespace {

// Converts pictures by way of a row of four bytes per pixel, blue first and alpha last. Unpacking
// brings a source row into that form and packing writes it out in the target's format, so a format
// needs one reader and one writer instead of a routine per pair. The whole-picture copy alternates
// the two over a single row buffer. Narrow channels widen by repeating their top bits, which keeps
// 0 at 0 and takes 31 to 248 | 7 = 255.
uint8_t Expand5(uint32_t v) {
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}

// The same for six bits: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
uint8_t Expand6(uint32_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

TBASEU_ROW_LOOP void PutQuad(uint8_t* out, uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
    out[0] = static_cast<uint8_t>(blue);
    out[1] = static_cast<uint8_t>(green);
    out[2] = static_cast<uint8_t>(red);
    out[3] = static_cast<uint8_t>(alpha);
}

} // namespace

// `bgra` needs room for four bytes per pixel of the picture's width. Formats without alpha come
// out opaque, with 255.
TBASEU_ROW_LOOP void UnpackRow(const TImage& image, int row, uint8_t* bgra) {
    const uint8_t* line = image.GetLine(row);
    const int width = image.GetWidth();
    // The two formats of the effects' pictures in loops of their own.
    if (image.GetPixelFormat() == TPixelFormatARGB32) {
        // The row already has the buffer's layout, so it is copied with its alpha.
        std::memcpy(bgra, line, static_cast<size_t>(width) * 4);
        return;
    }
    if (image.GetPixelFormat() == TPixelFormatRGB24) {
        for (int x = 0; x < width; ++x) {
            PutQuad(bgra + 4 * x, line[3 * x], line[3 * x + 1], line[3 * x + 2], 255);
        }
        return;
    }
    const auto& palette = image.GetPalette();
    for (int x = 0; x < width; ++x) {
        uint8_t* out = bgra + 4 * x;
        switch (image.GetPixelFormat()) {
        case TPixelFormatIndex8: {
            // With an empty palette, every index reads as black. The top byte of an entry is
            // ignored and the pixel is opaque.
            const uint32_t entry = palette.empty() ? 0 : palette[line[x]];
            PutQuad(out, entry & 0xFF, (entry >> 8) & 0xFF, (entry >> 16) & 0xFF, 255);
            break;
        }
        case TPixelFormatGray8:
            PutQuad(out, line[x], line[x], line[x], 255);
            break;
        case TPixelFormatRGB555: {
            const uint32_t v = line[2 * x] | (uint32_t{line[2 * x + 1]} << 8);
            // The fields hold blue lowest and red highest: 0x7C00 has 31 in red alone and becomes
            // blue 0, green 0, red 255.
            PutQuad(out, Expand5(v & 31), Expand5((v >> 5) & 31), Expand5((v >> 10) & 31), 255);
            break;
        }
        case TPixelFormatRGB565: {
            const uint32_t v = line[2 * x] | (uint32_t{line[2 * x + 1]} << 8);
            PutQuad(out, Expand5(v & 31), Expand6((v >> 5) & 63), Expand5((v >> 11) & 31), 255);
            break;
        }
        case TPixelFormatRGB24:
            PutQuad(out, line[3 * x], line[3 * x + 1], line[3 * x + 2], 255);
            break;
        case TPixelFormatARGB32:
            PutQuad(out, line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]);
            break;
        default:
            // A format without a case still fills its pixels, with opaque black, so the caller
            // never reads stale bytes.
            PutQuad(out, 0, 0, 0, 255);
            break;
        }
    }
}

// Alpha survives only in ARGB32; the other formats drop it without blending the colour against
// anything.
void PackRow(TImage& image, int row, const uint8_t* bgra) {
    uint8_t* line = image.GetLine(row);
    const int width = image.GetWidth();
    if (image.GetPixelFormat() == TPixelFormatARGB32) {
        std::memcpy(line, bgra, static_cast<size_t>(width) * 4);
        return;
    }
    if (image.GetPixelFormat() == TPixelFormatRGB24) {
        for (int x = 0; x < width; ++x) {
            line[3 * x] = bgra[4 * x];
            line[3 * x + 1] = bgra[4 * x + 1];
            line[3 * x + 2] = bgra[4 * x + 2];
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const uint8_t* in = bgra + 4 * x;
        switch (image.GetPixelFormat()) {
        // The weights add up to 1000, so an equal triple keeps its value: 255 gives (255000 + 500)
        // / 1000 = 255.
        case TPixelFormatGray8:
            // Rec. 601 luminance, rounded.
            line[x] = static_cast<uint8_t>((in[2] * 299 + in[1] * 587 + in[0] * 114 + 500) / 1000);
            break;
        case TPixelFormatRGB555: {
            // Bit 15 lies outside the three colour fields, so the value the picture already has
            // there is carried over.
            const uint32_t old = line[2 * x + 1] & 0x80u;
            // Cutting the low bits undoes the widening exactly: 17 unpacks to 140, and 140 >> 3 is
            // 17 again.
            const uint32_t v = (in[0] >> 3) | ((in[1] >> 3) << 5) | ((in[2] >> 3) << 10);
            line[2 * x] = static_cast<uint8_t>(v);
            line[2 * x + 1] = static_cast<uint8_t>((v >> 8) | old);
            break;
        }
        case TPixelFormatRGB565: {
            const uint32_t v = (in[0] >> 3) | ((in[1] >> 2) << 5) | ((in[2] >> 3) << 11);
            line[2 * x] = static_cast<uint8_t>(v);
            line[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            break;
        }
        case TPixelFormatRGB24:
            line[3 * x] = in[0];
            line[3 * x + 1] = in[1];
            line[3 * x + 2] = in[2];
            break;
        case TPixelFormatARGB32:
            line[4 * x] = in[0];
            line[4 * x + 1] = in[1];
            line[4 * x + 2] = in[2];
            line[4 * x + 3] = in[3];
            break;
        default:
            break;
        }
    }
}

bool ConvertCopy(const TImage& image, TPixelFormat format, TImage& out) {
    // Index8 is refused because PackRow has no case for it and would leave the rows unwritten.
    // `out` must be a different picture from `image`, since it is created before the first row is
    // read.
    if (!image.IsValid() || format == TPixelFormatIndex8 ||
        !out.Create(image.GetWidth(), image.GetHeight(), format)) {
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(image.GetWidth()) * 4);
    for (int y = 0; y < image.GetHeight(); ++y) {
        UnpackRow(image, y, row.data());
        PackRow(out, y, row.data());
    }
    return true;
}

} // namespace TBaseUDetail
