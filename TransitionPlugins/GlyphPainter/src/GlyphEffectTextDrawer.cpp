/*
 * Renders styled text into 32-bit pictures and blends them onto the canvas picture. Draw works out
 * the glyph's box, gets the picture from GetTextPicture, asks PlaceText which columns to show at
 * the given time and passes each span to BlendTextRows. GetTextPicture returns a cached picture if
 * it has one; else it has Configure load the renderer, draws at double size, halves the result and
 * keeps it. Scrolling therefore only moves a window over a finished picture and renders nothing
 * anew.
 */
#include "GlyphEffectTextDrawer.h"

#include "Canvas.h"

#include "CoreKit/LString.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoTime.h"

namespace Velmora {

// The horizontal codes use bits 1, 2 and 4 and the vertical ones 0x10, 0x20 and 0x40, so Configure
// can join one of each with OR: 2 and 0x20 make 0x22.
int HorizontalAlignFlag(int alignment) {
    switch (alignment) {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
        return 4;
    default:
        return 0;
    }
}

int VerticalAlignFlag(int alignment) {
    switch (alignment) {
    case 0:
        return 0x10;
    case 1:
        return 0x20;
    case 2:
        return 0x40;
    default:
        return 0;
    }
}

int GradationCode(int type) {
    switch (type) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// Any alpha already in the colour is dropped, and only the low byte of `alpha` counts: 0x00C8BEBC
// with 0x80 becomes 0x80C8BEBC.
uint32_t WithAlpha(uint32_t colour, unsigned alpha) {
    return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}

GlyphEffectTextDrawer::GlyphEffectTextDrawer(Canvas& canvas) : m_canvas(canvas) {}

GlyphEffectTextDrawer::~GlyphEffectTextDrawer() = default;

void GlyphEffectTextDrawer::SetText(ILGlyphEffectText& glyph) {
    m_renderer.SetString(glyph.GetText().GetString());
}

bool GlyphEffectTextDrawer::HasText(ILGlyphEffectText& glyph) {
    return !glyph.GetText().Text().empty();
}

void GlyphEffectTextDrawer::Draw(ILGlyphEffectText& glyph) {
    Draw(glyph, LVideoTime());
}

// The logical height must not be 0, and value x device height must fit 32 bits. With device height
// 240 and logical height 480, a value of 21 gives (5040 + 120) / 480 = 10.
unsigned GlyphEffectTextDrawer::ScaleMeasure(unsigned value) const {
    const auto device = static_cast<unsigned>(m_canvas.GetDeviceHeight());
    const auto logical = static_cast<unsigned>(m_canvas.GetLogicalHeight());
    return (value * device + device / 2) / logical;
}

int GlyphEffectTextDrawer::ScaleSigned(int value) const {
    const int device = m_canvas.GetDeviceHeight();
    return (value * device + device / 2) / m_canvas.GetLogicalHeight();
}

// Loads text, border, fonts, colours and effects into the one renderer shared by all glyphs. It
// must run before anything is measured or drawn for a glyph, since the renderer still holds the
// previous glyph's settings.
int GlyphEffectTextDrawer::Configure(ILGlyphEffectText& glyph) {
    const LTextProperty& style = glyph.GetTextProperty();
    const auto twice = [this](unsigned value) { return static_cast<int>(kSupersampling * ScaleMeasure(value)); };
    SetText(glyph);
    // The width is scaled by the ratio of the heights too, the same ratio as the font size.
    // GetTextPicture replaces this border before it draws.
    m_renderer.SetBorder(0, 0, kSupersampling * ScaleSigned(glyph.GetWidth()),
                         kSupersampling * ScaleSigned(glyph.GetHeight()), 0);
    m_renderer.SetFontFace(0, style.GetSingleByteFontFace().GetString());
    m_renderer.SetFontFace(1, style.GetMultiByteFontFace().GetString());
    uint32_t colour = WithAlpha(style.GetFontColor(), style.GetFontColorAlpha());
    // A font alpha of 0 is raised to 1, so the renderer never gets a fully transparent font
    // colour.
    if ((colour & 0xFF000000u) == 0) {
        colour |= 0x01000000u;
    }
    m_renderer.SetFontColor(colour);
    m_renderer.SetFontSize(twice(style.GetFontSize()));
    m_renderer.SetStyle(style.IsBold(), style.IsItalic());
    const int vertical = VerticalAlignFlag(style.GetVerticalAlignment());
    m_renderer.SetAlign(HorizontalAlignFlag(style.GetHorizontalAlignment()) | vertical);
    m_renderer.SetShadow(style.IsShade(), twice(style.GetShadeXOffset()), twice(style.GetShadeYOffset()),
                         WithAlpha(style.GetShadeColor(), style.GetShadeAlpha()));
    m_renderer.SetShadowBlur(twice(style.GetShadeBlur()));
    const auto device = static_cast<unsigned>(m_canvas.GetDeviceHeight());
    // The doubling happens before the division here, so odd widths survive. With heights 240 and
    // 480, an edge of 3 gives (1440 + 120) / 480 = 3, where `twice` would give 2.
    const unsigned edge = (kSupersampling * style.GetEdgeWidth() * device + device / 2) /
                          static_cast<unsigned>(m_canvas.GetLogicalHeight());
    m_renderer.SetEdge1(static_cast<int>(edge), WithAlpha(style.GetEdgeColor(), style.GetEdgeColorAlpha()));
    const int gradation = style.GetGradationType();
    // Types 0 and 4 leave the renderer's gradation untouched.
    if (gradation != 0 && gradation != 4) {
        m_renderer.SetGradation(GradationCode(gradation),
                                WithAlpha(style.GetGradationInitialColor(), style.GetGradationInitialColorAlpha()),
                                WithAlpha(style.GetGradationFinalColor(), style.GetGradationFinalColorAlpha()));
    }
    // Comes last so that it works on the complete set-up.
    if (style.IsAutoFontSize()) {
        m_renderer.AutoSize();
    }
    // Handed back so that the caller can change the horizontal flag without losing the vertical
    // one.
    return vertical;
}

// The time plays no part: a glyph has one picture for all frames. Failures are not cached, so the
// next call tries again.
TImage* GlyphEffectTextDrawer::GetTextPicture(ILGlyphEffectText& glyph, const LVideoTime&) {
    if (!HasText(glyph)) {
        return nullptr;
    }
    // Looked up by the glyph's address alone. Changes to text, style, size or canvas scale do not
    // reach a picture already kept; they need a new drawer.
    auto cached = m_cache.find(&glyph);
    if (cached != m_cache.end()) {
        return cached->second.get();
    }
    const int vertical = Configure(glyph);
    int width = m_canvas.ToDeviceX(glyph.GetWidth());
    const int height = m_canvas.ToDeviceY(glyph.GetHeight());
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const LTextProperty& style = glyph.GetTextProperty();
    // Without automatic sizing the text's measured width replaces the box width, which is how a
    // picture can become wider than its box and be cut or scrolled by PlaceText. The height stays
    // that of the box.
    if (!style.IsAutoFontSize()) {
        int x = 0;
        int y = 0;
        int measuredWidth = 0;
        int measuredHeight = 0;
        m_renderer.CalcBorder(&x, &y, &measuredWidth, &measuredHeight);
        // The measure is in doubled pixels. An odd one loses a column: 101 gives a width of 50 and
        // a drawing 100 columns wide, for which the horizontal flag is then set to 2.
        width = measuredWidth / 2;
        if (measuredWidth % 2 != 0) {
            m_renderer.SetAlign(2 | vertical);
        }
    }
    TImage picture;
    if (!picture.Create(kSupersampling * width, kSupersampling * height, 32)) {
        return nullptr;
    }
    // The transparent pixels carry the text's own colour into the halving and the blend.
    if (HDC dc = picture.GetDC()) {
        // An edge lies outermost, so its colour is the one that borders the transparent pixels;
        // without an edge it is the font's. Another fill colour would tint the outlines when
        // halving mixes neighbouring pixels.
        const uint32_t fill = style.GetEdgeWidth() != 0 ? style.GetEdgeColor() : style.GetFontColor();
        SetBkColor(dc, fill & 0x00FFFFFFu);
        const RECT all{0, 0, picture.GetWidth(), picture.GetHeight()};
        // With a count of 0 no character is drawn; ETO_OPAQUE fills the rectangle with the
        // background colour.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, u"", 0, nullptr);
    }
    m_renderer.SetBorder(width, height, kSupersampling * width, kSupersampling * height, 0);
    m_renderer.Draw(&picture);
    TEffectImage::Resize(&picture, width, height);
    auto kept = std::make_unique<TImage>(picture);
    kept->SetNoHandleMode(1);
    // Taken before the move, which leaves `kept` empty. The picture itself stays where it is when
    // the map grows, so the pointer holds for the drawer's life.
    TImage* result = kept.get();
    m_cache[&glyph] = std::move(kept);
    return result;
}

// The fainter copies go first so that the strong one in place lies on top of them. Together they
// touch one line above and one line below the box.
void BlendTextRows(TImage& canvas, const TImage& text, int x, int top, int width, int sourceX, int height) {
    const int outer = GlyphEffectTextDrawer::kOuterBlendAlpha;
    TAlphaBlend::BltAlpha(&canvas, x, top - 1, width, height, &text, sourceX, 0, outer);
    TAlphaBlend::BltAlpha(&canvas, x, top + 1, width, height, &text, sourceX, 0, outer);
    TAlphaBlend::BltAlpha(&canvas, x, top, width, height, &text, sourceX, 0, GlyphEffectTextDrawer::kInnerBlendAlpha);
}

void GlyphEffectTextDrawer::Draw(ILGlyphEffectText& glyph, const LVideoTime& time) {
    TImage* canvas = m_canvas.GetPicture();
    RECT pending{};
    // Only whether a rectangle is pending matters here; the drawing is not limited to it.
    if (canvas == nullptr || !canvas->IsValid() || !m_canvas.GetInvalidRect(pending)) {
        return;
    }
    const int x = m_canvas.ToDeviceX(glyph.GetCenterPositionX());
    const int y = m_canvas.ToDeviceY(glyph.GetCenterPositionY());
    const int width = m_canvas.ToDeviceX(glyph.GetWidth());
    const int height = m_canvas.ToDeviceY(glyph.GetHeight());
    if (width < 1 || height < 1) {
        return;
    }
    // The same arithmetic as GlyphDeviceRect, so the text box agrees with the hit rectangle and
    // the focus frame.
    const int left = x - width / 2;
    const int top = y - height / 2;
    TImage* text = GetTextPicture(glyph, time);
    if (text == nullptr) {
        return;
    }
    const LTextProperty& style = glyph.GetTextProperty();
    // Zero or negative up to the delay mark, where PlaceText keeps showing the start. If the mark
    // falls on frame 90, frame 100 gives 10.
    const auto framesScrolled =
        static_cast<int32_t>(time.GetFrameIndex() - LVideoTime(kScrollDelayMs).GetFrameIndex());
    for (const TextSpan& span : PlaceText(width, text->GetWidth(), style.GetHorizontalAlignment(),
                                          style.IsScrollingText(), framesScrolled)) {
        BlendTextRows(*canvas, *text, left + span.offset, top, span.width, span.sourceX, height);
    }
}

// Only a text wider than its box can scroll, and scrolling ignores the alignment. The box width
// must not be negative, which keeps the divisor of the modulo above 0.
std::vector<TextSpan> PlaceText(int boxWidth, int textWidth, int alignment, bool scrolling, int32_t framesScrolled) {
    const int gap = GlyphEffectTextDrawer::kScrollGap;
    if (boxWidth >= textWidth) {
        int offset = 0;
        // A text of 60 in a box of 100 starts at 20 when centred and at 40 when aligned right.
        if (alignment == LTextProperty::HA_CENTER) {
            offset = (boxWidth - textWidth) / 2;
        } else if (alignment == LTextProperty::HA_RIGHT) {
            offset = boxWidth - textWidth;
        }
        return {{offset, textWidth, 0}};
    }
    if (!scrolling) {
        int sourceX = 0;
        // A text of 160 in a box of 100 is shown from column 30 when centred and from column 60
        // when aligned right.
        if (alignment == LTextProperty::HA_CENTER) {
            sourceX = (textWidth - boxWidth) / 2;
        } else if (alignment == LTextProperty::HA_RIGHT) {
            sourceX = textWidth - boxWidth;
        }
        return {{0, boxWidth, sourceX}};
    }
    if (framesScrolled <= 0) {
        return {{0, boxWidth, 0}};
    }
    std::vector<TextSpan> spans;
    // With text 160, box 100 and gap 10 the cycle is 170 frames. Frame 100 gives {0, 100, 100} and
    // {70, 30, 0}; frame 165 lies in the gap and gives only {5, 95, 0}; frame 170 looks like the
    // start again.
    const int k = framesScrolled % (textWidth + gap);
    if (k < textWidth) {
        spans.push_back({0, boxWidth, k});
    }
    // The start comes again after the gap behind the end.
    const int restart = textWidth + gap - k;
    if (restart < boxWidth) {
        spans.push_back({restart, boxWidth - restart, 0});
    }
    // Can be empty: in a box no wider than the gap there are frames that show nothing but gap.
    return spans;
}

} // namespace Velmora
