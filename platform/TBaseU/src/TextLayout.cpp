// Pango layouts for the text renderers.
#include "TextLayout.h"

#include "TextFaces.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace TBaseUDetail {

namespace {

// Turns a text request into a Pango layout, measures it and reports the fonts it was drawn with.
// Each thread keeps one font map and up to two contexts, with and without antialiasing, made on
// first use and released when the thread ends. MakeLayout takes its context from there, converts
// the UTF-16 text to UTF-8 and sets font, spacing and second-face attributes by byte range.
// LaidOutFaces runs the same path and maps Pango's byte offsets back to UTF-16 units.
struct ThreadText {
    PangoFontMap* map = nullptr;
    PangoContext* context[2] = {nullptr, nullptr};
    ~ThreadText() {
        for (PangoContext* c : context) {
            if (c) {
                g_object_unref(c);
            }
        }
        if (map) {
            g_object_unref(map);
        }
    }
};

PangoContext* NewContext(PangoFontMap* map, bool antialias) {
    PangoContext* context = pango_font_map_create_context(map);
    pango_context_set_language(context, pango_language_from_string("en"));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    // The context keeps its own copy of the options, so they can be freed here.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

// Writes one code point as one to four bytes, the lead byte giving the length and each later byte
// carrying six bits: U+20AC becomes E2 82 AC. Surrogates must be resolved by the caller.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text in UTF-8 (unpaired surrogates become U+FFFD), the UTF-8 offset of every UTF-16 unit, and
// the byte ranges of the characters from U+0100 on.
struct Utf8Text {
    std::string bytes;
    std::vector<size_t> unitOffset;
    std::vector<std::pair<size_t, size_t>> wide;
};

Utf8Text ToUtf8(const std::u16string& text) {
    Utf8Text out;
    // One entry more than there are units, so that the end of the text has an offset too; empty
    // text gives the single entry 0.
    out.unitOffset.assign(text.size() + 1, 0);
    for (size_t i = 0; i < text.size();) {
        char32_t c = text[i];
        size_t units = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Each surrogate gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        const size_t start = out.bytes.size();
        // Both halves of a pair get the offset of the one character they form.
        for (size_t k = 0; k < units; ++k) {
            out.unitOffset[i + k] = start;
        }
        AppendUtf8(out.bytes, c);
        if (c >= 0x100) {
            // A wide character that starts where the last range ends extends it, so a run of them
            // needs one attribute rather than one each.
            if (!out.wide.empty() && out.wide.back().second == start) {
                out.wide.back().second = out.bytes.size();
            } else {
                out.wide.emplace_back(start, out.bytes.size());
            }
        }
        i += units;
    }
    out.unitOffset[text.size()] = out.bytes.size();
    return out;
}

std::string FamilyOrDefault(const std::string& family) {
    return family.empty() ? std::string("sans-serif") : family;
}

} // namespace

PangoContext* TextContext(bool antialias) {
    thread_local ThreadText text;
    if (!text.map) {
        text.map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(text.map), 96.0);
    }
    // A reference to the slot, so the context made below is stored for the thread's next call. The
    // thread keeps ownership; callers must not unref it.
    PangoContext*& context = text.context[antialias ? 1 : 0];
    if (!context) {
        context = NewContext(text.map, antialias);
    }
    return context;
}

PangoLayout* MakeLayout(const LayoutRequest& request) {
    PangoLayout* layout = pango_layout_new(TextContext(request.antialias));
    PangoFontDescription* description = pango_font_description_new();
    const std::string face0 = FamilyOrDefault(request.face0);
    pango_font_description_set_family(description, face0.c_str());
    pango_font_description_set_weight(description, request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so the font map's resolution does not scale it: 16
    // pixels become 16 x 1024 = 16384. Sizes below one pixel are raised to one.
    pango_font_description_set_absolute_size(description, std::max(request.pixels, 1.0) * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    const Utf8Text utf8 = ToUtf8(request.text);
    pango_layout_set_text(layout, utf8.bytes.data(), static_cast<int>(utf8.bytes.size()));
    pango_layout_set_alignment(layout, request.alignment);
    PangoAttrList* attributes = pango_attr_list_new();
    if (request.letterSpacing != 0.0) {
        // The attribute keeps its default range, the whole text. Spacing is rounded to Pango
        // units: 1.5 pixels become 1536.
        pango_attr_list_insert(attributes,
                               pango_attr_letter_spacing_new(static_cast<int>(std::lround(request.letterSpacing * PANGO_SCALE))));
    }
    // Only this code page uses face 1. Elsewhere the whole text asks for face 0, and Pango falls
    // back for characters it lacks.
    if (request.codePage == 932) {
        const std::string face1 = request.face1.empty() ? face0 : request.face1;
        for (const auto& [start, end] : utf8.wide) {
            PangoAttribute* family = pango_attr_family_new(face1.c_str());
            // Attribute indices are bytes of the UTF-8 text, with the end exclusive, just as
            // ToUtf8 records the ranges.
            family->start_index = static_cast<guint>(start);
            family->end_index = static_cast<guint>(end);
            // The list takes ownership of the attribute, so it is not freed here.
            pango_attr_list_insert(attributes, family);
        }
    }
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list.
    pango_attr_list_unref(attributes);
    return layout;
}

void LayoutBounds(PangoLayout* layout, int& left, int& top, int& right, int& bottom) {
    PangoRectangle ink{};
    PangoRectangle logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    // Rounding goes outwards so that no partly covered pixel is cut off: an edge at 1536 units
    // (1.5 pixels) gives 1 as a low edge and 2 as a high one, and -512 gives -1 as a low one.
    auto low = [](int a, int b) { return static_cast<int>(std::floor(static_cast<double>(std::min(a, b)) / PANGO_SCALE)); };
    auto high = [](int a, int b) { return static_cast<int>(std::ceil(static_cast<double>(std::max(a, b)) / PANGO_SCALE)); };
    // Text without ink, such as spaces, is measured by its logical rectangle alone.
    if (ink.width <= 0 || ink.height <= 0) {
        ink = logical;
    }
    left = low(ink.x, logical.x);
    top = low(ink.y, logical.y);
    right = high(ink.x + ink.width, logical.x + logical.width);
    bottom = high(ink.y + ink.height, logical.y + logical.height);
}

std::vector<FaceRun> LaidOutFaces(const std::u16string& text, const std::string& face0, const std::string& face1,
                                  int pixels, unsigned codePage) {
    LayoutRequest request;
    request.text = text;
    request.face0 = face0;
    request.face1 = face1;
    request.pixels = pixels;
    request.codePage = codePage;
    PangoLayout* layout = MakeLayout(request);
    // The same conversion as in MakeLayout, so these offsets match the layout's bytes.
    const Utf8Text utf8 = ToUtf8(text);
    std::vector<FaceRun> runs; // runs in visual order, neighbours of one family merged
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // Pango gives a null run at the end of each line. In a do-while, continue still evaluates
        // the condition, so the iterator moves on.
        if (run == nullptr) {
            continue;
        }
        PangoFontDescription* described = pango_font_describe(run->item->analysis.font);
        const char* family = pango_font_description_get_family(described);
        size_t unit = 0;
        // Finds the first unit at or after the run's byte offset. With U+00E9 (two bytes) before
        // it, a run at byte 2 starts at unit 1.
        while (unit < text.size() && utf8.unitOffset[unit] < static_cast<size_t>(run->item->offset)) {
            ++unit;
        }
        // Copied because the family string belongs to the description freed below.
        const std::string name = family ? family : "";
        // A merged run keeps the unit of the first run met, which in right-to-left text need not
        // be the lowest.
        if (runs.empty() || runs.back().family != name) {
            runs.push_back(FaceRun{unit, name});
        }
        pango_font_description_free(described);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    return runs;
}

} // namespace TBaseUDetail
