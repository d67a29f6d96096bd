// Pango layouts for the text renderers: the thread's contexts with fixed rasterising settings.
#pragma once

#include <pango/pangocairo.h>

#include <string>

namespace TBaseUDetail {

struct LayoutRequest {
    std::u16string text;
    std::string face0;       // UTF-8 family; empty: sans-serif
    std::string face1;       // empty: face 0
    bool bold = false;
    bool italic = false;
    double pixels = 16.0;    // em height
    bool antialias = true;
    unsigned codePage = 1252; // 932: characters from U+0100 on take face 1
    double letterSpacing = 0.0; // pixels after every character
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
};

// The calling thread's Pango context for the setting (its own font map at 96 dots per inch; no
// hinting, unhinted metrics, glyph positions not rounded).
PangoContext* TextContext(bool antialias);
// A new layout of the request (g_object_unref when done).
PangoLayout* MakeLayout(const LayoutRequest& request);
// The union of the layout's ink and logical rectangles in whole pixels: left, top, right, bottom.
void LayoutBounds(PangoLayout* layout, int& left, int& top, int& right, int& bottom);

} // namespace TBaseUDetail
