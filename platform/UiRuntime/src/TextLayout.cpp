// The thread's Pango context and the mapping of LOGFONTW records onto Pango font descriptions.
#include "TextLayout.h"

#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Velmora {

namespace {

std::mutex g_renderingLock;
TextRendering g_rendering;
// Lets a thread notice new settings without taking the lock. It starts at 1 while a thread's own
// number starts at 0, so the first use on a thread applies the settings.
std::atomic<unsigned> g_renderingVersion{1};

TextRendering CurrentRendering() {
    std::lock_guard<std::mutex> guard(g_renderingLock);
    return g_rendering;
}

// One thread's font map and context, holding a reference to each; they are released when the
// thread ends.
struct ThreadText {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    unsigned version = 0;
    ~ThreadText() {
        if (context) {
            g_object_unref(context);
        }
        if (map) {
            g_object_unref(map);
        }
    }
};

// The context copies the options, so they can be destroyed here. Glyph positions are rounded to
// whole pixels exactly when metrics are hinted, and pango_context_changed makes existing layouts
// of this context compute themselves again.
void ApplyRendering(PangoContext* context, const TextRendering& rendering) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, rendering.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, rendering.hinting ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, rendering.hintMetrics ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, rendering.hintMetrics);
    pango_context_changed(context);
}

} // namespace

void SetTextRendering(const TextRendering& rendering) {
    std::lock_guard<std::mutex> guard(g_renderingLock);
    g_rendering = rendering;
    // Raised after the settings are stored, so a thread that sees the new number reads these
    // settings or later ones.
    ++g_renderingVersion;
}

namespace Ui {

// The pointer is borrowed: callers must not unref it or use it on another thread.
PangoContext* ThreadPangoContext() {
    thread_local ThreadText text;
    if (!text.map) {
        text.map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(text.map), 96.0);
        text.context = pango_font_map_create_context(text.map);
        pango_context_set_language(text.context, pango_language_from_string("en"));
    }
    // The number is read before the settings. If a change falls between the two, the newer
    // settings are applied under the older number and simply applied again on the next call.
    unsigned version = g_renderingVersion.load();
    if (text.version != version) {
        ApplyRendering(text.context, CurrentRendering());
        text.version = version;
    }
    return text.context;
}

std::string RequestedFamily(const LOGFONTW& font) {
    // The search stops at LF_FACESIZE, so a name without a NUL is not read past its array.
    std::u16string_view face(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0'));
    return face.empty() ? std::string("sans-serif") : Os::Utf16ToUtf8(face);
}

// The caller frees the result. A negative lfHeight is the em size in pixels, a positive one the
// height of the whole cell, and 0 gives 16 pixels.
PangoFontDescription* DescribeFont(const LOGFONTW& font) {
    PangoFontDescription* description = pango_font_description_new();
    std::string family = RequestedFamily(font);
    pango_font_description_set_family(description, family.c_str());
    // FW_DONTCARE is 0 and has to be caught first, as the clamp would make it 100.
    int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp(font.lfWeight, 100, 1000);
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    double pixels = 16.0;
    if (font.lfHeight < 0) {
        pixels = -static_cast<double>(font.lfHeight);
    } else if (font.lfHeight > 0) {
        // A cell height: find the em size whose ascent plus descent make it.
        constexpr double probe = 1000.0;
        // Measures the font at 1000 pixels and scales down in proportion. If ascent plus descent
        // come to 1250 there, an lfHeight of 20 gives an em size of 20 * 1000 / 1250 = 16.
        pango_font_description_set_absolute_size(description, probe * PANGO_SCALE);
        PangoFontMetrics* metrics = pango_context_get_metrics(ThreadPangoContext(), description, nullptr);
        double cell = static_cast<double>(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                      PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        // A font that reports no height would divide by zero, so lfHeight is then taken as the em
        // size.
        pixels = cell > 0 ? font.lfHeight * probe / cell : font.lfHeight;
    }
    // Keeps the size in Pango units, at most 10,240,000, well within an int.
    pixels = std::min(pixels, 10000.0);
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    return description;
}

Layout::Layout(const LOGFONTW& font, const std::string& utf8) : m_layout(pango_layout_new(ThreadPangoContext())) {
    PangoFontDescription* description = DescribeFont(font);
    pango_layout_set_font_description(m_layout, description);
    // The layout has made its own copy of the description.
    pango_font_description_free(description);
    pango_layout_set_text(m_layout, utf8.data(), static_cast<int>(utf8.size()));
    // New attributes span the whole text unless given a range. The list is set only when needed,
    // so a layout may have none, which UnderlineUnit allows for.
    if (font.lfUnderline || font.lfStrikeOut) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.lfUnderline) {
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (font.lfStrikeOut) {
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        }
        pango_layout_set_attributes(m_layout, attributes);
        pango_attr_list_unref(attributes);
    }
}

Layout::~Layout() {
    g_object_unref(m_layout);
}

} // namespace Ui

} // namespace Velmora
