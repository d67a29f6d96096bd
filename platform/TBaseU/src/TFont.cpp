// TFont: plain text of one face, measured with Pango and drawn through a Cairo coverage mask.
#include "TBaseU/TFont.h"

#include "CairoPixels.h"
#include "TBaseU/TImage.h"
#include "TextLayout.h"
#include "os/Text.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cmath>

using TBaseUDetail::LayoutRequest;

// Holds the face and metrics of one font, then measures and draws text from them. Each successful
// create call builds a new State, and the queries and Blt work from it; without one the font is
// invalid and they return 0, false or an empty handle. Measuring and drawing build their layouts
// through the same method, so spacing agrees between them. Horizontal stretch is not part of the
// layout and is applied afterwards by both. A GDI font handle is made separately, on demand.
struct TFont::State {
    LayoutRequest request;
    double stretch = 1.0;
    double extra = 0.0;
    int cellHeight = 0;
    int requestedHeight = 0;
    int naturalBaseLine = 0;
    int baseLine = 0;

    // A layout of `count` units of `text` with the character extra (spread over the stretch).
    PangoLayout* Layout(const char16_t* text, int count) const {
        LayoutRequest r = request;
        r.text = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
        // The stretch later multiplies the whole layout, spacing included, so it is divided out
        // here. An extra of 3 at stretch 1.5 is laid out as 2 and comes out as 3 again.
        r.letterSpacing = extra / stretch;
        return TBaseUDetail::MakeLayout(r);
    }
};

namespace {

constexpr int kMaxPixels = 10000;

// Whether the machine has a family of the name, case ignored (UTF-8 on both sides).
bool HasInstalledFamily(const std::string& name) {
    PangoFontMap* map = pango_context_get_font_map(TBaseUDetail::TextContext(true));
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(map, &families, &count);
    gchar* wanted = g_utf8_casefold(name.c_str(), -1);
    bool found = false;
    for (int index = 0; index < count && !found; ++index) {
        gchar* family = g_utf8_casefold(pango_font_family_get_name(families[index]), -1);
        found = g_strcmp0(family, wanted) == 0;
        g_free(family);
    }
    g_free(wanted);
    // Only the array belongs to the caller; the families in it stay owned by the font map.
    g_free(families);
    return found;
}

// The height and base line of an empty line of the request's face.
void LineMetrics(const LayoutRequest& request, int& height, int& baseLine) {
    PangoLayout* layout = TBaseUDetail::MakeLayout(request);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    height = static_cast<int>(std::lround(static_cast<double>(logical.height) / PANGO_SCALE));
    baseLine =
        static_cast<int>(std::lround(static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE));
    g_object_unref(layout);
}

} // namespace

TFont::TFont() = default;
TFont::~TFont() {
    DropHFONT();
}

// The cached handle describes the previous face, so both create paths drop it together with the
// State. Handles given out by GetHFONT end here too.
void TFont::DropHFONT() {
    if (m_hfont) {
        Velmora::DeleteObject(Velmora::HGDIOBJ(m_hfont));
        m_hfont = Velmora::HFONT();
    }
}

bool TFont::Create(const char16_t* faceName, int height, int italic, int bold, int stretchPercent, int antialias,
                   int characterExtra) {
    return CreateFrom(faceName, height, italic, bold, stretchPercent, antialias, characterExtra, false);
}

bool TFont::CreateAbsolute(const char16_t* faceName, int height, int stretchPercent, int italic, int bold,
                           int antialias, int characterExtra) {
    return CreateFrom(faceName, height, italic, bold, stretchPercent, antialias, characterExtra, true);
}

// Turns the loose arguments into a TFontProperty for CreateIndirect. A null face name counts as
// empty, which is refused only with installedOnly. A stretch of 0 means unstretched, and 150
// becomes 1.5. The old font is gone even when the call fails.
bool TFont::CreateFrom(const char16_t* faceName, int height, int italic, int bold, int stretchPercent,
                       int antialias, int characterExtra, bool installedOnly) {
    m_state.reset();
    DropHFONT();
    TFontProperty property;
    const size_t length = faceName != nullptr ? std::char_traits<char16_t>::length(faceName) : 0;
    if (length >= std::size(property.faceName) || stretchPercent < 0 ||
        (installedOnly &&
         (length == 0 || !HasInstalledFamily(Velmora::Os::Utf16ToUtf8(std::u16string_view(faceName, length)))))) {
        return false;
    }
    std::copy(faceName, faceName + length, property.faceName);
    property.height = height;
    property.stretch = stretchPercent == 0 ? 1.0f : static_cast<float>(stretchPercent) / 100.0f;
    property.italic = italic;
    property.bold = bold;
    property.antialias = antialias;
    if (!CreateIndirect(&property)) {
        return false;
    }
    // Must follow CreateIndirect, since the extra lives in the State which that call has just
    // replaced.
    SetTextCharacterExtra(characterExtra);
    return true;
}

bool TFont::CreateIndirect(const TFontProperty* property) {
    m_state.reset();
    DropHFONT();
    // The stretch test is written in the negative so that NaN is refused as well.
    if (property == nullptr || property->height == 0 || property->height > kMaxPixels ||
        property->height < -kMaxPixels || !(property->stretch > 0.0f)) {
        return false;
    }
    auto state = std::make_unique<State>();
    const char16_t* face = property->faceName;
    // The search stops after 32 units, so a name that fills the array without a terminator is
    // still read within bounds.
    const size_t length = std::find(face, face + 32, u'\0') - face;
    state->request.face0 = Velmora::Os::Utf16ToUtf8(std::u16string_view(face, length));
    state->request.bold = property->bold != 0;
    state->request.italic = property->italic != 0;
    state->request.antialias = property->antialias != 0;
    state->stretch = property->stretch;
    state->requestedHeight = property->height;
    // A negative height gives the em size directly: -16 means 16 pixels.
    if (property->height < 0) {
        state->request.pixels = -property->height;
    } else {
        // A cell height: the em size whose line is that high.
        constexpr double probe = 1000.0;
        state->request.pixels = probe;
        int cell = 0;
        int ignored = 0;
        LineMetrics(state->request, cell, ignored);
        // Line height is taken as proportional to em size. If the 1000-pixel probe gives a line of
        // 1250, a requested cell of 20 needs 20 * 1000 / 1250 = 16 pixels.
        state->request.pixels = cell > 0 ? property->height * probe / cell : property->height;
    }
    // Measured again at the final size, so the cell height reported is the rounded real one and
    // can differ slightly from the request.
    LineMetrics(state->request, state->cellHeight, state->naturalBaseLine);
    state->baseLine = state->naturalBaseLine;
    m_state = std::move(state);
    return true;
}

bool TFont::IsValid() const {
    return m_state != nullptr;
}

Velmora::HFONT TFont::GetHFONT() {
    if (m_state == nullptr) {
        return Velmora::HFONT();
    }
    // Created on first use and cached. The font keeps ownership, so callers must not delete the
    // handle.
    if (!m_hfont) {
        Velmora::LOGFONTW font{};
        font.lfHeight = m_state->requestedHeight;
        font.lfWeight = m_state->request.bold ? Velmora::FW_BOLD : Velmora::FW_NORMAL;
        font.lfItalic = m_state->request.italic ? 1 : 0;
        font.lfCharSet = Velmora::DEFAULT_CHARSET;
        const std::u16string face = Velmora::Os::Utf8ToUtf16(m_state->request.face0);
        // Copying at most LF_FACESIZE - 1 units leaves the last zeroed element as the terminator.
        std::copy_n(face.begin(), std::min<size_t>(face.size(), Velmora::LF_FACESIZE - 1), font.lfFaceName);
        m_hfont = Velmora::CreateFontIndirectW(&font);
    }
    return m_hfont;
}

void TFont::SetTextCharacterExtra(int pixels) {
    SetTextCharacterExtraPoint(pixels);
}

void TFont::SetTextCharacterExtraPoint(double pixels) {
    if (m_state) {
        m_state->extra = pixels;
    }
}

int TFont::GetBaseLineHeight() const {
    return m_state ? m_state->baseLine : 0;
}

// Moves only the drawing: Blt shifts text by the difference from the natural base line. Setting 18
// where the natural one is 15 draws 3 pixels lower, and GetHeight stays the same.
void TFont::SetBaseLineHeight(int pixels) {
    if (m_state) {
        m_state->baseLine = pixels;
    }
}

int TFont::GetHeight() const {
    return m_state ? m_state->cellHeight : 0;
}

bool TFont::GetTextSize(const char16_t* text, int count, int* width, int* height) const {
    if (!m_state || text == nullptr) {
        return false;
    }
    PangoLayout* layout = m_state->Layout(text, count);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Pango spaces the characters apart; the extra after the last one counts as well.
    const bool any = count < 0 ? *text != u'\0' : count > 0;
    const double extra = any ? m_state->extra : 0.0;
    // The extra is added after the stretch because it is already in final pixels.
    if (width != nullptr) {
        *width = static_cast<int>(
            std::lround(static_cast<double>(logical.width) / PANGO_SCALE * m_state->stretch + extra));
    }
    if (height != nullptr) {
        *height = m_state->cellHeight;
    }
    return true;
}

bool TFont::Blt(TImage* picture, int x, int y, const char16_t* text, int count, uint32_t colour) const {
    if (!m_state || text == nullptr || picture == nullptr || !picture->IsValid() ||
        (picture->GetBitCount() != 24 && picture->GetBitCount() != 32)) {
        return false;
    }
    PangoLayout* layout = m_state->Layout(text, count);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    TBaseUDetail::LayoutBounds(layout, left, top, right, bottom);
    const double stretch = m_state->stretch;
    const int shift = m_state->baseLine - m_state->naturalBaseLine;
    // The ink's place on the picture; only the part on it is rasterised.
    const int inkLeft = x + static_cast<int>(std::floor(left * stretch));
    const int inkTop = y + shift + top;
    const int x0 = std::max(inkLeft, 0);
    const int y0 = std::max(inkTop, 0);
    const int x1 = std::min(x + static_cast<int>(std::ceil(right * stretch)), picture->GetWidth());
    const int y1 = std::min(y + shift + bottom, picture->GetHeight());
    // Text with no ink, or wholly off the picture, draws nothing and still returns true.
    if (x1 > x0 && y1 > y0) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            g_object_unref(layout);
            return false;
        }
        cairo_t* cr = cairo_create(mask);
        // Mask pixel (0, 0) stands for picture pixel (x0, y0), so the origin moves by the
        // difference; with x = -5 and x0 = 0 the text starts 5 pixels left of the mask.
        // Translating before scaling keeps this offset unstretched.
        cairo_translate(cr, x - x0, y + shift - y0);
        cairo_scale(cr, stretch, 1.0);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        // Cairo requires a flush before the surface's bytes are read directly, as LayMask does
        // next.
        cairo_surface_flush(mask);
        TBaseUDetail::LayMask(*picture, x0, y0, cairo_image_surface_get_data(mask), x1 - x0, y1 - y0,
                              cairo_image_surface_get_stride(mask), colour);
        cairo_surface_destroy(mask);
    }
    g_object_unref(layout);
    return true;
}
