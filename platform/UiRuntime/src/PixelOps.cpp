// Pixel-exact drawing: every write goes through the clip region's rectangles.
#include "PixelOps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Velmora::Ui {

namespace {

uint8_t* PixelAt(const PixelBuffer& buffer, int x, int y) {
    return buffer.bits + static_cast<ptrdiff_t>(y) * buffer.stride + static_cast<ptrdiff_t>(x) * (buffer.bitCount / 8);
}

void Write(const PixelBuffer& buffer, uint8_t* pixel, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    if (buffer.bitCount == 32) {
        pixel[3] = alpha;
    }
}

// Calls `fn` with each clip rectangle cut to `area`.
template <typename Fn>
void ForEachClipped(const Dc& dc, const RECT& area, Fn fn) {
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

} // namespace

bool InClip(const Dc& dc, int x, int y) {
    return cairo_region_contains_point(dc.clip, x, y) != 0;
}

void FillArea(Dc& dc, const RECT& area, COLORREF colour) {
    const PixelBuffer& target = dc.target;
    ForEachClipped(dc, area, [&](const RECT& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            uint8_t* pixel = PixelAt(target, part.left, y);
            for (int x = part.left; x < part.right; ++x, pixel += target.bitCount / 8) {
                Write(target, pixel, GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
            }
        }
    });
    dc.TargetChanged();
}

void PutPixel(Dc& dc, int x, int y, COLORREF colour) {
    if (InClip(dc, x, y)) {
        Write(dc.target, PixelAt(dc.target, x, y), GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
        dc.TargetChanged();
    }
}

void PutLine(Dc& dc, int x0, int y0, int x1, int y1, COLORREF colour) {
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
            Write(dc.target, PixelAt(dc.target, x, y), GetBValue(colour), GetGValue(colour), GetRValue(colour), 0);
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

void CopyPixels(Dc& dc, int x, int y, int w, int h, const PixelBuffer& source, bool sourceHasAlpha, int sx, int sy,
                int sw, int sh) {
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
        copy.assign(source.bits, source.bits + static_cast<size_t>(source.stride) * source.height);
        from.bits = copy.data();
    }
    const PixelBuffer& target = dc.target;
    int fromBytes = from.bitCount / 8;
    int toBytes = target.bitCount / 8;
    RECT area{x, y, x + w, y + h};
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
