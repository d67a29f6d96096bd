// TFontMulti and TFontPath: styled text with two faces, shadow, edges and gradation, drawn into pictures.
#pragma once

#include "TBaseU/TBaseUExport.h"

#include <cstdint>
#include <string>

class TImage;

// Colours are red in bits 0-7, green 8-15, blue 16-23 and alpha in 24-31 (alpha 0: not drawn).
//
// The text (any number of lines) is laid out with Pango: face 0 for every character when the ANSI code
// page is not 932; under code page 932 face 0 for characters below U+0100 and face 1 for the others.
// Its glyph outlines are drawn with Cairo, bottom to top: the shadow (the text with its edges, in the
// shadow colour, moved by the offset and blurred by a box of 2 x blur + 1 pixels), edge 2 (a stroke
// edge 1 + edge 2 pixels wide on each side of the outline), edge 1 (edge 1 pixels wide), then the
// text filled with its colour or its gradation; strokes have round joins. The decorated text is a
// block of CalcBorder's size that the alignment places in the border box. Rasterising uses the fixed
// settings of TFont.
class TBASEU_API TFontMulti {
public:
    TFontMulti() = default;
    virtual ~TFontMulti();

    void SetString(const char16_t* text);
    void SetStyle(bool bold, bool italic);
    // Face 0 or 1 by family name; an empty name is the default sans-serif face (face 1: face 0's).
    void SetFontFace(int index, const char16_t* face);
    // The character (em) height in pixels.
    void SetFontSize(int pixels);
    int GetFontSize() const { return m_size; }
    void SetFontColor(uint32_t colour);
    void SetShadow(bool on, int offsetX, int offsetY, uint32_t colour);
    void SetShadowBlur(int pixels);
    void SetEdge1(int width, uint32_t colour);
    void SetEdge2(int width, uint32_t colour);
    // Types: 1 the first colour at the top of the text to the last at its bottom, 2 the reverse, 3 the
    // first colour at top and bottom and the last in the middle; 0 (or another) the plain colour.
    void SetGradation(int type, uint32_t first, uint32_t last);
    // Horizontal: 2 left, 4 right, else centred (1); vertical: 0x10 top, 0x40 bottom, else middle (0x20).
    // Lines are aligned to each other the same way.
    void SetAlign(int code);
    // The box the text is placed in: width x height centred at (centreX, centreY). `flags` is 0.
    void SetBorder(int centreX, int centreY, int width, int height, int flags);

    // The decorated text's block: (x, y) is the position of the text's layout origin in it, width x
    // height the size of picture it needs (both edges on every side, the shadow's offset and blur).
    // False (all 0) without text.
    bool CalcBorder(int* x, int* y, int* width, int* height) const;
    // Sets the largest font size at which the block fits the border box (at least 1).
    void AutoSize();
    // Draws into a 32-bit picture: the block's pixels are laid "over" the picture's in straight alpha
    // (pixels the text does not touch keep every byte). False for another picture; true without text.
    bool Draw(TImage* picture) const;

private:
    struct Block;
    bool Measure(Block& block) const;

    std::u16string m_text;
    std::u16string m_face[2];
    bool m_bold = false;
    bool m_italic = false;
    int m_size = 16;
    uint32_t m_colour = 0xFF000000u;
    bool m_shadowOn = false;
    int m_shadowX = 0;
    int m_shadowY = 0;
    uint32_t m_shadowColour = 0xFF000000u;
    int m_shadowBlur = 0;
    int m_edgeWidth[2] = {0, 0};
    uint32_t m_edgeColour[2] = {0xFF000000u, 0xFF000000u};
    int m_gradation = 0;
    uint32_t m_gradationFirst = 0xFFFFFFFFu;
    uint32_t m_gradationLast = 0xFFFFFFFFu;
    int m_align = 0x21;
    int m_borderX = 0;
    int m_borderY = 0;
    int m_borderWidth = 0;
    int m_borderHeight = 0;
};

// The outline renderer the casts and drawers use: a TFontMulti.
class TBASEU_API TFontPath : public TFontMulti {
public:
    TFontPath() = default;
    ~TFontPath() override;
};
