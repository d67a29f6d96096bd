// Blits: the 256 ternary raster operations over pattern, source and destination, nearest and
// halftone stretching, monochrome conversions, transparent and alpha-blended copies, DIB drawing.
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"

#include "PixelOps.h"

#include "UiRuntime/GdiObserver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Velmora {

namespace Ui {

namespace {

// Draws blits into a device context's pixel buffer. An entry point looks up its contexts, turns
// positions into device pixels and folds the two rectangles into a Mapping with positive sizes,
// while a Source says where and how to read. A straight copy goes to CopyPixels; other raster
// operations go through RopBlit, which builds pattern, source and destination words for a pixel
// and lets Rop3 combine them. TransparentBlt and AlphaBlend sample with Nearest in loops of their
// own. The pixel loops here write inside ForEachClipped and call TargetChanged afterwards.
int Limit(int v) {
    // Holds values within 134,217,728 either side of zero, so that sums such as x + w and negated
    // sizes stay inside an int and the 64-bit products in Nearest cannot overflow.
    return std::clamp(v, -(1 << 27), 1 << 27);
}

// Swaps the byte order: a COLORREF keeps red in its low byte, a pixel word keeps it in bits 16 to
// 23. RGB(0x11, 0x22, 0x33) is 0x00332211 as a COLORREF and 0x00112233 here, with the top byte
// zero.
uint32_t ToPixel(COLORREF colour) {
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

COLORREF ToColour(uint32_t pixel) {
    return RGB(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
               static_cast<uint8_t>(pixel));
}

// The ternary operation: bit (pattern ? 4 : 0) + (source ? 2 : 0) + (destination ? 1 : 0) of the
// truth table, on every bit of the words.
uint32_t Rop3(uint32_t table, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if (table & (1u << i)) {
            // A set table bit adds the bit positions where p, s and d have exactly that
            // combination. For SRCCOPY the table is 0xCC, bits 2, 3, 6 and 7, the four entries
            // with the source bit set, so their union is s whatever p and d hold.
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return result;
}

bool UsesSource(uint32_t rop) {
    // The table sits in bits 16 to 23. Shifting by 2 lines up entries that differ just in the
    // source bit, and a difference means the source matters. SRCCOPY: 0xCC ^ 0x33 = 0xFF, masked
    // by 0x33 is not zero; PATCOPY: 0xF0 ^ 0x3C = 0xCC, masked is zero.
    return (((rop >> 2) ^ rop) & 0x330000) != 0;
}

bool UsesPattern(uint32_t rop) {
    // The same test for the pattern bit, with entries 4 to 7 compared against 0 to 3.
    return (((rop >> 4) ^ rop) & 0x0F0000) != 0;
}

// Where a blit reads.
struct Source {
    PixelBuffer pixels;
    bool alpha = false;
    bool monochrome = false;
    COLORREF background = 0xFFFFFF; // the source context's, for colour to monochrome
};

// A destination rectangle mapped onto a source rectangle, mirrored by negative sizes.
struct Mapping {
    int x, y, w, h;     // destination, w and h positive
    int sx, sy, sw, sh; // source, sw and sh positive
    bool mirrorX = false;
    bool mirrorY = false;
};

// Limits come first, so negating a size cannot overflow. A negative size moves the origin to the
// opposite edge: x = 10, w = -4 becomes x = 6, w = 4, mirrored. Zero sizes pass through, and
// callers must stop on them before Nearest or Averaged divides by w or h.
Mapping MakeMapping(int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    Mapping m{Limit(x), Limit(y), Limit(w), Limit(h), Limit(sx), Limit(sy), Limit(sw), Limit(sh)};
    if (m.w < 0) {
        m.x += m.w;
        m.w = -m.w;
        m.mirrorX = !m.mirrorX;
    }
    if (m.h < 0) {
        m.y += m.h;
        m.h = -m.h;
        m.mirrorY = !m.mirrorY;
    }
    if (m.sw < 0) {
        m.sx += m.sw;
        m.sw = -m.sw;
        // Toggled, not set: when destination and source width are both negative, the two
        // mirrorings cancel.
        m.mirrorX = !m.mirrorX;
    }
    if (m.sh < 0) {
        m.sy += m.sh;
        m.sh = -m.sh;
        m.mirrorY = !m.mirrorY;
    }
    return m;
}

// The source pixel nearest the destination pixel's centre; false outside the source.
bool Nearest(const Mapping& m, const Source& source, int px, int py, uint32_t& value) {
    // Doubling both terms puts the sample at the pixel's centre in whole numbers. Stretching 2
    // source columns to 4 gives (1, 3, 5, 7) * 2 / 8 = 0, 0, 1, 1; shrinking 4 to 2 gives 1 and 3.
    // Inside the destination rectangle the result stays below sh, so mirroring with sh - 1 - v
    // stays in range too.
    int64_t v = (static_cast<int64_t>(py - m.y) * 2 + 1) * m.sh / (2 * static_cast<int64_t>(m.h));
    int64_t u = (static_cast<int64_t>(px - m.x) * 2 + 1) * m.sw / (2 * static_cast<int64_t>(m.w));
    int sy = m.sy + static_cast<int>(m.mirrorY ? m.sh - 1 - v : v);
    int sx = m.sx + static_cast<int>(m.mirrorX ? m.sw - 1 - u : u);
    if (sx < 0 || sy < 0 || sx >= source.pixels.width || sy >= source.pixels.height) {
        return false;
    }
    value = ReadPixel(source.pixels, sx, sy, source.alpha);
    return true;
}

// The average of the source pixels the destination pixel covers, weighted by how much of each.
bool Averaged(const Mapping& m, const Source& source, int px, int py, uint32_t& value) {
    int dx = px - m.x;
    int dy = py - m.y;
    if (m.mirrorX) {
        dx = m.w - 1 - dx;
    }
    if (m.mirrorY) {
        dy = m.h - 1 - dy;
    }
    // The span of source columns under this pixel, as fractions. With 3 columns shrunk to 2, pixel
    // 0 spans 0 to 1.5: column 0 weighs 1, column 1 weighs 0.5, and the total of 1.5 divides the
    // sum.
    double u0 = m.sx + static_cast<double>(dx) * m.sw / m.w;
    double u1 = m.sx + static_cast<double>(dx + 1) * m.sw / m.w;
    double v0 = m.sy + static_cast<double>(dy) * m.sh / m.h;
    double v1 = m.sy + static_cast<double>(dy + 1) * m.sh / m.h;
    double sums[4] = {0, 0, 0, 0};
    double total = 0;
    for (int sy = static_cast<int>(std::floor(v0)); sy < v1; ++sy) {
        double wy = std::min<double>(sy + 1, v1) - std::max<double>(sy, v0);
        // Parts outside the buffer add neither colour nor weight, so an edge pixel averages what
        // exists and is not darkened.
        if (wy <= 0 || sy < 0 || sy >= source.pixels.height) {
            continue;
        }
        for (int sx = static_cast<int>(std::floor(u0)); sx < u1; ++sx) {
            double wx = std::min<double>(sx + 1, u1) - std::max<double>(sx, u0);
            if (wx <= 0 || sx < 0 || sx >= source.pixels.width) {
                continue;
            }
            uint32_t pixel = ReadPixel(source.pixels, sx, sy, source.alpha);
            double weight = wx * wy;
            for (int c = 0; c < 4; ++c) {
                sums[c] += weight * ((pixel >> (8 * c)) & 0xFF);
            }
            total += weight;
        }
    }
    // Nothing of the span lies in the buffer; returning here also avoids dividing by zero.
    if (total <= 0) {
        return false;
    }
    value = 0;
    for (int c = 0; c < 4; ++c) {
        auto channel = static_cast<uint32_t>(std::lround(sums[c] / total));
        value |= std::min<uint32_t>(channel, 255) << (8 * c);
    }
    return true;
}

// Runs a raster operation over the destination rectangle: each pixel inside the clip region gets
// rop(pattern, source, destination).
void RopBlit(Dc& dc, const Mapping& m, const Source* source, uint32_t rop) {
    if (m.w == 0 || m.h == 0 || (source && (m.sw == 0 || m.sh == 0))) {
        return;
    }
    uint32_t table = (rop >> 16) & 0xFF;
    // At equal sizes a pixel covers exactly one source pixel, so averaging would give what Nearest
    // gives at more cost.
    bool halftone = source && dc.stretchMode == HALFTONE && (m.w != m.sw || m.h != m.sh);
    bool pattern = UsesPattern(rop);
    const Brush& brush = *dc.brush;
    // A source that is the destination itself is read from a copy, so overlapping copies are right.
    Source from;
    std::vector<uint8_t> copy;
    if (source) {
        from = *source;
        // Rows are copied from the lowest address, whichever way they run. With 3 rows and a
        // stride of -8, bits points at the top row, the highest in memory, so the copy starts 16
        // bytes below it and the new bits point 16 bytes into the copy; the stride carries over
        // unchanged.
        if (source->pixels.bits == dc.target.bits) {
            int rowBytes = std::abs(source->pixels.stride);
            int rows = source->pixels.height;
            const uint8_t* lowest =
                source->pixels.stride >= 0
                    ? source->pixels.bits
                    : source->pixels.bits + static_cast<ptrdiff_t>(rows - 1) * source->pixels.stride;
            copy.assign(lowest, lowest + static_cast<size_t>(rowBytes) * rows);
            from.pixels.bits = source->pixels.stride >= 0
                                   ? copy.data()
                                   : copy.data() + static_cast<ptrdiff_t>(rows - 1) * rowBytes;
        }
    }
    const PixelBuffer& target = dc.target;
    bool targetAlpha = target.bitCount == 32;
    RECT area{m.x, m.y, m.x + m.w, m.y + m.h};
    ForEachClipped(dc, area, [&](const RECT& part) {
        for (int py = part.top; py < part.bottom; ++py) {
            for (int px = part.left; px < part.right; ++px) {
                uint32_t s = 0;
                if (source) {
                    bool inside = halftone ? Averaged(m, from, px, py, s) : Nearest(m, from, px, py, s);
                    if (!inside) {
                        continue;
                    }
                    // Monochrome to colour: black source pixels take the destination's text
                    // colour, the others its background colour. The other way round, pixels
                    // matching the source context's background turn white and the rest black.
                    if (from.monochrome && !dc.targetMonochrome) {
                        s = ToPixel((s & 0xFFFFFF) == 0 ? dc.textColour : dc.bkColour);
                    } else if (!from.monochrome && dc.targetMonochrome) {
                        s = (s & 0xFFFFFF) == ToPixel(from.background) ? 0xFFFFFF : 0;
                    }
                }
                uint32_t p = 0;
                if (pattern) {
                    COLORREF colour = 0;
                    // Feeding the destination back in as the pattern keeps the gap's colour under
                    // PATCOPY.
                    if (!BrushColourAt(dc, brush, px, py, colour)) {
                        colour = ToColour(ReadPixel(target, px, py, false)); // a transparent hatch gap
                    }
                    if (brush.null) {
                        colour = 0;
                    }
                    if (dc.targetMonochrome) {
                        colour = Monochrome(colour);
                    }
                    p = ToPixel(colour);
                }
                uint32_t d = ReadPixel(target, px, py, targetAlpha);
                uint32_t result = Rop3(table, p, s, d);
                // Rop3 works on all 32 bits, and an inverting table sets the top byte: ~d under
                // DSTINVERT turns 0x00 into 0xFF there. A 24-bit pixel has no place for it.
                if (!targetAlpha) {
                    result &= 0xFFFFFF;
                }
                StorePixel(target, px, py, result);
            }
        }
    });
    dc.TargetChanged();
}

Source SourceOf(const Dc& dc) {
    Source source;
    source.pixels = dc.target;
    source.alpha = dc.targetHasAlpha;
    source.monochrome = dc.targetMonochrome;
    source.background = dc.bkColour;
    return source;
}

bool PlainCopy(const Dc& to, const Source& from, uint32_t rop) {
    return rop == SRCCOPY && to.stretchMode != HALFTONE && !from.monochrome && !to.targetMonochrome;
}

// A DIB's pixels as a buffer, top row first.
bool DibSource(const void* bits, const BITMAPINFO* info, Source& source) {
    if (!bits || !info) {
        return false;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The smallest int has no positive counterpart, so it becomes 0 and the height check below
    // rejects it.
    int height = header.biHeight == INT32_MIN ? 0 : std::abs(header.biHeight);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32) || header.biWidth < 1 || height < 1 ||
        header.biWidth > 65535 || height > 65535) {
        return false;
    }
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    // The 65535 limits keep this inside an int.
    int stride = static_cast<int>((int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4);
    auto* first = static_cast<uint8_t*>(const_cast<void*>(bits));
    source.pixels = PixelBuffer{first, header.biWidth, height, stride, header.biBitCount};
    // A positive height means the bottom row is stored first. With 3 rows of 12 bytes, bits moves
    // to byte 24 and the stride becomes -12, so row 0 is the top one.
    if (header.biHeight > 0) {
        source.pixels.bits = first + static_cast<ptrdiff_t>(height - 1) * stride;
        source.pixels.stride = -stride;
    }
    source.alpha = header.biBitCount == 32;
    return true;
}

} // namespace

} // namespace Ui

bool StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, uint32_t rop) {
    auto to = Ui::FindDc(destination);
    if (!to) {
        return false;
    }
    Ui::Observe(*to, u"StretchBlt",
                {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, static_cast<int>(rop)});
    // A source context is needed just when the operation reads one; PATCOPY works with a null
    // source.
    bool readsSource = Ui::UsesSource(rop);
    auto from = readsSource ? Ui::FindDc(source) : nullptr;
    if (readsSource && !from) {
        return false;
    }
    Ui::Mapping m =
        Ui::MakeMapping(to->DeviceX(x), to->DeviceY(y), width, height, from ? from->DeviceX(sourceX) : 0,
                        from ? from->DeviceY(sourceY) : 0, sourceWidth, sourceHeight);
    if (!from) {
        Ui::RopBlit(*to, m, nullptr, rop);
        return true;
    }
    Ui::Source read = Ui::SourceOf(*from);
    if (Ui::PlainCopy(*to, read, rop)) {
        Ui::CopyPixels(*to, to->DeviceX(x), to->DeviceY(y), width, height, read.pixels, read.alpha,
                       from->DeviceX(sourceX), from->DeviceY(sourceY), sourceWidth, sourceHeight);
        return true;
    }
    Ui::RopBlit(*to, m, &read, rop);
    return true;
}

bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            uint32_t rop) {
    auto to = Ui::FindDc(destination);
    if (!to) {
        return false;
    }
    Ui::Observe(*to, u"BitBlt", {x, y, width, height, sourceX, sourceY, static_cast<int>(rop)});
    // Taken off so the inner StretchBlt does not report the same call again. Both settings are put
    // back below, also when that call returns false.
    GdiObserver* observer = std::exchange(to->observer, nullptr);
    int mode = std::exchange(to->stretchMode, COLORONCOLOR); // one to one: no averaging
    bool done = StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
    to->stretchMode = mode;
    to->observer = observer;
    return done;
}

bool PatBlt(HDC dc, int x, int y, int width, int height, uint32_t rop) {
    auto context = Ui::FindDc(dc);
    if (!context || Ui::UsesSource(rop)) {
        return false;
    }
    Ui::Observe(*context, u"PatBlt", {x, y, width, height, static_cast<int>(rop)});
    Ui::RopBlit(*context,
                Ui::MakeMapping(context->DeviceX(x), context->DeviceY(y), width, height, 0, 0, 1, 1), nullptr,
                rop);
    return true;
}

bool StretchPixels(HDC destination, int x, int y, int width, int height, const PixelBuffer& source,
                   int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop) {
    auto to = Ui::FindDc(destination);
    if (!to || !Ui::IsUsableBuffer(source)) {
        return false;
    }
    // The buffer has no context behind it: source positions are taken as buffer pixels, and the
    // background stays at its white default for monochrome targets.
    Ui::Source read;
    read.pixels = source;
    read.alpha = source.bitCount == 32;
    if (Ui::PlainCopy(*to, read, rop)) {
        Ui::CopyPixels(*to, to->DeviceX(x), to->DeviceY(y), width, height, source, read.alpha, sourceX,
                       sourceY, sourceWidth, sourceHeight);
        return true;
    }
    Ui::RopBlit(*to,
                Ui::MakeMapping(to->DeviceX(x), to->DeviceY(y), width, height, sourceX, sourceY, sourceWidth,
                                sourceHeight),
                Ui::UsesSource(rop) ? &read : nullptr, rop);
    return true;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, uint32_t rop) {
    auto to = Ui::FindDc(dc);
    Ui::Source read;
    if (!to || usage != DIB_RGB_COLORS || !Ui::DibSource(bits, info, read)) {
        return 0;
    }
    Ui::Observe(*to, u"StretchDIBits",
                {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, static_cast<int>(rop)});
    // A bottom-up DIB's source rectangle is measured from its bottom row.
    int top = info->bmiHeader.biHeight > 0 ? read.pixels.height - Ui::Limit(sourceY) - Ui::Limit(sourceHeight)
                                           : sourceY;
    // Example for a bottom-up DIB of 100 rows: sourceY 10 with sourceHeight 20 gives top = 100 -
    // 10 - 20 = 70, rows 70 to 89 of the top-first buffer. A top-down DIB uses sourceY as it is.
    Ui::Mapping m = Ui::MakeMapping(to->DeviceX(x), to->DeviceY(y), width, height, sourceX, top, sourceWidth,
                                    sourceHeight);
    if (Ui::PlainCopy(*to, read, rop)) {
        Ui::CopyPixels(*to, to->DeviceX(x), to->DeviceY(y), width, height, read.pixels, read.alpha, sourceX,
                       top, sourceWidth, sourceHeight);
    } else {
        Ui::RopBlit(*to, m, Ui::UsesSource(rop) ? &read : nullptr, rop);
    }
    return std::abs(sourceHeight);
}

bool TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent) {
    auto to = Ui::FindDc(destination);
    auto from = Ui::FindDc(source);
    if (!to || !from || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
        return false;
    }
    Ui::Observe(
        *to, u"TransparentBlt",
        {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, static_cast<int>(transparent)});
    Ui::Source read = Ui::SourceOf(*from);
    Ui::Mapping m = Ui::MakeMapping(to->DeviceX(x), to->DeviceY(y), width, height, from->DeviceX(sourceX),
                                    from->DeviceY(sourceY), sourceWidth, sourceHeight);
    if (m.w == 0 || m.h == 0 || m.sw == 0 || m.sh == 0) {
        return true;
    }
    uint32_t key = Ui::ToPixel(transparent & 0xFFFFFF);
    Ui::ForEachClipped(*to, RECT{m.x, m.y, m.x + m.w, m.y + m.h}, [&](const RECT& part) {
        for (int py = part.top; py < part.bottom; ++py) {
            for (int px = part.left; px < part.right; ++px) {
                uint32_t s = 0;
                // Sampling stays nearest in HALFTONE mode too: an average of the key and a
                // neighbour would no longer equal the key and would be drawn as a fringe.
                if (Ui::Nearest(m, read, px, py, s) && (s & 0xFFFFFF) != key) {
                    Ui::StorePixel(to->target, px, py, s & 0xFFFFFF);
                }
            }
        }
    });
    to->TargetChanged();
    return true;
}

bool AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    auto to = Ui::FindDc(destination);
    auto from = Ui::FindDc(source);
    if (!to || !from || blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sourceWidth < 0 ||
        sourceHeight < 0) {
        return false;
    }
    Ui::Observe(*to, u"AlphaBlend",
                {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, blend.SourceConstantAlpha,
                 blend.AlphaFormat});
    Ui::Source read = Ui::SourceOf(*from);
    read.alpha = true;
    Ui::Mapping m = Ui::MakeMapping(to->DeviceX(x), to->DeviceY(y), width, height, from->DeviceX(sourceX),
                                    from->DeviceY(sourceY), sourceWidth, sourceHeight);
    if (m.w == 0 || m.h == 0 || m.sw == 0 || m.sh == 0) {
        return true;
    }
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0 && read.pixels.bitCount == 32;
    uint32_t constant = blend.SourceConstantAlpha;
    bool targetAlpha = to->target.bitCount == 32;
    // Divides by 255 with rounding: scale(128, 128) = 16511 / 255 = 64, and an alpha of 255
    // returns the value unchanged.
    auto scale = [](uint32_t value, uint32_t alpha) { return (value * alpha + 127) / 255; };
    Ui::ForEachClipped(*to, RECT{m.x, m.y, m.x + m.w, m.y + m.h}, [&](const RECT& part) {
        for (int py = part.top; py < part.bottom; ++py) {
            for (int px = part.left; px < part.right; ++px) {
                uint32_t s = 0;
                if (!Ui::Nearest(m, read, px, py, s)) {
                    continue;
                }
                // With constant 128, source alpha 200 and channel 100 over 50: sourceAlpha = 100,
                // sc = 50, the destination keeps scale(50, 155) = 30, and the sum is 80. The
                // channel is not multiplied by its own alpha, so the source pixels must already be
                // premultiplied.
                uint32_t sourceAlpha = perPixel ? scale(s >> 24, constant) : constant;
                uint32_t d = Ui::ReadPixel(to->target, px, py, targetAlpha);
                uint32_t out = 0;
                for (int c = 0; c < 3; ++c) {
                    uint32_t sc = scale((s >> (8 * c)) & 0xFF, constant); // premultiplied by the constant
                    uint32_t dc = (d >> (8 * c)) & 0xFF;
                    // The cap matters for a channel larger than its alpha, which could push the
                    // sum past 255 into the next channel.
                    out |= std::min<uint32_t>(sc + scale(dc, 255 - sourceAlpha), 255) << (8 * c);
                }
                uint32_t da = d >> 24;
                out |= std::min<uint32_t>(sourceAlpha + scale(da, 255 - sourceAlpha), 255) << 24;
                Ui::StorePixel(to->target, px, py, targetAlpha ? out : out & 0xFFFFFF);
            }
        }
    });
    to->TargetChanged();
    return true;
}

} // namespace Velmora
