// Pixel-exact drawing: every write goes through the clip region's rectangles.
#include "PixelOps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velmora::Ui {

namespace {

uint8_t* PixelAt(const PixelBuffer& buffer, int x, int y) {
    return buffer.bits + static_cast<ptrdiff_t>(y) * buffer.stride +
           static_cast<ptrdiff_t>(x) * (buffer.bitCount / 8);
}

void Write(const PixelBuffer& buffer, uint8_t* pixel, uint8_t blue, uint8_t green, uint8_t red,
           uint8_t alpha) {
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    if (buffer.bitCount == 32) {
        pixel[3] = alpha;
    }
}

// Repeats the `pixelBytes` at `row` until the row's `rowBytes` are filled, doubling what is there.
void RepeatPixel(uint8_t* row, size_t pixelBytes, size_t rowBytes) {
    for (size_t done = pixelBytes; done < rowBytes;) {
        const size_t more = std::min(done, rowBytes - done);
        std::memcpy(row + done, row, more);
        done += more;
    }
}

uint32_t Bgr(COLORREF colour) {
    return (static_cast<uint32_t>(GetBValue(colour))) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           (static_cast<uint32_t>(GetRValue(colour)) << 16);
}

COLORREF FromBgr(uint32_t bgr) {
    return RGB(static_cast<uint8_t>(bgr >> 16), static_cast<uint8_t>(bgr >> 8), static_cast<uint8_t>(bgr));
}

// A binary raster operation on 24 bits: the table's bit (pen ? 2 : 0) + (destination ? 1 : 0).
uint32_t Rop2(int rop2, uint32_t pen, uint32_t destination) {
    uint32_t table = static_cast<uint32_t>(rop2 - 1) & 0xF;
    uint32_t result = 0;
    if (table & 8) {
        result |= pen & destination;
    }
    if (table & 4) {
        result |= pen & ~destination;
    }
    if (table & 2) {
        result |= ~pen & destination;
    }
    if (table & 1) {
        result |= ~pen & ~destination;
    }
    return result & 0xFFFFFF;
}

// Writes one painted pixel (inside the clip region, which the caller has checked).
void PaintOne(Dc& dc, int x, int y, const Paint& paint) {
    COLORREF colour = paint.colour;
    if (paint.brush && !BrushColourAt(dc, *paint.brush, x, y, colour)) {
        return;
    }
    uint8_t* pixel = PixelAt(dc.target, x, y);
    if (paint.rop2 != R2_COPYPEN) {
        uint32_t there = static_cast<uint32_t>(pixel[0]) | (static_cast<uint32_t>(pixel[1]) << 8) |
                         (static_cast<uint32_t>(pixel[2]) << 16);
        colour = FromBgr(Rop2(paint.rop2, Bgr(colour), there));
    }
    if (dc.targetMonochrome) {
        colour = Monochrome(colour);
    }
    Write(dc.target, pixel, GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
}

} // namespace

uint32_t ReadPixel(const PixelBuffer& buffer, int x, int y, bool alpha) {
    const uint8_t* p = PixelAt(buffer, x, y);
    uint32_t a = (alpha && buffer.bitCount == 32) ? p[3] : 0;
    return (a << 24) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

void StorePixel(const PixelBuffer& buffer, int x, int y, uint32_t value) {
    Write(buffer, PixelAt(buffer, x, y), static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24));
}

void ForEachClipped(const Dc& dc, const RECT& area, const std::function<void(const RECT&)>& fn) {
    int count = cairo_region_num_rectangles(dc.clip);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(dc.clip, i, &r);
        RECT part{std::max(area.left, r.x), std::max(area.top, r.y), std::min(area.right, r.x + r.width),
                  std::min(area.bottom, r.y + r.height)};
        if (part.left < part.right && part.top < part.bottom) {
            fn(part);
        }
    }
}

COLORREF Monochrome(COLORREF colour) {
    int brightness = GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11;
    return brightness >= 128 * 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

Paint BrushPaint(const Brush& brush, int rop2) {
    Paint paint;
    paint.rop2 = rop2;
    paint.none = brush.null || rop2 == R2_NOP;
    if (brush.style == BS_SOLID) {
        paint.colour = brush.colour;
    } else {
        paint.brush = &brush;
    }
    return paint;
}

Paint PenPaint(const Pen& pen, int rop2) {
    Paint paint;
    paint.rop2 = rop2;
    paint.none = pen.null || rop2 == R2_NOP;
    paint.colour = pen.colour;
    return paint;
}

Paint ColourPaint(COLORREF colour, int rop2) {
    Paint paint;
    paint.colour = colour;
    paint.rop2 = rop2;
    return paint;
}

bool BrushColourAt(const Dc& dc, const Brush& brush, int x, int y, COLORREF& colour) {
    if (brush.style == BS_SOLID || brush.pattern.empty()) {
        colour = brush.colour;
        return true;
    }
    int px = ((x - dc.brushOrg.x) % brush.patternWidth + brush.patternWidth) % brush.patternWidth;
    int py = ((y - dc.brushOrg.y) % brush.patternHeight + brush.patternHeight) % brush.patternHeight;
    uint32_t value = brush.pattern[static_cast<size_t>(py) * brush.patternWidth + px];
    if (brush.style == BS_HATCHED) {
        if (value == 0) {
            colour = brush.colour;
            return true;
        }
        colour = dc.bkColour;
        return dc.bkMode == OPAQUE;
    }
    if (brush.monochrome) {
        colour = value == 0 ? dc.textColour : dc.bkColour;
        return true;
    }
    colour = value;
    return true;
}

void PaintArea(Dc& dc, const RECT& area, const Paint& paint) {
    if (paint.none) {
        return;
    }
    if (!paint.brush && paint.rop2 == R2_COPYPEN && !dc.targetMonochrome) {
        FillArea(dc, area, paint.colour);
        return;
    }
    ForEachClipped(dc, area, [&](const RECT& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                PaintOne(dc, x, y, paint);
            }
        }
    });
    dc.TargetChanged();
}

void PaintRegion(Dc& dc, const cairo_region_t* region, const Paint& paint) {
    int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        PaintArea(dc, RECT{r.x, r.y, r.x + r.width, r.y + r.height}, paint);
    }
}

bool InClip(const Dc& dc, int x, int y) {
    return cairo_region_contains_point(dc.clip, x, y) != 0;
}

void FillArea(Dc& dc, const RECT& area, COLORREF colour) {
    const PixelBuffer& target = dc.target;
    const int bytes = target.bitCount / 8;
    ForEachClipped(dc, area, [&](const RECT& part) {
        // The first row is written pixel by pixel, the others are copies of it.
        uint8_t* first = PixelAt(target, part.left, part.top);
        const size_t rowBytes = static_cast<size_t>(part.right - part.left) * bytes;
        Write(target, first, GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
        RepeatPixel(first, static_cast<size_t>(bytes), rowBytes);
        for (int y = part.top + 1; y < part.bottom; ++y) {
            std::memcpy(PixelAt(target, part.left, y), first, rowBytes);
        }
    });
    dc.TargetChanged();
}

void PutPixel(Dc& dc, int x, int y, COLORREF colour) {
    if (InClip(dc, x, y)) {
        Write(dc.target, PixelAt(dc.target, x, y), GetBValue(colour), GetGValue(colour), GetRValue(colour),
              0);
        dc.TargetChanged();
    }
}

void PutLine(Dc& dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    PaintLine(dc, x0, y0, x1, y1, ColourPaint(colour));
}

void PaintLine(Dc& dc, int x0, int y0, int x1, int y1, const Paint& paint) {
    if (paint.none) {
        return;
    }
    // Coordinates are held to GDI's 28-bit range; a segment that misses the clip box is skipped.
    auto limit = [](int v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    x0 = limit(x0);
    y0 = limit(y0);
    x1 = limit(x1);
    y1 = limit(y1);
    cairo_rectangle_int_t box;
    cairo_region_get_extents(dc.clip, &box);
    if (std::max(x0, x1) < box.x || std::min(x0, x1) >= box.x + box.width || std::max(y0, y1) < box.y ||
        std::min(y0, y1) >= box.y + box.height) {
        return;
    }
    // Bresenham, the end point excluded as GDI's LineTo does.
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1;
    int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0;
    int y = y0;
    while (x != x1 || y != y1) {
        if (InClip(dc, x, y)) {
            PaintOne(dc, x, y, paint);
        }
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    dc.TargetChanged();
}

void CopyPixels(Dc& dc, int x, int y, int w, int h, const PixelBuffer& source, bool sourceHasAlpha, int sx,
                int sy, int sw, int sh) {
    if (w == 0 || h == 0 || sw == 0 || sh == 0) {
        return;
    }
    // Held to GDI's 28-bit coordinate range, so no sum below overflows.
    auto limit = [](int v) { return std::clamp(v, -(1 << 27), 1 << 27); };
    x = limit(x);
    y = limit(y);
    w = limit(w);
    h = limit(h);
    sx = limit(sx);
    sy = limit(sy);
    sw = limit(sw);
    sh = limit(sh);
    // Negative sizes mirror: a rectangle from the far edge back to the near one.
    bool mirrorX = false;
    bool mirrorY = false;
    if (w < 0) {
        x += w;
        w = -w;
        mirrorX = !mirrorX;
    }
    if (h < 0) {
        y += h;
        h = -h;
        mirrorY = !mirrorY;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        mirrorX = !mirrorX;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        mirrorY = !mirrorY;
    }
    // A source that is the destination itself is read from a copy, so overlapping copies are right.
    PixelBuffer from = source;
    std::vector<uint8_t> copy;
    if (source.bits == dc.target.bits) {
        // Rows may run backwards in memory (a bottom-up DIB): copy from the lowest address.
        int rowBytes = std::abs(source.stride);
        const uint8_t* lowest = source.stride >= 0
                                    ? source.bits
                                    : source.bits + static_cast<ptrdiff_t>(source.height - 1) * source.stride;
        copy.assign(lowest, lowest + static_cast<size_t>(rowBytes) * source.height);
        from.bits = source.stride >= 0 ? copy.data()
                                       : copy.data() + static_cast<ptrdiff_t>(source.height - 1) * rowBytes;
    }
    const PixelBuffer& target = dc.target;
    int fromBytes = from.bitCount / 8;
    int toBytes = target.bitCount / 8;
    RECT area{x, y, x + w, y + h};
    if (sw == w && sh == h && !mirrorX && !mirrorY) {
        // Pixel for pixel: the source's rows are copied as runs.
        ForEachClipped(dc, area, [&](const RECT& part) {
            const int left = std::max(part.left, x - sx);
            const int right = std::min(part.right, x - sx + from.width);
            if (left >= right) {
                return;
            }
            const size_t count = static_cast<size_t>(right - left);
            const bool sameBytes = fromBytes == toBytes && (toBytes == 3 || (sourceHasAlpha && toBytes == 4));
            for (int py = part.top; py < part.bottom; ++py) {
                const int srcY = sy + (py - y);
                if (srcY < 0 || srcY >= from.height) {
                    continue;
                }
                const uint8_t* in = from.bits + static_cast<ptrdiff_t>(srcY) * from.stride +
                                    static_cast<ptrdiff_t>(left - x + sx) * fromBytes;
                uint8_t* out = target.bits + static_cast<ptrdiff_t>(py) * target.stride +
                               static_cast<ptrdiff_t>(left) * toBytes;
                if (sameBytes) {
                    std::memcpy(out, in, count * static_cast<size_t>(toBytes));
                } else if (fromBytes == 4 && toBytes == 4) {
                    std::memcpy(out, in, count * 4);
                    for (size_t i = 0; i < count; ++i) {
                        out[i * 4 + 3] = 0; // GDI leaves alpha 0 where it draws
                    }
                } else {
                    for (size_t i = 0; i < count; ++i, in += fromBytes, out += toBytes) {
                        const uint8_t alpha = (sourceHasAlpha && fromBytes == 4) ? in[3] : 0;
                        Write(target, out, in[0], in[1], in[2], alpha);
                    }
                }
            }
        });
        dc.TargetChanged();
        return;
    }
    ForEachClipped(dc, area, [&](const RECT& part) {
        for (int py = part.top; py < part.bottom; ++py) {
            // The source pixel whose span holds the destination pixel's centre.
            int64_t v = (static_cast<int64_t>(py - y) * 2 + 1) * sh / (2 * static_cast<int64_t>(h));
            int srcY = sy + static_cast<int>(mirrorY ? sh - 1 - v : v);
            if (srcY < 0 || srcY >= from.height) {
                continue;
            }
            for (int px = part.left; px < part.right; ++px) {
                int64_t u = (static_cast<int64_t>(px - x) * 2 + 1) * sw / (2 * static_cast<int64_t>(w));
                int srcX = sx + static_cast<int>(mirrorX ? sw - 1 - u : u);
                if (srcX < 0 || srcX >= from.width) {
                    continue;
                }
                const uint8_t* in = from.bits + static_cast<ptrdiff_t>(srcY) * from.stride +
                                    static_cast<ptrdiff_t>(srcX) * fromBytes;
                uint8_t* out = target.bits + static_cast<ptrdiff_t>(py) * target.stride +
                               static_cast<ptrdiff_t>(px) * toBytes;
                uint8_t alpha = (sourceHasAlpha && from.bitCount == 32) ? in[3] : 0;
                Write(target, out, in[0], in[1], in[2], alpha);
            }
        }
    });
    dc.TargetChanged();
}

} // namespace Velmora::Ui
