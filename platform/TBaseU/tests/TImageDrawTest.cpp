// TImage's device context, Blt and Stretch: exact bytes in the picture and on other contexts.
#include "TBaseU/TImage.h"

#include "UiRuntime/Gdi.h"

#include <gtest/gtest.h>

using namespace Velmora;

namespace {

// Draws through GDI contexts and checks the resulting pixels, down to single bytes where the
// layout matters. The parameterised cases run at 24 and 32 bits: FillRect writes into a picture's
// own context, while Blt and Stretch carry one picture into the context of another. The remaining
// tests follow the life of a context: which pictures refuse one, and how replacing the pixels ends
// a handle taken earlier, so callers must ask GetDC again after Create or an assignment.
class DrawDepthTest : public testing::TestWithParam<int> {};

// Covers GetSize() bytes, row padding included, so a later check also notices a stray write behind
// the last pixel.
void FillWith(TImage& picture, uint8_t byte) {
    std::fill(picture.GetBits(), picture.GetBits() + picture.GetSize(), byte);
}

} // namespace

TEST_P(DrawDepthTest, FillRectThroughGetDCWritesInsideOnly) {
    TImage picture;
    ASSERT_TRUE(picture.Create(9, 4, GetParam()));
    FillWith(picture, 0x55);
    HDC dc = picture.GetDC();
    ASSERT_TRUE(dc);
    EXPECT_EQ(picture.GetDC(), dc); // the picture keeps one context
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    // GDI leaves out the right and bottom edges: this covers x 1 to 3 and y 1 to 2, hence the
    // strict upper bounds in the check below.
    RECT rect{1, 1, 4, 3};
    ASSERT_NE(FillRect(dc, &rect, brush), 0);
    DeleteObject(HGDIOBJ(brush));
    int bytes = GetParam() / 8;
    for (int y = 0; y < 4; ++y) {
        const uint8_t* row = picture.GetLine(y);
        // Walks the whole stride. At 24 bits, 9 pixels take 27 bytes and the row has 28, so byte
        // 27 is padding and must still be 0x55.
        for (int i = 0; i < picture.GetWidthBytes(); ++i) {
            int x = i / bytes;
            bool inside = i < 9 * bytes && x >= 1 && x < 4 && y >= 1 && y < 3;
            uint8_t expected = 0x55;
            if (inside) {
                // At 32 bits the fill also overwrites the fourth byte, so 0x00 is expected there
                // and not the earlier 0x55.
                const uint8_t colour[4] = {0x33, 0x22, 0x11, 0x00}; // blue, green, red, alpha
                expected = colour[i % bytes];
            }
            ASSERT_EQ(row[i], expected) << x << "," << y << " byte " << i;
        }
    }
}

TEST_P(DrawDepthTest, BltCopiesThePictureExactly) {
    TImage source;
    ASSERT_TRUE(source.Create(3, 2, GetParam()));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = source.GetLine(y) + x * (GetParam() / 8);
            // The bytes encode the position, so a shifted or flipped copy shows up: source pixel
            // (2, 1) holds 3, 11, 103.
            p[0] = static_cast<uint8_t>(1 + x);
            p[1] = static_cast<uint8_t>(10 + y);
            p[2] = static_cast<uint8_t>(100 + x + y);
            if (GetParam() == 32) {
                p[3] = 200;
            }
        }
    }
    TImage target;
    ASSERT_TRUE(target.Create(5, 4, 32));
    ASSERT_TRUE(source.Blt(target.GetDC(), 2, 1, SRCCOPY));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = target.GetLine(y) + x * 4;
            // No upper bound for x is needed: three columns placed at x = 2 end exactly at the
            // target's right edge.
            bool inside = x >= 2 && y >= 1 && y < 3;
            if (!inside) {
                ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0);
                continue;
            }
            EXPECT_EQ(p[0], 1 + x - 2);
            EXPECT_EQ(p[1], 10 + y - 1);
            EXPECT_EQ(p[2], 100 + x - 2 + y - 1);
            // A 24-bit source has no alpha to give and the target's byte stays 0; from 32 bits the
            // 200 arrives unblended.
            EXPECT_EQ(p[3], GetParam() == 32 ? 200 : 0);
        }
    }
    // A raster code other than SRCCOPY is refused.
    EXPECT_FALSE(source.Blt(target.GetDC(), 0, 0, 0x00EE0086));
}

TEST_P(DrawDepthTest, StretchFillsTheDestinationRectangle) {
    TImage source;
    ASSERT_TRUE(source.Create(2, 1, GetParam()));
    HDC sourceDc = source.GetDC();
    SetPixelV(sourceDc, 0, 0, RGB(255, 0, 0));
    SetPixelV(sourceDc, 1, 0, RGB(0, 0, 255));
    TImage target;
    ASSERT_TRUE(target.Create(10, 6, 24));
    ASSERT_TRUE(source.Stretch(target.GetDC(), 1, 1, 8, 4, SRCCOPY));
    HDC dc = target.GetDC();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 1 && x < 9 && y >= 1 && y < 5;
            // Two source pixels spread over eight columns give four each: red for x 1 to 4, blue
            // for x 5 to 8, with no blended column between them.
            COLORREF expected = !inside ? RGB(0, 0, 0) : (x < 5 ? RGB(255, 0, 0) : RGB(0, 0, 255));
            ASSERT_EQ(GetPixel(dc, x, y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawDepthTest, testing::Values(24, 32));

TEST(TImageDrawTest, NoContextWithoutUsablePixels) {
    TImage invalid;
    EXPECT_FALSE(invalid.GetDC());
    EXPECT_FALSE(invalid.Blt(nullptr, 0, 0, SRCCOPY));
    TImage grey;
    ASSERT_TRUE(grey.Create(4, 4, TPixelFormatGray8));
    EXPECT_FALSE(grey.GetDC());
    TImage picture;
    ASSERT_TRUE(picture.Create(4, 4, 24));
    // The pixels stay, but no context is given until the mode is switched off again.
    picture.SetNoHandleMode(1);
    EXPECT_FALSE(picture.GetDC());
    picture.SetNoHandleMode(0);
    EXPECT_TRUE(picture.GetDC());
}

TEST(TImageDrawTest, ContextEndsWhenThePixelsChangePlace) {
    TImage picture;
    ASSERT_TRUE(picture.Create(4, 4, 32));
    HDC first = picture.GetDC();
    ASSERT_TRUE(first);
    ASSERT_TRUE(picture.Create(8, 8, 32));
    EXPECT_FALSE(SetPixelV(first, 0, 0, 0)); // the old context is refused
    HDC second = picture.GetDC();
    // Pixel (7, 7) exists only in the 8 by 8 picture, so success shows that the new context has
    // the new size.
    EXPECT_TRUE(SetPixelV(second, 7, 7, RGB(1, 2, 3)));

    TImage copy(picture);
    HDC copyDc = copy.GetDC();
    ASSERT_TRUE(copyDc);
    EXPECT_NE(copyDc, second);
    SetPixelV(copyDc, 0, 0, RGB(9, 9, 9));
    EXPECT_EQ(GetPixel(second, 0, 0), RGB(0, 0, 0)); // copies have their own pixels and context
    EXPECT_EQ(GetPixel(copyDc, 7, 7), RGB(1, 2, 3));

    // Assignment replaces the pixels just as Create does, so the handle taken before it ends too.
    picture = copy;
    EXPECT_FALSE(SetPixelV(second, 0, 0, 0));
    EXPECT_EQ(GetPixel(picture.GetDC(), 0, 0), RGB(9, 9, 9));
    picture.SetNoHandleMode(1);
    EXPECT_FALSE(SetPixelV(picture.GetDC(), 0, 0, 0));
}

TEST(TImageDrawTest, BltOfOtherDepthsGoesThroughAConversion) {
    TImage grey;
    ASSERT_TRUE(grey.Create(2, 2, TPixelFormatGray8));
    std::fill(grey.GetBits(), grey.GetBits() + grey.GetSize(), 0x80);
    TImage target;
    ASSERT_TRUE(target.Create(2, 2, 24));
    // An 8-bit grey picture has no context of its own, yet Blt still draws it, with the grey level
    // repeated in all three channels.
    ASSERT_TRUE(grey.Blt(target.GetDC(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(target.GetDC(), 1, 1), RGB(0x80, 0x80, 0x80));
}
