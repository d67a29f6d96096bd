// GlyphEffectTextDrawer: paints styled texts of a menu onto the canvas picture.
#pragma once

#include "TBaseU/TFontMulti.h"

#include <map>
#include <memory>
#include <vector>

class TImage;

namespace Velmora {

class Canvas;
class ILGlyphEffectText;
class LTextProperty;
class LVideoTime;

// A text is rendered once per drawer at twice its device size and halved; the finished picture is kept
// under its glyph for the drawer's life. Drawn with a soft vertical blend (one line above and below at
// alpha 76, in place at 229) for interlaced pictures; a text wider than its box shows a window of it, or
// scrolls one pixel a frame from the 3000 ms mark with a 10-pixel gap before its start comes again.
class GlyphEffectTextDrawer {
public:
    static constexpr int kSupersampling = 2;
    static constexpr long long kScrollDelayMs = 3000;
    static constexpr int kScrollGap = 10;
    static constexpr int kOuterBlendAlpha = 76;
    static constexpr int kInnerBlendAlpha = 229;

    explicit GlyphEffectTextDrawer(Canvas& canvas);
    GlyphEffectTextDrawer(const GlyphEffectTextDrawer&) = delete;
    GlyphEffectTextDrawer& operator=(const GlyphEffectTextDrawer&) = delete;
    virtual ~GlyphEffectTextDrawer();

    // The glyph's text to the renderer.
    virtual void SetText(ILGlyphEffectText& glyph);
    // Paints the glyph at time zero.
    virtual void Draw(ILGlyphEffectText& glyph);
    virtual bool HasText(ILGlyphEffectText& glyph);

    // Paints the glyph at `time` while a rectangle is pending on the canvas.
    void Draw(ILGlyphEffectText& glyph, const LVideoTime& time);
    // The finished text picture (owned by the drawer), or null for an empty text or a box below one
    // pixel.
    TImage* GetTextPicture(ILGlyphEffectText& glyph, const LVideoTime& time);

    // What the renderer was last given (for inspection).
    const TFontPath& GetRenderer() const { return m_renderer; }

    // A measure of the text style in device pixels: (v x device height + device height / 2) / logical
    // height.
    unsigned ScaleMeasure(unsigned value) const;

private:
    // The renderer's set-up for `glyph`; the vertical alignment flag it used.
    int Configure(ILGlyphEffectText& glyph);
    int ScaleSigned(int value) const;

    Canvas& m_canvas;
    std::map<ILGlyphEffectText*, std::unique_ptr<TImage>> m_cache;
    TFontPath m_renderer;
};

// One blend of a text picture into its box: at `offset` from the box's left, `width` columns from
// column `sourceX` of the picture.
struct TextSpan {
    int offset;
    int width;
    int sourceX;
    bool operator==(const TextSpan&) const = default;
};

// Where a text picture `textWidth` wide goes in a box `boxWidth` wide: a narrower text by its
// alignment; a wider one as a window by its alignment or, scrolling, from its start until
// `framesScrolled` (frames past the scrolling delay) is above 0, then from column k = framesScrolled
// mod (textWidth + gap), with its start again behind the gap.
std::vector<TextSpan> PlaceText(int boxWidth, int textWidth, int alignment, bool scrolling, int32_t framesScrolled);

// Blends `width` x `height` of `text` from column `sourceX` onto `canvas` at (x, top - 1) and
// (x, top + 1) with alpha 76, then at (x, top) with alpha 229.
void BlendTextRows(TImage& canvas, const TImage& text, int x, int top, int width, int sourceX, int height);

// The renderer's alignment codes of a text style's alignments (0 for values outside them).
int HorizontalAlignFlag(int alignment);
int VerticalAlignFlag(int alignment);
// The renderer's gradation type of a style's (1 -> 2, 2 -> 1, 3 -> 3, others 0).
int GradationCode(int type);
// A COLORREF with `alpha` in the top byte.
uint32_t WithAlpha(uint32_t colour, unsigned alpha);

} // namespace Velmora
