// The item picture's fills, copies and mixes, the scoped font and coloured text inside its rectangle.
#include "RSketch/RSketch.h"

#include "UiDriver/TestDriver.h"

#include <gtest/gtest.h>

using namespace Velmora;

namespace {

// Checks the picture class by reading back single pixels, and the font and text helpers by drawing
// on a picture's device context and scanning the result. The first test works on CRDib alone; the
// second starts a UiTestSession before it touches a font. SketchFont supplies the same bold font
// for drawing and for measuring, so the two results can be compared.
LOGFONTW SketchFont(int height) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_BOLD;
    const char16_t face[] = u"DejaVu Sans";
    std::copy(std::begin(face), std::end(face), font.lfFaceName);
    return font;
}

TEST(RSketchTest, APictureFillsCopiesAndMixesWithinItsBounds) {
    CRDib dib;
    EXPECT_FALSE(dib.Create(0, 10));
    EXPECT_FALSE(dib.IsValid());
    ASSERT_TRUE(dib.Create(20, 10));
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(0, 0, 0));
    dib.FillRect(RECT{-5, -5, 10, 5}, RGB(200, 100, 0)); // clipped to the picture
    EXPECT_EQ(dib.GetPixel(0, 0), RGB(200, 100, 0));
    EXPECT_EQ(dib.GetPixel(9, 4), RGB(200, 100, 0));
    EXPECT_EQ(dib.GetPixel(10, 4), RGB(0, 0, 0));
    EXPECT_EQ(dib.GetPixel(20, 0), 0xFFFFFFFFu); // outside

    // Holds the first picture, since dib is painted over next and the mixes need both.
    CRDib under;
    dib.CopyTo(RECT{0, 0, 20, 10}, under);
    ASSERT_EQ(under.GetWidth(), 20);
    dib.FillRect(RECT{0, 0, 20, 10}, RGB(0, 100, 200));
    const struct {
        int depth;
        // Depth runs from 0, all of under, to 128, all of the copy. At 64 each channel is the
        // halfway value: (0 + 200) / 2, (100 + 100) / 2 and (200 + 0) / 2 all give 100.
        COLORREF pixel;
    } cases[] = {{128, RGB(0, 100, 200)}, {64, RGB(100, 100, 100)}, {0, RGB(200, 100, 0)}};
    for (const auto& c : cases) {
        // MixWith changes the picture it is called on, so each depth starts from a fresh copy.
        CRDib copy;
        dib.CopyTo(RECT{0, 0, 20, 10}, copy);
        copy.MixWith(RECT{0, 0, 20, 10}, under, c.depth);
        EXPECT_EQ(copy.GetPixel(3, 3), c.pixel) << c.depth;
    }
}

TEST(RSketchTest, TextIsDrawnInItsColourInsideItsRectangleAndTheFontIsPutBack) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    CRDib dib;
    ASSERT_TRUE(dib.Create(120, 40));
    dib.FillRect(RECT{0, 0, 120, 40}, RGB(255, 255, 255));
    const HGDIOBJ before = GetCurrentObject(dib.GetDC(), OBJ_FONT);
    {
        // The inner block ends this object's life before the check that the earlier font is
        // selected again.
        CFontSelectObject font(dib.GetDC(), SketchFont(-16));
        ASSERT_NE(font.GetFont(), HFONT());
        EXPECT_EQ(GetCurrentObject(dib.GetDC(), OBJ_FONT).Value(), font.GetFont().Value());
        RECT rect{10, 10, 60, 30};
        EXPECT_GT(CRSketchTools::DrawTextW(dib.GetDC(), u"WWWWWWWW", -1, &rect, DT_SINGLELINE | DT_VCENTER,
                                           RGB(255, 0, 0)),
                  0);
    }
    EXPECT_EQ(GetCurrentObject(dib.GetDC(), OBJ_FONT).Value(), before.Value());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const COLORREF pixel = dib.GetPixel(x, y);
            if (pixel == RGB(255, 255, 255)) {
                continue;
            }
            const bool within = x >= 10 && x < 60 && y >= 10 && y < 30;
            (within ? inside : outside) += 1;
            // Smoothed edges blend red with white, which lowers green but not red, so the test
            // compares channels instead of expecting pure red.
            EXPECT_GT(GetRValue(pixel), GetGValue(pixel)) << x << "," << y; // red ink on white
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0); // the long text is clipped to its rectangle
    const SIZE size = CRSketchTools::GetTextSize(dib.GetDC(), SketchFont(-16), u"WWWWWWWW");
    // Wider than the 50 pixels of the rectangle above, so the drawn text really had something to
    // clip.
    EXPECT_GT(size.cx, 50);
    EXPECT_GT(size.cy, 10);
}

} // namespace
