// Tests of the text renderers with the pinned fonts: measures, the border, alignment, faces by code page,
// edges, shadow, gradation, and straight alpha on the pictures.
#include "TBaseU/TFont.h"
#include "TBaseU/TFontMulti.h"
#include "TBaseU/TImage.h"

#include "TextFaces.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Before any font is looked up: the pinned fonts and the program's alias file.
[[maybe_unused]] const bool g_pinned = [] {
    // fontconfig reads this variable when it loads its configuration. A namespace-scope
    // initialiser runs before the tests do, and the last argument 1 replaces a value already set
    // in the environment.
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    return true;
}();

// A half-open box: right and bottom lie one past the last inked pixel, so right - left is the
// width. The start values are inverted so that the first pixel found sets all four sides, and
// right stays at -1 when there is none.
struct Ink {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < 0; }
};

// The box of pixels whose alpha is above 0.
Ink InkOf(const TImage& picture) {
    Ink ink;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* p = picture.GetLine(y);
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // Pixels are stored as blue, green, red, alpha, so byte 3 is the alpha.
            if (p[4 * x + 3] != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }
    return ink;
}

// InkOf counts any alpha above 0 as ink, so the tests rely on Create handing out a picture whose
// alpha is 0 throughout.
TImage Clear(int width, int height) {
    TImage picture;
    picture.Create(width, height, TPixelFormatARGB32);
    return picture;
}

TFontProperty Property(const char16_t* face, int height) {
    TFontProperty property;
    std::u16string name(face);
    std::copy(name.begin(), name.end(), property.faceName);
    // The sign matters: a negative height gives the em size, a positive one the height of the
    // whole line. The measuring test shows both, with -20 giving a line of 22 to 25 pixels and 30
    // a line of about 30.
    property.height = height;
    return property;
}

TEST(TFont, MeasuresLinesAndCharacterExtra) {
    TFont font;
    // Measuring before a font has been created fails, and does so with both outputs null.
    EXPECT_FALSE(font.GetTextSize(u"ab", -1, nullptr, nullptr));
    const TFontProperty property = Property(u"DejaVu Sans", -20);
    ASSERT_TRUE(font.CreateIndirect(&property));
    // DejaVu Sans: ascent plus descent are about 1.16 em.
    EXPECT_GE(font.GetHeight(), 22);
    // An em of 20 times 1.16 is about 23.2; the bounds leave room for rounding ascent and descent
    // to whole pixels.
    EXPECT_LE(font.GetHeight(), 25);
    EXPECT_GT(font.GetBaseLineHeight(), 15);
    EXPECT_LT(font.GetBaseLineHeight(), font.GetHeight());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(font.GetTextSize(u"abcd", -1, &width, &height));
    EXPECT_EQ(height, font.GetHeight());
    int two = 0;
    // A count of 2 measures just the first two characters, while -1 above takes the text up to its
    // terminator. An output that isn't wanted may be null.
    ASSERT_TRUE(font.GetTextSize(u"abcd", 2, &two, nullptr));
    EXPECT_LT(two, width);
    font.SetTextCharacterExtra(5);
    int spaced = 0;
    ASSERT_TRUE(font.GetTextSize(u"abcd", -1, &spaced, nullptr));
    // The extra is added after every character, the last one included: 4 times 5 is 20. Counting
    // only the gaps between characters would give 15, outside the tolerance.
    EXPECT_NEAR(spaced - width, 4 * 5, 1);
    // Twice as wide a stretch: twice the advances.
    TFontProperty wide = property;
    wide.stretch = 2.0f;
    TFont stretched;
    ASSERT_TRUE(stretched.CreateIndirect(&wide));
    int doubled = 0;
    ASSERT_TRUE(stretched.GetTextSize(u"abcd", -1, &doubled, nullptr));
    // The single width is already rounded to a whole pixel, so doubling it can miss the stretched
    // width by one.
    EXPECT_NEAR(doubled, 2 * width, 1);
    // A positive height is the line's.
    TFont cell;
    const TFontProperty byCell = Property(u"DejaVu Sans", 30);
    ASSERT_TRUE(cell.CreateIndirect(&byCell));
    EXPECT_NEAR(cell.GetHeight(), 30, 1);
    TFontProperty broken = property;
    broken.height = 0;
    EXPECT_FALSE(cell.CreateIndirect(&broken));
    // The cell font was valid until the refused call, so a failed creation also drops the font
    // held before.
    EXPECT_FALSE(cell.IsValid());
}

TEST(TFont, CreateAbsoluteTakesOnlyAnInstalledFace) {
    // The installed face by name in any case, with the arguments the font list's previews give.
    TFont font;
    // The stretch argument of 0 has to give the same widths as the property record, whose stretch
    // is left at its default.
    ASSERT_TRUE(font.CreateAbsolute(u"dejavu sans", -20, 0, 0, 0, 1, 0));
    TFont same;
    const TFontProperty property = Property(u"DejaVu Sans", -20);
    ASSERT_TRUE(same.CreateIndirect(&property));
    int width = 0;
    int height = 0;
    int expectedWidth = 0;
    int expectedHeight = 0;
    ASSERT_TRUE(font.GetTextSize(u"Summer", -1, &width, &height));
    ASSERT_TRUE(same.GetTextSize(u"Summer", -1, &expectedWidth, &expectedHeight));
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(height, expectedHeight);
    // Stretch in percent and the character extra.
    TFont wide;
    ASSERT_TRUE(wide.CreateAbsolute(u"DejaVu Sans", -20, 200, 0, 0, 1, 3));
    int wideWidth = 0;
    ASSERT_TRUE(wide.GetTextSize(u"Summer", -1, &wideWidth, nullptr));
    // "Summer" has six characters, so the extra of 3 adds 18 to the doubled width. The tolerance
    // is 2 because the rounding error of the single width is doubled as well.
    EXPECT_NEAR(wideWidth, 2 * width + 6 * 3, 2);
    // No stand-in for a face the machine lacks; bad arguments as the record's.
    for (const char16_t* face : {u"No Such Face", u"", static_cast<const char16_t*>(nullptr)}) {
        // On the first pass the font is still the valid one from above, so the check that follows
        // also shows that a failure clears it.
        EXPECT_FALSE(font.CreateAbsolute(face, -20, 0, 0, 0, 1, 0));
        EXPECT_FALSE(font.IsValid());
    }
    EXPECT_FALSE(font.CreateAbsolute(u"DejaVu Sans", 0, 0, 0, 0, 1, 0));
    // A negative stretch is refused, although 0 was accepted above.
    EXPECT_FALSE(font.CreateAbsolute(u"DejaVu Sans", -20, -5, 0, 0, 1, 0));
}

TEST(TFont, DrawsInStraightAlphaOnTheBaseLine) {
    TFont font;
    const TFontProperty property = Property(u"DejaVu Sans", -24);
    ASSERT_TRUE(font.CreateIndirect(&property));
    // Half-transparent colour (red 255, green 0, blue 128): covered pixels keep the colour itself.
    TImage picture = Clear(60, 40);
    // Colours are packed as alpha, blue, green, red from the top byte down: 0x80800000 gives alpha
    // 128 and blue 128, and 0xFF is the red.
    ASSERT_TRUE(font.Blt(&picture, 2, 2, u"I", -1, 0x80800000u | 0xFFu));
    const Ink ink = InkOf(picture);
    ASSERT_FALSE(ink.Empty());
    int full = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const uint8_t* p = picture.GetLine(y) + 4 * x;
            // Coverage scales the alpha, so no pixel may exceed the colour's own 128.
            EXPECT_LE(p[3], 128);
            // Alpha 128 means the glyph covers the pixel fully. Straight alpha keeps red at 255
            // there; premultiplied storage would hold 128.
            if (p[3] == 128) {
                ++full;
                EXPECT_EQ(p[2], 255);
                EXPECT_EQ(p[1], 0);
                EXPECT_EQ(p[0], 128);
            }
        }
    }
    // Without this the colour checks above could pass by never having run.
    EXPECT_GT(full, 10);
    // Off the picture's top left, the rest is drawn as it was, moved.
    TImage cut = Clear(60, 40);
    // Shifts the drawing so that one column and two rows of the ink fall outside. With ink.left at
    // 4 the text is drawn at x = -3 instead of 2, five to the left, so source column 5 lands in
    // column 0.
    ASSERT_TRUE(font.Blt(&cut, 2 - ink.left - 1, 2 - ink.top - 2, u"I", -1, 0x80800000u | 0xFFu));
    // The loop limits keep the shifted source position inside the 60 x 40 picture.
    for (int y = 0; y + ink.top + 2 < 40; ++y) {
        for (int x = 0; x + ink.left + 1 < 60; ++x) {
            ASSERT_EQ(std::memcmp(cut.GetLine(y) + 4 * x,
                                  picture.GetLine(y + ink.top + 2) + 4 * (x + ink.left + 1), 4),
                      0)
                << x << "," << y;
        }
    }
    // The base line moved down by 5 moves the ink by 5 rows.
    TImage lower = Clear(60, 40);
    // The changed base line stays with the font for the rest of the test; the draws that follow
    // don't depend on the exact row.
    font.SetBaseLineHeight(font.GetBaseLineHeight() + 5);
    ASSERT_TRUE(font.Blt(&lower, 2, 2, u"I", -1, 0xFF000000u));
    const Ink moved = InkOf(lower);
    EXPECT_EQ(moved.top, ink.top + 5);
    EXPECT_EQ(moved.left, ink.left);
    // A 24-bit picture is blended.
    TImage opaque;
    ASSERT_TRUE(opaque.Create(60, 40, TPixelFormatRGB24));
    // White paper with black text: any byte at 0 afterwards was put there by the drawing.
    std::memset(opaque.GetBits(), 255, opaque.GetSize());
    ASSERT_TRUE(font.Blt(&opaque, 2, 2, u"I", -1, 0xFF000000u));
    int black = 0;
    for (size_t i = 0; i < opaque.GetSize(); ++i) {
        // This counts bytes, three to a fully black pixel, so the bound of 30 stands for more than
        // 10 pixels. Rows of 60 pixels take 180 bytes and need no padding.
        black += opaque.GetBits()[i] == 0 ? 1 : 0;
    }
    EXPECT_GT(black, 30);
    TImage grey;
    ASSERT_TRUE(grey.Create(4, 4, TPixelFormatGray8));
    // An 8-bit grey picture is refused; of the formats tried here, the 32-bit and 24-bit ones are
    // drawn on.
    EXPECT_FALSE(font.Blt(&grey, 0, 0, u"I", -1, 0xFF000000u));
}

// The test framework builds a new fixture for each test, so a setting made on text_ in one test
// never reaches another. SetUp gives the common start: two faces, size 30, opaque red.
class TFontMultiTest : public ::testing::Test {
protected:
    void SetUp() override {
        text_.SetString(u"Hg");
        text_.SetFontFace(0, u"DejaVu Sans");
        text_.SetFontFace(1, u"VL Gothic");
        text_.SetFontSize(30);
        text_.SetFontColor(0xFF0000FFu); // opaque red
    }
    TFontPath text_;
};

TEST_F(TFontMultiTest, CalcBorderGrowsByEdgesAndShadow) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(text_.CalcBorder(&x, &y, &w, &h));
    EXPECT_GT(w, 30);
    EXPECT_GT(h, 30);
    // The measures without edges or shadow are kept as the base; the cases below state only how
    // much is added to them.
    const int plainX = x;
    const int plainW = w;
    const int plainH = h;
    struct Case {
        // The two edges add up and go round all sides, so they grow the box by twice their sum and
        // move its origin by the sum. A shadow grows the side it falls on, and moves the origin
        // only where it reaches past the left or top.
        int edge1, edge2, shadowX, shadowY, blur;
        int growW, growH, moveX;
    };
    // With offset 4 and blur 3 the shadow reaches 4 + 3 = 7 to the right and nothing to the left.
    // With offset 1 and blur 4 it reaches 5 to the right and 4 - 1 = 3 to the left, 8 in all. In
    // the last case the shadow belongs to the edged text: 3 of edge on the left, and 3 + 5 + 2 =
    // 10 on the right, make 13.
    const Case cases[] = {
        {3, 0, 0, 0, 0, 6, 6, 3},
        {3, 2, 0, 0, 0, 10, 10, 5},
        {0, 0, 4, 2, 0, 4, 2, 0},
        {0, 0, -4, 2, 0, 4, 2, 4},
        // The blur reaches beyond the offset only where it is larger than the offset.
        {0, 0, 4, 2, 3, 7, 1 + 5, 0},
        {0, 0, 1, 1, 4, 3 + 5, 3 + 5, 3},
        {2, 1, 5, 5, 2, 6 + 7, 6 + 7, 3},
    };
    // Every pass sets both edges, the shadow and the blur, so nothing is left over from the case
    // before.
    for (const Case& c : cases) {
        text_.SetEdge1(c.edge1, 0xFF000000u);
        text_.SetEdge2(c.edge2, 0xFF000000u);
        text_.SetShadow(c.shadowX != 0 || c.shadowY != 0, c.shadowX, c.shadowY, 0xFF000000u);
        text_.SetShadowBlur(c.blur);
        ASSERT_TRUE(text_.CalcBorder(&x, &y, &w, &h));
        EXPECT_EQ(w, plainW + c.growW) << c.edge1 << c.edge2 << c.shadowX << c.blur;
        EXPECT_EQ(h, plainH + c.growH) << c.edge1 << c.edge2 << c.shadowY << c.blur;
        EXPECT_EQ(x, plainX + c.moveX) << c.edge1 << c.edge2 << c.shadowX << c.blur;
    }
    TFontPath empty;
    // An object without text or faces has nothing to measure. The width still holds the last
    // case's value, so the 0 below shows that a failure resets it.
    EXPECT_FALSE(empty.CalcBorder(&x, &y, &w, &h));
    EXPECT_EQ(w, 0);
}

TEST_F(TFontMultiTest, EachAlignmentFlagMovesTheInkToItsSide) {
    // The first pair is half of the second, here and in the other tests, which puts the border's
    // middle at the middle of the picture and lets it cover the whole.
    text_.SetBorder(100, 60, 200, 120, 0);
    struct Case {
        // Two hexadecimal digits. The high one is vertical: 1 top, 2 middle, 4 bottom. The low one
        // is horizontal: 1 middle, 2 left, 4 right. So 0x14 is top right and 0x42 bottom left.
        int code;
        bool left, right, top, bottom;
    };
    const Case cases[] = {
        {0x12, true, false, true, false},   {0x44, false, true, false, true},
        {0x21, false, false, false, false}, {0x14, false, true, true, false},
        {0x42, true, false, false, true},
    };
    for (const Case& c : cases) {
        text_.SetAlign(c.code);
        TImage picture = Clear(200, 120);
        ASSERT_TRUE(text_.Draw(&picture));
        const Ink ink = InkOf(picture);
        ASSERT_FALSE(ink.Empty());
        // Comparing with the flag tests both directions: the ink must touch the sides named and
        // stay away from the others.
        EXPECT_EQ(ink.left < 8, c.left) << std::hex << c.code;
        EXPECT_EQ(ink.right > 192, c.right) << std::hex << c.code;
        EXPECT_EQ(ink.top < 12, c.top) << std::hex << c.code;
        EXPECT_EQ(ink.bottom > 108, c.bottom) << std::hex << c.code;
        if (c.code == 0x21) {
            EXPECT_NEAR((ink.left + ink.right) / 2, 100, 4);
            // The vertical tolerance is the wider one because it is the line that is centred, and
            // the ink of "Hg" need not fill its line evenly.
            EXPECT_NEAR((ink.top + ink.bottom) / 2, 60, 8);
        }
    }
}

TEST_F(TFontMultiTest, DrawsTheSameBytesTwiceInStraightAlpha) {
    int w = 0;
    int h = 0;
    text_.SetFontColor(0x80800000u | 0xFFu); // red 255, blue 128 at alpha 128
    // The position isn't needed, so null is passed for it; the measured size becomes the size of
    // the picture.
    ASSERT_TRUE(text_.CalcBorder(nullptr, nullptr, &w, &h));
    text_.SetBorder(w / 2, h / 2, w, h, 0);
    // The picture is filled with a colour at alpha 0, as the glyph drawer prepares it.
    TImage first = Clear(w, h);
    for (size_t i = 0; i < first.GetSize(); i += 4) {
        // Byte 0 is blue and byte 2 red, matching the text colour. Green and alpha stay 0, so the
        // pixel is still fully transparent.
        first.GetBits()[i] = 128;
        first.GetBits()[i + 2] = 255;
    }
    // Copied before the first draw, so that both drawings start from the same prepared pixels.
    TImage second = first;
    ASSERT_TRUE(text_.Draw(&first));
    ASSERT_TRUE(text_.Draw(&second));
    ASSERT_EQ(first.GetSize(), second.GetSize());
    // Equal bytes show that drawing leaves nothing behind in the text object that would change the
    // next drawing.
    EXPECT_EQ(std::memcmp(first.GetBits(), second.GetBits(), first.GetSize()), 0);
    int full = 0;
    int untouched = 0;
    for (size_t i = 0; i < first.GetSize(); i += 4) {
        const uint8_t* p = first.GetBits() + i;
        EXPECT_LE(p[3], 128);
        // Alphas from 1 to 99 are checked only against the upper limit. At alpha 10, one step of a
        // premultiplied byte is already 25 in the straight colour, too coarse for a useful
        // comparison.
        if (p[3] == 0) {
            // Untouched: the prepared colour stays.
            EXPECT_EQ(p[0], 128);
            EXPECT_EQ(p[2], 255);
            ++untouched;
        } else if (p[3] >= 100) {
            // Not darkened towards black by premultiplication: the text's own colour (within the
            // precision of 8-bit premultiplied pixels at this alpha).
            const int tolerance = p[3] == 128 ? 1 : 2;
            // At alpha 128 a premultiplied step is worth 255 / 128, about 2, so rounding to the
            // nearest step costs at most 1. At alpha 100 the step is 2.55 and half of it 1.3,
            // hence the tolerance of 2.
            EXPECT_NEAR(p[2], 255, tolerance);
            EXPECT_NEAR(p[0], 128, tolerance);
            EXPECT_EQ(p[1], 0);
        }
        full += p[3] == 128 ? 1 : 0;
    }
    // Both counts guard the loop: without fully covered and untouched pixels its branches would
    // prove nothing.
    EXPECT_GT(full, 20);
    EXPECT_GT(untouched, 20);
    TImage rgb;
    ASSERT_TRUE(rgb.Create(w, h, TPixelFormatRGB24));
    // Unlike TFont::Blt, which blends onto 24-bit pictures, this drawing refuses them.
    EXPECT_FALSE(text_.Draw(&rgb));
}

TEST_F(TFontMultiTest, EdgesAreStrokedOuterFirstAndShadowFollowsTheOffset) {
    text_.SetString(u"I");
    text_.SetFontSize(60);
    text_.SetEdge1(3, 0xFF0000FFu);  // red
    text_.SetEdge2(3, 0xFF00FF00u);  // green
    text_.SetFontColor(0xFFFF0000u); // blue
    text_.SetAlign(0x12);
    text_.SetBorder(60, 60, 120, 120, 0);
    TImage picture = Clear(120, 120);
    ASSERT_TRUE(text_.Draw(&picture));
    const Ink ink = InkOf(picture);
    ASSERT_FALSE(ink.Empty());
    // Along the middle row: green, then red, then blue from the outside in.
    const int row = (ink.top + ink.bottom) / 2;
    const uint8_t* line = picture.GetLine(row);
    int x = ink.left;
    // Skips the partly covered pixels on the outer rim and stops at the first opaque one, whose
    // colour isn't mixed with the empty background.
    while (x < 120 && line[4 * x + 3] < 255) {
        ++x;
    }
    ASSERT_LT(x, 118);
    EXPECT_GT(line[4 * x + 1], 200) << "outermost opaque pixel is edge 2";
    // Each edge is 3 pixels wide, so a step of 4 passes one ring and its blended border: x + 4
    // lies in the red ring, and x + 8 is past both rings, which end after 6, and inside the stem.
    x += 4;
    EXPECT_GT(line[4 * x + 2], 200) << "next is edge 1";
    x += 4;
    EXPECT_GT(line[4 * x + 0], 200) << "inside is the text";

    TImage plain = Clear(120, 120);
    // A width of 0 turns an edge off. This bare drawing is the measure for the shadowed ones
    // below.
    text_.SetEdge1(0, 0);
    text_.SetEdge2(0, 0);
    ASSERT_TRUE(text_.Draw(&plain));
    const Ink bare = InkOf(plain);
    TImage shadowed = Clear(120, 120);
    text_.SetShadow(true, 7, 5, 0xFF00FF00u);
    ASSERT_TRUE(text_.Draw(&shadowed));
    const Ink withShadow = InkOf(shadowed);
    // The shadow is the text's own shape moved by the offset, so the common box grows by exactly 7
    // and 5.
    EXPECT_EQ(withShadow.right - withShadow.left, bare.right - bare.left + 7);
    EXPECT_EQ(withShadow.bottom - withShadow.top, bare.bottom - bare.top + 5);
    // Two pixels in from the lower right corner of the box. The text itself ends 7 columns and 5
    // rows earlier, so what is found here is shadow.
    const uint8_t* corner = shadowed.GetLine(withShadow.bottom - 2) + 4 * (withShadow.right - 2);
    EXPECT_GT(corner[1], 200);
    text_.SetShadowBlur(3);
    TImage blurred = Clear(120, 120);
    ASSERT_TRUE(text_.Draw(&blurred));
    const Ink soft = InkOf(blurred);
    // The blur adds 3 on the right only: on the left the shadow starts 7 further in, and 3 of blur
    // doesn't reach past the text. CalcBorder follows the same rule.
    EXPECT_EQ(soft.right - soft.left, bare.right - bare.left + 7 + 3);
}

TEST_F(TFontMultiTest, GradationRunsFromTopToBottom) {
    text_.SetString(u"I");
    text_.SetFontSize(60);
    text_.SetBorder(40, 40, 80, 80, 0);
    // Type 1 puts the first colour at the top, type 2 puts it at the bottom; the colours
    // themselves are given in the same order.
    for (const int type : {1, 2}) {
        text_.SetGradation(type, 0xFF0000FFu, 0xFFFF0000u); // red to blue
        TImage picture = Clear(80, 80);
        ASSERT_TRUE(text_.Draw(&picture));
        const Ink ink = InkOf(picture);
        // The letter "I" is used because its stem fills the middle column from top to bottom.
        const int column = (ink.left + ink.right) / 2;
        const uint8_t* top = picture.GetLine(ink.top + 2) + 4 * column;
        // ink.bottom is one past the last row, so subtracting 3 lands two rows inside the ink,
        // like the + 2 at the top. That avoids the blended rows at the ends.
        const uint8_t* bottom = picture.GetLine(ink.bottom - 3) + 4 * column;
        if (type == 1) {
            EXPECT_GT(top[2], top[0]);
            EXPECT_GT(bottom[0], bottom[2]);
        } else {
            EXPECT_GT(top[0], top[2]);
            EXPECT_GT(bottom[2], bottom[0]);
        }
    }
}

TEST_F(TFontMultiTest, AutoSizeFitsTheBorder) {
    text_.SetString(u"A longer caption");
    text_.SetEdge1(2, 0xFF000000u);
    text_.SetBorder(150, 20, 300, 40, 0);
    // AutoSize changes the font size so that the text with its edges fits the 300 x 40 border.
    text_.AutoSize();
    int w = 0;
    int h = 0;
    ASSERT_TRUE(text_.CalcBorder(nullptr, nullptr, &w, &h));
    EXPECT_LE(w, 300);
    EXPECT_LE(h, 40);
    const int size = text_.GetFontSize();
    // One size larger must overflow in at least one direction; otherwise AutoSize would have
    // stopped below the largest size that fits.
    text_.SetFontSize(size + 1);
    ASSERT_TRUE(text_.CalcBorder(nullptr, nullptr, &w, &h));
    EXPECT_TRUE(w > 300 || h > 40);
}

TEST(TFontMultiFaces, SecondFaceOnlyForWideCharactersUnderCodePage932) {
    // Greek is in both DejaVu faces, so the face chosen is the one asked for.
    const std::u16string greek = u"ab\u00E9\u03A9\u03A3";
    // Code page 932 holds the Greek letters as double-byte characters but has no e with acute. The
    // first three units therefore stay in the first face, and the second run begins at unit 3.
    const auto japaneseRuns = TBaseUDetail::LaidOutFaces(greek, "DejaVu Sans", "DejaVu Serif", 20, 932);
    ASSERT_EQ(japaneseRuns.size(), 2u);
    EXPECT_EQ(japaneseRuns[0].family, "DejaVu Sans");
    EXPECT_EQ(japaneseRuns[0].firstUnit, 0u);
    EXPECT_EQ(japaneseRuns[1].family, "DejaVu Serif");
    EXPECT_EQ(japaneseRuns[1].firstUnit, 3u);
    // Under 1252 the second face isn't used at all, though that code page has no Greek letters
    // either.
    const auto westernRuns = TBaseUDetail::LaidOutFaces(greek, "DejaVu Sans", "DejaVu Serif", 20, 1252);
    ASSERT_EQ(westernRuns.size(), 1u);
    EXPECT_EQ(westernRuns[0].family, "DejaVu Sans");
    // Japanese text in two faces that both carry it.
    const std::u16string nihon = u"ab\u65E5\u672C";
    // The ideographs are wide under 932 and go to the second face; the same text under 1252 stays
    // in one run.
    const auto under932 = TBaseUDetail::LaidOutFaces(nihon, "VL Gothic", "VL PGothic", 20, 932);
    ASSERT_EQ(under932.size(), 2u);
    EXPECT_EQ(under932[1].family, "VL PGothic");
    const auto under1252 = TBaseUDetail::LaidOutFaces(nihon, "VL Gothic", "VL PGothic", 20, 1252);
    ASSERT_EQ(under1252.size(), 1u);
    EXPECT_EQ(under1252[0].family, "VL Gothic");
}

} // namespace

namespace {

// Create takes a face that is not installed (fontconfig's stand-in draws); GetHFONT gives the same font
// to GDI, where its glyphs come out as coverage bitmaps.
TEST(TFontGdi, CreateAnyFaceAndHandItToGdi) {
    TFont font;
    EXPECT_FALSE(font.GetHFONT()) << "no font yet";
    // The same missing face is refused here and accepted by Create on the next line, which is the
    // difference between the two calls.
    EXPECT_FALSE(font.CreateAbsolute(u"No Such Face 17", 35, 0, 0, 1, 1, 0));
    ASSERT_TRUE(font.Create(u"No Such Face 17", 35, 0, 1, 0, 1, 0));
    const Velmora::HFONT hfont = font.GetHFONT();
    ASSERT_TRUE(hfont);
    EXPECT_EQ(font.GetHFONT(), hfont) << "made once";
    TImage canvas;
    ASSERT_TRUE(canvas.Create(4, 4, TPixelFormatARGB32));
    const Velmora::HDC dc = canvas.GetDC();
    const Velmora::HGDIOBJ old = Velmora::SelectObject(dc, Velmora::HGDIOBJ(hfont));
    // Each MAT2 element is a fixed-point pair of fraction and whole part, so {0, 1} is 1.0 and the
    // matrix leaves the glyph unchanged.
    const Velmora::MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    Velmora::GLYPHMETRICS metrics{};
    // With a size of 0 and no buffer the call reports the number of bytes needed and still fills
    // in the metrics, which are all this test uses.
    EXPECT_NE(Velmora::GetGlyphOutlineW(dc, u'A', Velmora::GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &identity),
              Velmora::GDI_ERROR);
    EXPECT_GT(metrics.gmBlackBoxY, 15u);
    EXPECT_LT(metrics.gmBlackBoxY, 36u) << "within the cell of 35";
    // The former font goes back into the context because GDI objects must not be deleted while
    // they are selected.
    Velmora::SelectObject(dc, old);
}

} // namespace
