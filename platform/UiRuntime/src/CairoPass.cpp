// Drawing through Cairo on a copy of the affected pixels, written back where the drawing covered.
#include "CairoPass.h"

#include <algorithm>

namespace Velmora::Ui {

namespace {

// Lets a drawing callback paint on a small Cairo surface that holds just the affected pixels, then
// merges the result into the context's buffer. The area is the bounds cut by the clip extents and
// the extra clip; the callback runs twice over it, on a colour copy and on an empty mask, so it
// must draw the same both times. The mask then picks the pixels to copy back, and TargetChanged
// follows.
void ApplyClip(cairo_t* cr, const Dc& dc, const RECT* extraClip) {
    int count = cairo_region_num_rectangles(dc.clip);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(dc.clip, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    // The rectangles go into one path before clipping, which gives their union; a clip per
    // rectangle would leave their intersection. The extra clip below does intersect with this one.
    cairo_clip(cr);
    if (extraClip) {
        cairo_rectangle(cr, extraClip->left, extraClip->top, extraClip->right - extraClip->left,
                        extraClip->bottom - extraClip->top);
        cairo_clip(cr);
    }
}

void Run(cairo_surface_t* surface, const RECT& area, const Dc& dc, const RECT* extraClip,
         const std::function<void(cairo_t*)>& draw) {
    cairo_t* cr = cairo_create(surface);
    // Must come before ApplyClip, whose rectangles are in device pixels too: with area.left = 100,
    // device x 120 lands in column 20.
    cairo_translate(cr, -area.left, -area.top);
    ApplyClip(cr, dc, extraClip);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

} // namespace

void SetSourceColour(cairo_t* cr, COLORREF colour) {
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

void DrawThroughCairo(Dc& dc, const RECT& bounds, const RECT* extraClip, const std::function<void(cairo_t*)>& draw) {
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(dc.clip, &extents);
    RECT area{std::max(bounds.left, extents.x), std::max(bounds.top, extents.y),
              std::min(bounds.right, extents.x + extents.width), std::min(bounds.bottom, extents.y + extents.height)};
    if (extraClip) {
        area = RECT{std::max(area.left, extraClip->left), std::max(area.top, extraClip->top),
                    std::min(area.right, extraClip->right), std::min(area.bottom, extraClip->bottom)};
    }
    // Nothing visible: the callback is not run at all.
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    cairo_surface_t* colour = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    // Cairo returns an error surface, not null, on failure, so both can be destroyed here.
    if (cairo_surface_status(colour) != CAIRO_STATUS_SUCCESS || cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(colour);
        cairo_surface_destroy(mask);
        return;
    }
    const PixelBuffer& target = dc.target;
    int bytes = target.bitCount / 8;
    uint8_t* colourBits = cairo_image_surface_get_data(colour);
    int colourStride = cairo_image_surface_get_stride(colour);
    for (int y = 0; y < height; ++y) {
        // The signed offsets let this work for bottom-up buffers, whose stride is negative.
        const uint8_t* in = target.bits + static_cast<ptrdiff_t>(area.top + y) * target.stride +
                            static_cast<ptrdiff_t>(area.left) * bytes;
        uint8_t* out = colourBits + static_cast<ptrdiff_t>(y) * colourStride;
        for (int x = 0; x < width; ++x, in += bytes, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0xFF;
        }
    }
    // Cairo must be told that its pixels were written directly before it draws on them.
    cairo_surface_mark_dirty(colour);
    Run(colour, area, dc, extraClip, draw);
    Run(mask, area, dc, extraClip, draw);

    const uint8_t* maskBits = cairo_image_surface_get_data(mask);
    int maskStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y) {
        const uint8_t* coverage = maskBits + static_cast<ptrdiff_t>(y) * maskStride;
        const uint8_t* in = colourBits + static_cast<ptrdiff_t>(y) * colourStride;
        uint8_t* out = target.bits + static_cast<ptrdiff_t>(area.top + y) * target.stride +
                       static_cast<ptrdiff_t>(area.left) * bytes;
        for (int x = 0; x < width; ++x, in += 4, out += bytes) {
            // Any coverage takes the whole pixel, as partial coverage was already blended with the
            // old colour in the copy.
            if (coverage[x] != 0) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                if (bytes == 4) {
                    out[3] = 0;
                }
            }
        }
    }
    cairo_surface_destroy(colour);
    cairo_surface_destroy(mask);
    dc.TargetChanged();
}

} // namespace Velmora::Ui
