// The chronicle's picture filters on small pictures.
#include "ChronicleFilters.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace Velmora::Chronicle {
namespace {

// A picture whose pixel (x, y) holds x, y, x + y and, in 32 bits, alpha 200 - x.
TImage Gradient(int width, int height, TPixelFormat format) {
    // In the largest picture used here, 160 by 120, x + y reaches 278 and wraps at 256, so the
    // test on that picture reads only the y channel and alpha. Alpha stays above zero there: 200 -
    // 159 is 41.
    TImage picture;
    EXPECT_TRUE(picture.Create(width, height, format));
    const int bytes = picture.GetBitCount() / 8;
    for (int y = 0; y < height; ++y) {
        uint8_t* line = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = line + x * bytes;
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = static_cast<uint8_t>(x + y);
            if (bytes == 4) {
                pixel[3] = static_cast<uint8_t>(200 - x);
            }
        }
    }
    return picture;
}

const uint8_t* Pixel(const TImage& picture, int x, int y) {
    // The step is 3 or 4 bytes, taken from the picture itself, so one helper reads both formats.
    // The pointer is good only as long as the picture's pixels are.
    return picture.GetLine(y) + x * (picture.GetBitCount() / 8);
}

TEST(ChronicleFilters, TheToneTableDarkensByThirty) {
    const auto tone = MakeToneTable(1.0, -30.0);
    // Values up to 30 end at 0, and 31 becomes 1.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(tone[static_cast<size_t>(i)], std::max(0, i - 30)) << i;
    }
    // 200 doubled is 400, beyond what a byte holds.
    EXPECT_EQ(MakeToneTable(2.0, 0.0)[200], 255) << "clamped";
}

TEST(ChronicleFilters, FlipAndMirrorMoveRowsAndPixels) {
    // Both pixel sizes are run, so a step fixed at 3 or 4 bytes would show.
    for (const TPixelFormat format : {TPixelFormatRGB24, TPixelFormatARGB32}) {
        TImage flipped = Gradient(5, 3, format);
        FlipUpsideDown(&flipped);
        // Channel 1 holds the row number, so the top row reading 2 means that the last of three
        // rows has come up.
        EXPECT_EQ(Pixel(flipped, 1, 0)[1], 2);
        EXPECT_EQ(Pixel(flipped, 1, 1)[1], 1) << "the middle row of an odd height stays";
        TImage mirrored = Gradient(5, 3, format);
        MirrorLeftRight(&mirrored);
        // Channel 0 holds the column: the ends 0 and 4 change places, and column 2 is the middle
        // of five.
        EXPECT_EQ(Pixel(mirrored, 0, 2)[0], 4);
        EXPECT_EQ(Pixel(mirrored, 4, 2)[0], 0);
        EXPECT_EQ(Pixel(mirrored, 2, 2)[0], 2);
        if (format == TPixelFormatARGB32) {
            EXPECT_EQ(Pixel(mirrored, 0, 0)[3], 196) << "alpha travels with its pixel";
        }
    }
}

TEST(ChronicleFilters, TheFeatheredEdgeFadesTheOuterThirtyTwoLines) {
    TImage picture = Gradient(160, 120, TPixelFormatRGB24);
    FeatherEdges(&picture, 32);
    ASSERT_EQ(picture.GetPixelFormat(), TPixelFormatARGB32) << "24-bit pictures are widened first";
    EXPECT_EQ(Pixel(picture, 80, 0)[3], 16) << "the outer row keeps about a sixteenth";
    EXPECT_EQ(Pixel(picture, 80, 119)[3], 16);
    EXPECT_EQ(Pixel(picture, 0, 60)[3], 16);
    EXPECT_LT(Pixel(picture, 0, 0)[3], 16) << "a corner is on two lines and fades twice";
    // Row 31 is the innermost of the 32 lines, counted from 0, and is already fully opaque, while
    // row 28 is still fading.
    EXPECT_EQ(Pixel(picture, 80, 31)[3], 255) << "the fade ends 32 pixels in";
    EXPECT_LT(Pixel(picture, 80, 28)[3], 255);
    EXPECT_EQ(Pixel(picture, 80, 60)[1], 60) << "colours stay";

    TImage small = Gradient(4, 3, TPixelFormatARGB32);
    FeatherEdges(&small, 32); // wider than the picture: every line inside it fades, none outside is touched
    // This pixel starts with alpha 199 and lies within 32 pixels of all four sides, so several
    // fades add up on it.
    EXPECT_LT(Pixel(small, 1, 1)[3], 16);
    TImage untouched = Gradient(4, 3, TPixelFormatARGB32);
    // A width of zero must leave the alpha as it was. The picture has 32 bits from the start, so
    // the values can be compared directly.
    FeatherEdges(&untouched, 0);
    EXPECT_EQ(Pixel(untouched, 0, 0)[3], 200);
}

TEST(ChronicleFilters, TheMeanStepsByThePixelSizeAndKeepsAlpha) {
    for (const TPixelFormat format : {TPixelFormatRGB24, TPixelFormatARGB32}) {
        TImage a = Gradient(6, 2, format);
        TImage b = Gradient(6, 2, format);
        // Only row 1 of the second picture is changed. The 10 raises the mean by exactly 5, while
        // the odd 21 shows that halves are rounded down: at x = 0, 1 and 22 give 11.
        for (int x = 0; x < 6; ++x) {
            uint8_t* pixel = b.GetLine(1) + x * (b.GetBitCount() / 8);
            pixel[0] = static_cast<uint8_t>(pixel[0] + 10);
            pixel[2] = static_cast<uint8_t>(pixel[2] + 21);
            if (format == TPixelFormatARGB32) {
                // Averaged alpha would be 100 at x = 0, so reading 200 there proves that it is
                // copied from the first picture.
                pixel[3] = 0;
            }
        }
        TImage mean;
        AverageImages(mean, a, b);
        ASSERT_TRUE(mean.IsValid());
        EXPECT_EQ(mean.GetPixelFormat(), format);
        for (int x = 0; x < 6; ++x) {
            const uint8_t* pixel = Pixel(mean, x, 1);
            EXPECT_EQ(pixel[0], x + 5) << x;
            EXPECT_EQ(pixel[1], 1) << x;
            EXPECT_EQ(pixel[2], (2 * (x + 1) + 21) >> 1) << x;
            if (format == TPixelFormatARGB32) {
                EXPECT_EQ(pixel[3], 200 - x) << "alpha comes from the first picture";
            }
        }
    }
    // The widths differ, 6 against 5, at equal height and format, so the size alone is the reason
    // for the refusal.
    TImage mean;
    AverageImages(mean, Gradient(6, 2, TPixelFormatRGB24), Gradient(5, 2, TPixelFormatRGB24));
    EXPECT_FALSE(mean.IsValid()) << "pictures of two sizes give nothing";
}

TEST(ChronicleFilters, TheTintTurnsGreyIntoBrownWithSeededGrain) {
    TImage grey;
    ASSERT_TRUE(grey.Create(64, 4, TPixelFormatARGB32));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t* pixel = grey.GetLine(y) + 4 * x;
            // With three equal channels to start from, any order among them afterwards comes from
            // the tint.
            pixel[0] = pixel[1] = pixel[2] = 128;
            pixel[3] = 77;
        }
    }
    TImage once = grey;
    GrainGenerator grain;
    grain.Seed(7);
    TintOldPhoto(&once, 1.0, -30.0, grain);
    TImage again = grey;
    // The generator's state moves on as it is used, so it must be seeded again for the second run
    // to repeat the first.
    grain.Seed(7);
    TintOldPhoto(&again, 1.0, -30.0, grain);
    EXPECT_EQ(std::memcmp(once.GetBits(), again.GetBits(), once.GetSize()), 0) << "one seed, one grain";
    std::set<int> offsets;
    for (int x = 0; x < 64; ++x) {
        const uint8_t* pixel = Pixel(once, x, 0);
        EXPECT_EQ(pixel[3], 77) << "alpha is kept";
        EXPECT_GT(pixel[2], pixel[1]) << "red over green";
        EXPECT_GT(pixel[1], pixel[0]) << "green over blue";
        // Every pixel starts from the same grey, so different greens can come only from the grain.
        offsets.insert(pixel[1]);
    }
    // Each of the three steps must turn up at least once among the 64 pixels of this row, which
    // depends on the seed chosen above.
    EXPECT_EQ(offsets.size(), 3u) << "grain of -10, 0 and +10";
    TImage other = grey;
    grain.Seed(8);
    TintOldPhoto(&other, 1.0, -30.0, grain);
    EXPECT_NE(std::memcmp(once.GetBits(), other.GetBits(), once.GetSize()), 0) << "each frame has its grain";
}

} // namespace
} // namespace Velmora::Chronicle
