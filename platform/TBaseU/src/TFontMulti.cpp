// TFontMulti: styled text as glyph outlines with Cairo, laid onto the picture in straight alpha.
#include "TBaseU/TFontMulti.h"

#include "CairoPixels.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TextLayout.h"
#include "UiRuntime/Text.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>

using TBaseUDetail::SplitColour;

namespace {

// Turns styled text into glyph outlines and paints them in layers: shadow, outer edge, inner edge,
// then the fill. The setters only store values; nothing is laid out until Measure builds a Block
// from them. Draw, CalcBorder and AutoSize all go through Measure, so the size that is reported
// and the size that is painted agree. Draw places the block in the border box, renders its visible
// part on a separate surface and lays that onto the picture. AutoSize belongs after the other
// setters, because it fits the values held at that moment.
constexpr int kMaxBlur = 127; // a box of at most 255 pixels

void SetSource(cairo_t* cr, uint32_t colour) {
    const auto c = SplitColour(colour);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// A rectangle as left, top, right, bottom.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

Box Union(const Box& a, const Box& b) {
    return Box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Blurs an A8 surface in place with a box of 2 x radius + 1 pixels (edges repeat).
void BlurMask(cairo_surface_t* mask, int radius) {
    const int w = cairo_image_surface_get_width(mask);
    const int h = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // Rows are read and written straight in the surface's memory, so the caller has to flush
    // pending drawing first, as Draw does.
    uint8_t* data = cairo_image_surface_get_data(mask);
    TImage work;
    // If the work picture can't be made, the mask stays as it was and the shadow comes out sharp
    // instead of missing.
    if (!work.Create(w, h, TPixelFormatARGB32)) {
        return;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = data + static_cast<size_t>(y) * stride;
        uint8_t* out = work.GetLine(y);
        for (int x = 0; x < w; ++x) {
            // Only the alpha byte carries the mask; the colour bytes keep the zeros that Create
            // put there.
            out[4 * x + 3] = in[x];
        }
    }
    TEffectImage::Blur(&work, 2 * radius + 1, 2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = work.GetLine(y);
        uint8_t* out = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            out[x] = in[4 * x + 3];
        }
    }
    // Cairo has to be told that its memory was changed directly, or it may go on using what it
    // cached before.
    cairo_surface_mark_dirty(mask);
}

} // namespace

// What Measure works out for one call: the laid-out text and the size of everything painted around
// it. It owns the layout reference and drops it in the destructor; copying is deleted because two
// owners would release the same layout twice.
struct TFontMulti::Block {
    PangoLayout* layout = nullptr;
    Box text{};     // the layout's ink and logical bounds, layout coordinates
    int margin = 0; // both edges
    int blur = 0;
    int width = 0;
    int height = 0;
    int originX = 0; // the layout origin in the block
    int originY = 0;

    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        if (layout) {
            g_object_unref(layout);
        }
    }
};

TFontMulti::~TFontMulti() = default;
TFontPath::~TFontPath() = default;

void TFontMulti::SetString(const char16_t* text) {
    m_text = text ? text : u"";
}

void TFontMulti::SetStyle(bool bold, bool italic) {
    m_bold = bold;
    m_italic = italic;
}

void TFontMulti::SetFontFace(int index, const char16_t* face) {
    // Any other index is ignored, which keeps the write inside the two faces that Measure passes
    // on.
    if (index == 0 || index == 1) {
        m_face[index] = face ? face : u"";
    }
}

void TFontMulti::SetFontSize(int pixels) {
    m_size = std::clamp(pixels, 1, 10000);
}

void TFontMulti::SetFontColor(uint32_t colour) {
    m_colour = colour;
}

void TFontMulti::SetShadow(bool on, int offsetX, int offsetY, uint32_t colour) {
    m_shadowOn = on;
    m_shadowX = offsetX;
    m_shadowY = offsetY;
    m_shadowColour = colour;
}

void TFontMulti::SetShadowBlur(int pixels) {
    // The limit keeps the box that BlurMask derives within 255 pixels: 2 x 127 + 1.
    m_shadowBlur = std::clamp(pixels, 0, kMaxBlur);
}

void TFontMulti::SetEdge1(int width, uint32_t colour) {
    m_edgeWidth[0] = std::max(width, 0);
    m_edgeColour[0] = colour;
}

void TFontMulti::SetEdge2(int width, uint32_t colour) {
    m_edgeWidth[1] = std::max(width, 0);
    m_edgeColour[1] = colour;
}

void TFontMulti::SetGradation(int type, uint32_t first, uint32_t last) {
    m_gradation = type;
    m_gradationFirst = first;
    m_gradationLast = last;
}

void TFontMulti::SetAlign(int code) {
    m_align = code;
}

void TFontMulti::SetBorder(int centreX, int centreY, int width, int height, int /*flags*/) {
    m_borderX = centreX;
    m_borderY = centreY;
    m_borderWidth = width;
    m_borderHeight = height;
}

// Fills the block from the current settings. With empty text it returns false and leaves the block
// at its zero defaults, without a layout, so callers must not draw from it.
bool TFontMulti::Measure(Block& block) const {
    if (m_text.empty()) {
        return false;
    }
    TBaseUDetail::LayoutRequest request;
    request.text = m_text;
    request.face0 = Velmora::Os::Utf16ToUtf8(m_face[0]);
    request.face1 = Velmora::Os::Utf16ToUtf8(m_face[1]);
    request.bold = m_bold;
    request.italic = m_italic;
    request.pixels = m_size;
    request.codePage = Velmora::GetACP();
    const int horizontal = m_align & 0x0F;
    // The low four bits of the alignment code choose the side: 2 is left, 4 is right and anything
    // else is centred. Draw reads the same bits to place the whole block.
    request.alignment = horizontal == 2 ? PANGO_ALIGN_LEFT : horizontal == 4 ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_CENTER;
    block.layout = TBaseUDetail::MakeLayout(request);
    TBaseUDetail::LayoutBounds(block.layout, block.text.left, block.text.top, block.text.right, block.text.bottom);
    block.margin = m_edgeWidth[0] + m_edgeWidth[1];
    const int m = block.margin;
    Box whole{block.text.left - m, block.text.top - m, block.text.right + m, block.text.bottom + m};
    if (m_shadowOn) {
        block.blur = m_shadowBlur;
        const int b = block.blur;
        // The shadow is the edged text moved by its offset and grown by the blur on each side, and
        // the block must hold both. With text from 0 to 100, a margin of 5, an offset of 3 and a
        // blur of 4, the text spans -5 to 105 and the shadow -6 to 112, so the block is 118 wide
        // and originX is 6.
        whole = Union(whole, Box{whole.left + m_shadowX - b, whole.top + m_shadowY - b, whole.right + m_shadowX + b,
                                 whole.bottom + m_shadowY + b});
    }
    block.width = whole.right - whole.left;
    block.height = whole.bottom - whole.top;
    block.originX = -whole.left;
    block.originY = -whole.top;
    return true;
}

bool TFontMulti::CalcBorder(int* x, int* y, int* width, int* height) const {
    Block block;
    // The outputs are written even when there is no text; they are then all zero and the result is
    // false.
    const bool measured = Measure(block);
    if (x != nullptr) {
        *x = block.originX;
    }
    if (y != nullptr) {
        *y = block.originY;
    }
    if (width != nullptr) {
        *width = block.width;
    }
    if (height != nullptr) {
        *height = block.height;
    }
    return measured;
}

// Binary search for the largest size whose whole block, edges and shadow included, fits the border
// box. It relies on the block growing with the size. The border height is the upper limit: for 40
// it tries 20 first, then 30 if that fits, then 25 if 30 does not.
void TFontMulti::AutoSize() {
    if (m_text.empty() || m_borderWidth <= 0 || m_borderHeight <= 0) {
        return;
    }
    int low = 1;
    int high = std::min(std::max(m_borderHeight, 1), 10000);
    int best = 1;
    while (low <= high) {
        const int size = low + (high - low) / 2;
        // CalcBorder measures with m_size, so each trial has to be stored there; the loop's last
        // trial need not be the best one, hence the assignment at the end. If nothing fits, the
        // size becomes 1.
        m_size = size;
        int w = 0;
        int h = 0;
        CalcBorder(nullptr, nullptr, &w, &h);
        if (w <= m_borderWidth && h <= m_borderHeight) {
            best = size;
            low = size + 1;
        } else {
            high = size - 1;
        }
    }
    m_size = best;
}

bool TFontMulti::Draw(TImage* picture) const {
    if (picture == nullptr || !picture->IsValid() || picture->GetPixelFormat() != TPixelFormatARGB32) {
        return false;
    }
    Block block;
    // No text means nothing to paint, which counts as success.
    if (!Measure(block)) {
        return true;
    }
    // The block's place in the border box.
    const int boxLeft = m_borderX - m_borderWidth / 2;
    const int boxTop = m_borderY - m_borderHeight / 2;
    const int horizontal = m_align & 0x0F;
    const int vertical = m_align & 0xF0;
    // With a centre of 100 and a border width of 50 the box starts at 75. A block 20 wide then
    // lands at 75 on the left, 105 on the right or 90 in the middle. A block larger than the box
    // sticks out of it; only the picture's edges clip.
    const int left = horizontal == 2   ? boxLeft
                     : horizontal == 4 ? boxLeft + m_borderWidth - block.width
                                       : boxLeft + (m_borderWidth - block.width) / 2;
    const int top = vertical == 0x10   ? boxTop
                    : vertical == 0x40 ? boxTop + m_borderHeight - block.height
                                       : boxTop + (m_borderHeight - block.height) / 2;
    // Only the part of the block on the picture is rendered.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + block.width, picture->GetWidth());
    const int y1 = std::min(top + block.height, picture->GetHeight());
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
    const int w = x1 - x0;
    const int h = y1 - y0;
    // Layout origin on the rendered surface.
    const double ox = left + block.originX - x0;
    const double oy = top + block.originY - y0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo returns an error surface rather than null, so the status is tested and even a failed
    // surface is destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int m = block.margin;

    if (m_shadowOn && (m_shadowColour >> 24) != 0) {
        const int b = block.blur;
        // The mask is larger than the visible part by the blur radius on each side, so that shadow
        // lying just outside still blurs into view.
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w + 2 * b, h + 2 * b);
        if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
            cairo_t* mc = cairo_create(mask);
            cairo_translate(mc, ox + b + m_shadowX, oy + b + m_shadowY);
            cairo_set_line_join(mc, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(mc, CAIRO_LINE_CAP_ROUND);
            pango_cairo_layout_path(mc, block.layout);
            cairo_set_source_rgba(mc, 0, 0, 0, 1);
            if (m > 0) {
                // A stroke is centred on the outline, so twice the margin is needed to reach m
                // pixels outwards. The fill afterwards closes the inside of the glyphs.
                cairo_set_line_width(mc, 2.0 * m);
                cairo_stroke_preserve(mc);
            }
            cairo_fill(mc);
            cairo_destroy(mc);
            cairo_surface_flush(mask);
            if (b > 0) {
                BlurMask(mask, b);
            }
            SetSource(cr, m_shadowColour);
            // This runs before cr is translated to the layout origin, so -b, -b is in surface
            // pixels and cancels the b added to the mask's own translation.
            cairo_mask_surface(cr, mask, -b, -b);
        }
        cairo_surface_destroy(mask);
    }

    cairo_translate(cr, ox, oy);
    pango_cairo_layout_path(cr, block.layout);
    if (m_edgeWidth[1] > 0) {
        // The outer edge is stroked first at the full margin, and the inner edge then covers its
        // middle. Widths of 2 and 3 give line widths of 10 and 4, which leaves 3 pixels of the
        // outer colour showing. The path is preserved each time because the fill still needs it.
        cairo_set_line_width(cr, 2.0 * m);
        SetSource(cr, m_edgeColour[1]);
        cairo_stroke_preserve(cr);
    }
    if (m_edgeWidth[0] > 0) {
        cairo_set_line_width(cr, 2.0 * m_edgeWidth[0]);
        SetSource(cr, m_edgeColour[0]);
        cairo_stroke_preserve(cr);
    }
    if (m_gradation >= 1 && m_gradation <= 3) {
        // The gradient runs down the text's own bounds, in layout coordinates, so edges and shadow
        // don't stretch it.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, block.text.top, 0, block.text.bottom);
        const auto first = SplitColour(m_gradationFirst);
        const auto last = SplitColour(m_gradationLast);
        auto stop = [fill](double at, const TBaseUDetail::ColourParts& c) {
            cairo_pattern_add_color_stop_rgba(fill, at, c.red, c.green, c.blue, c.alpha);
        };
        if (m_gradation == 1) {
            stop(0.0, first);
            stop(1.0, last);
        } else if (m_gradation == 2) {
            stop(0.0, last);
            stop(1.0, first);
        } else {
            stop(0.0, first);
            stop(0.5, last);
            stop(1.0, first);
        }
        cairo_set_source(cr, fill);
        // The context holds its own reference to the pattern once it is the source, so ours can go
        // before the fill.
        cairo_pattern_destroy(fill);
    } else {
        SetSource(cr, m_colour);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    // Drawing must be complete before the surface's bytes are read. They are premultiplied, as
    // Cairo's ARGB32 is, and LayPremultiplied takes them in that form.
    cairo_surface_flush(surface);
    TBaseUDetail::LayPremultiplied(*picture, x0, y0, cairo_image_surface_get_data(surface), w, h,
                                   cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    return true;
}
