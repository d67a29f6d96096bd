// The kids theme's balls: a title letter drawn on a coloured ball from its glyph outline, and a movie
// frame wrapped around a lit, tinted sphere through a table made once per frame size.
#pragma once

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Kids {

// A g x g 32-bit picture (g = the larger side of the glyph's black box + 8): the ball in `ballColour`
// (COLORREF, red in the low byte) with a smooth edge, and, when `letterColour` (0x00RRGGBB, blue in the
// low byte) differs from `ballColour` as a number, the glyph of the first unit of `letter` centred on
// it. `faceSpec` is a face name with the words "bold" and "italic" after ':'; a face that is not
// installed draws Tahoma. The font height is size x 11/15. No picture for a blank, a character
// without a glyph or a glyph of at most 1 pixel across.
// The font height of a letter of nominal size `size`: size x 11/15, truncated (35 for 48, 43 for 59).
int LetterFontHeight(int size);

std::unique_ptr<TImage> MakeLetterBall(const char16_t* letter, const char16_t* faceSpec, int size,
                                       uint32_t ballColour, uint32_t letterColour);

// Wraps a frame of one size around a ball of radius r (a 2r x 2r picture): lit from the upper left,
// with a white highlight, the frame seen as an unfolded cube (its middle half the front face, its outer
// quarters the four sides) and tinted 48/256 toward the ball's colour.
class BallMask {
public:
    // One entry a ball pixel: the source pixel, the shade and the highlight (1/256 units); -1 in all
    // four outside the ball.
    struct Entry {
        int32_t x;
        int32_t y;
        int32_t shade;
        int32_t highlight;
    };

    // Builds the table for radius `radius` and frames of `width` x `height` (any old table is freed).
    void Build(int radius, int width, int height);
    static std::vector<Entry> MakeTable(int radius, int width, int height);
    void Free();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetRadius() const { return m_radius; }
    size_t GetTableBytes() const { return m_table.size() * sizeof(Entry); }
    const Entry& At(int x, int y) const { return m_table[static_cast<size_t>(y * 2 * m_radius + x)]; }

    // The ball of a 24- or 32-bit `frame` of the table's size in `colour` (COLORREF); null for
    // another size or format.
    std::unique_ptr<TImage> Apply(const TImage& frame, uint32_t colour) const;
    // The frame with every pixel's colour moved 48/256 of the way toward `colour` (alpha kept); null
    // for another format than 24 or 32 bits.
    static std::unique_ptr<TImage> Tint(const TImage& frame, uint32_t colour);

private:
    int m_width = 0;
    int m_height = 0;
    int m_radius = 0;
    std::vector<Entry> m_table;
};

} // namespace Velmora::Kids
