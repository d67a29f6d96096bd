// Tests of resizing, depth conversion and quarter turns: exact pixels and sizes; the fixed-point sine.
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TMath.h"
#include "TBaseU/TRect.h"
#include "TBaseU/TRowDivider.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using TBaseUTest::LargestDifference;
using TBaseUTest::MakePattern;
using TBaseUTest::PixelAt;

// One picture to turn: its pixel format and its size before the turn.
struct TurnCase {
    TPixelFormat format;
    int width;
    int height;
};

class TEffectImageTurn : public ::testing::TestWithParam<TurnCase> {};

// Checks the three turns against the untouched original, pixel by pixel, then undoes two of them.
// The turns replace the picture they are given, so each works on its own copy.
TEST_P(TEffectImageTurn, MovesEveryPixelToItsPlace) {
    const TurnCase& c = GetParam();
    const TImage original = MakePattern(c.width, c.height, c.format);
    TImage left = original;
    TImage right = original;
    TImage half = original;
    ASSERT_TRUE(TEffectImage::RotateLeft90(&left));
    ASSERT_TRUE(TEffectImage::RotateRight90(&right));
    ASSERT_TRUE(TEffectImage::RotateRight180(&half));
    // A quarter turn swaps the sides, so a 3 by 2 picture becomes 2 by 3; the half turn keeps
    // them. The sizes are asserted first because the loops below index the turned pictures by
    // them.
    ASSERT_EQ(left.GetWidth(), c.height);
    ASSERT_EQ(left.GetHeight(), c.width);
    ASSERT_EQ(right.GetWidth(), c.height);
    ASSERT_EQ(half.GetWidth(), c.width);
    EXPECT_EQ(left.GetPixelFormat(), c.format);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // In the 3 by 2 case the top-right pixel (2, 0) must land at (0, 0) in the left turn,
            // at (1, 2) in the right turn and at (0, 1) in the half turn.
            const uint32_t pixel = PixelAt(original, x, y);
            // Counter-clockwise: the top-right corner goes to the top left.
            ASSERT_EQ(PixelAt(left, y, c.width - 1 - x), pixel);
            // Clockwise: the top-left corner goes to the top right.
            ASSERT_EQ(PixelAt(right, c.height - 1 - y, x), pixel);
            ASSERT_EQ(PixelAt(half, c.width - 1 - x, c.height - 1 - y), pixel);
        }
    }
    // A left turn takes back the right turn and a second half turn takes back the first, so both
    // must equal the original again with no difference in any pixel.
    ASSERT_TRUE(TEffectImage::RotateLeft90(&right));
    EXPECT_EQ(LargestDifference(right, original), 0);
    ASSERT_TRUE(TEffectImage::RotateRight180(&half));
    EXPECT_EQ(LargestDifference(half, original), 0);
}

// The sizes mix single pixels, a single column, odd and even sides and wide and tall shapes, so
// that a mix-up of width and height shows; the formats cover one, two, three and four bytes per
// pixel.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TEffectImageTurn,
    ::testing::Values(TurnCase{TPixelFormatRGB24, 1, 1}, TurnCase{TPixelFormatRGB24, 3, 2},
                      TurnCase{TPixelFormatRGB24, 7, 5}, TurnCase{TPixelFormatARGB32, 4, 9},
                      TurnCase{TPixelFormatRGB555, 5, 3}, TurnCase{TPixelFormatRGB565, 2, 6},
                      TurnCase{TPixelFormatIndex8, 9, 4}, TurnCase{TPixelFormatGray8, 1, 13},
                      TurnCase{TPixelFormatRGB24, 64, 48}));

// A one-row 24-bit picture of the given blue values (green and red 0).
TImage Row(std::initializer_list<int> blues) {
    TImage image;
    image.Create(static_cast<int>(blues.size()), 1, TPixelFormatRGB24);
    int x = 0;
    for (int blue : blues) {
        // Blue is the first of a pixel's three bytes, so the index steps by 3. The cast keeps only
        // the low eight bits, so values must lie in 0 to 255.
        image.GetLine(0)[3 * x++] = static_cast<uint8_t>(blue);
    }
    return image;
}

// Reads the first row back as the counterpart of Row. The step of 3 bytes makes it valid for
// 24-bit pictures only.
std::vector<int> Blues(const TImage& image) {
    std::vector<int> blues;
    for (int x = 0; x < image.GetWidth(); ++x) {
        blues.push_back(image.GetLine(0)[3 * x]);
    }
    return blues;
}

// Every sum a row of weighted bytes can reach, for the denominators of small pictures, the picture
// sizes of the discs and screens, and the largest that multiplies, divides as the integers do.
TEST(TRowDivider, RoundsEverySumOfBytesAsTheIntegerDivision) {
    // The list holds kLargestMultiplied and the value after it, so both sides of the point where
    // the divider changes its method are compared with the plain division.
    std::vector<uint32_t> denominators;
    for (uint32_t d = 1; d <= 64; ++d) {
        denominators.push_back(d);
    }
    for (uint32_t d : {240u,
                       270u,
                       360u,
                       427u,
                       480u,
                       540u,
                       576u,
                       640u,
                       704u,
                       720u,
                       960u,
                       1080u,
                       1280u,
                       1440u,
                       1920u,
                       2160u,
                       3840u,
                       4095u,
                       4096u,
                       8190u,
                       TRowDivider::kLargestMultiplied,
                       TRowDivider::kLargestMultiplied + 1,
                       20000u}) {
        denominators.push_back(d);
    }
    std::vector<uint32_t> sums;
    std::vector<uint8_t> row;
    for (uint32_t d : denominators) {
        SCOPED_TRACE("denominator " + std::to_string(d));
        const TRowDivider divide(d);
        // With weights that add up to d, the largest sum comes from bytes that are all 255 and is
        // 255 * d. The extra element makes room for the sum 0. Even for 20000 this is 5,100,000,
        // well inside 32 bits.
        sums.resize(255 * d + 1);
        for (uint32_t sum = 0; sum <= 255 * d; ++sum) {
            // Each sum stands at its own index, so row[sum] below is the quotient for that sum.
            sums[sum] = sum;
        }
        row.assign(sums.size(), 0);
        divide.Row(sums.data(), row.data(), sums.size());
        uint32_t wrong = 0;
        for (uint32_t sum = 0; sum <= 255 * d; ++sum) {
            // Adding half the denominator rounds to nearest, halves upwards: for d = 4 the sum 5
            // gives 7 / 4 = 1 and the sum 6 gives 8 / 4 = 2. The largest sum gives 255, so the
            // cast to a byte loses nothing.
            const auto expected = static_cast<uint8_t>((sum + d / 2) / d);
            // The row form and the single-value form must both agree. Misses are counted and
            // checked once per denominator, which avoids an assertion for each of millions of
            // sums.
            wrong += row[sum] != expected || divide(sum) != expected;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// Two into one are plain means: (0 + 100) / 2 = 50 and (200 + 50) / 2 = 125.
TEST(TEffectImageResize, ShrinksByTheAreaAverage) {
    TImage halve = Row({0, 100, 200, 50});
    ASSERT_TRUE(TEffectImage::Resize(&halve, 2, 1));
    EXPECT_EQ(Blues(halve), (std::vector<int>{50, 125}));
    // Three into two: each output pixel covers one and a half source pixels.
    TImage thirds = Row({0, 90, 180});
    // The middle pixel is shared half and half: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 =
    // 150.
    ASSERT_TRUE(TEffectImage::Resize(&thirds, 2, 1));
    EXPECT_EQ(Blues(thirds), (std::vector<int>{30, 150}));
    // The mean of 61 / 3 = 20.33 is rounded to 20.
    TImage one = Row({10, 20, 31});
    ASSERT_TRUE(TEffectImage::Resize(&one, 1, 1));
    EXPECT_EQ(Blues(one), (std::vector<int>{20}));
}

TEST(TEffectImageResize, GrowsBilinearlyBetweenPixelCentres) {
    TImage doubled = Row({0, 200});
    ASSERT_TRUE(TEffectImage::Resize(&doubled, 4, 1));
    // Output centres fall at -0.25, 0.25, 0.75 and 1.25 in source pixels. The outer two lie beyond
    // the last centres and take the edge value; the inner two mix 3 to 1 and 1 to 3, giving 50 and
    // 150.
    EXPECT_EQ(Blues(doubled), (std::vector<int>{0, 50, 150, 200}));
    // A single pixel has no neighbour to mix with, so its value must fill the whole row.
    TImage single = Row({77});
    ASSERT_TRUE(TEffectImage::Resize(&single, 3, 1));
    EXPECT_EQ(Blues(single), (std::vector<int>{77, 77, 77}));
}

TEST(TEffectImageResize, AveragesBothDirectionsOfABlock) {
    TImage block;
    ASSERT_TRUE(block.Create(2, 2, TPixelFormatARGB32));
    const uint8_t values[2][8] = {{10, 20, 30, 255, 30, 40, 50, 255}, {50, 60, 70, 255, 70, 80, 90, 255}};
    std::copy_n(values[0], 8, block.GetLine(0));
    std::copy_n(values[1], 8, block.GetLine(1));
    ASSERT_TRUE(TEffectImage::Resize(&block, 1, 1));
    // Blue, for example, is (10 + 30 + 50 + 70) / 4 = 40, which is 0x28 in the lowest byte.
    EXPECT_EQ(PixelAt(block, 0, 0), 0xFF3C3228u); // 40, 50, 60 (blue, green, red), alpha 255
}

struct SizeCase {
    int width, height, toWidth, toHeight;
};

class TEffectImageResizeSizes : public ::testing::TestWithParam<SizeCase> {};

// On a uniform picture every weighted mean must give the same colour back, so weights that do not
// add up to the whole, or a read outside the picture, show as a changed pixel.
TEST_P(TEffectImageResizeSizes, KeepsUniformColourAndGivesTheAskedSize) {
    const SizeCase& c = GetParam();
    TImage image;
    ASSERT_TRUE(image.Create(c.width, c.height, TPixelFormatRGB24));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            uint8_t* p = image.GetLine(y) + 3 * x;
            p[0] = 12;
            p[1] = 200;
            p[2] = 99;
        }
    }
    // Resizing in place must carry the attached strings over to the resized picture.
    image.AddString(u"date_time", u"kept");
    ASSERT_TRUE(TEffectImage::Resize(&image, c.toWidth, c.toHeight));
    EXPECT_EQ(image.GetWidth(), c.toWidth);
    EXPECT_EQ(image.GetHeight(), c.toHeight);
    EXPECT_NE(image.FindString(u"date_time"), nullptr);
    for (int y = 0; y < c.toHeight; ++y) {
        for (int x = 0; x < c.toWidth; ++x) {
            // The bytes 12, 200 and 99 are 0x0C, 0xC8 and 0x63; PixelAt reports alpha 255 for a
            // 24-bit picture.
            ASSERT_EQ(PixelAt(image, x, y), 0xFF63C80Cu);
        }
    }
}

// Besides shrinking both sides, the cases scale the width alone in each direction, and shrink one
// side while the other grows (7 by 3 to 3 by 7, 100 by 1 to 1 by 100).
INSTANTIATE_TEST_SUITE_P(Sizes, TEffectImageResizeSizes,
                         ::testing::Values(SizeCase{1920, 1080, 80, 45}, SizeCase{640, 480, 720, 480},
                                           SizeCase{7, 3, 3, 7}, SizeCase{1, 1, 9, 4},
                                           SizeCase{100, 1, 1, 100}, SizeCase{720, 480, 640, 480}));

// In this form the destination is created beforehand, and its own size and format decide the
// result.
TEST(TEffectImageResize, ResizesIntoADestinationOfAnotherFormat) {
    const TImage source = MakePattern(8, 8, TPixelFormatRGB24);
    TImage destination;
    ASSERT_TRUE(destination.Create(8, 8, TPixelFormatRGB565));
    ASSERT_TRUE(TEffectImage::Resize(&destination, &source));
    // A five-bit field drops the low three bits of a channel, which moves it by at most 7: the
    // value 7 is stored as 0 and read back as 0.
    EXPECT_LE(LargestDifference(destination, source), 7);
    TImage indexed;
    // An indexed destination is refused, whereas an indexed picture resized in place is accepted
    // and changes its format.
    ASSERT_TRUE(indexed.Create(4, 4, TPixelFormatIndex8));
    EXPECT_FALSE(TEffectImage::Resize(&indexed, &source));
}

// A picture scaled in height only into its own format (24 or 32 bits) keeps every channel as the
// scaling into another format gives it: a 32-bit picture's colours and alpha as those of 24-bit
// pictures of its colours and of its alpha scaled into 32 bits.
TEST(TEffectImageResize, AHeightOnlyScalingKeepsEveryChannelOfTheTwoPassScaling) {
    const TImage source = MakePattern(37, 23, TPixelFormatARGB32, true);
    TImage colours;
    TImage alphas;
    ASSERT_TRUE(colours.Create(37, 23, TPixelFormatRGB24));
    ASSERT_TRUE(alphas.Create(37, 23, TPixelFormatRGB24));
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            const uint8_t* in = source.GetLine(y) + 4 * x;
            std::memcpy(colours.GetLine(y) + 3 * x, in, 3);
            // The alpha is copied into all three colour bytes, so it is scaled as an ordinary
            // colour and can be read back from any of them.
            std::memset(alphas.GetLine(y) + 3 * x, in[3], 3);
        }
    }
    // The heights shrink to a single row, shrink and grow by just one row from 23, and grow to
    // more than double.
    for (const int height : {1, 7, 22, 24, 61}) {
        SCOPED_TRACE(height);
        // Keeps the width and lets the format of the destination choose the pass. EXPECT_TRUE is
        // used because the ASSERT macros return without a value, which a lambda returning a
        // picture cannot do.
        const auto scaled = [height](const TImage& from, TPixelFormat format) {
            TImage to;
            to.Create(from.GetWidth(), height, format);
            EXPECT_TRUE(TEffectImage::Resize(&to, &from));
            return to;
        };
        const TImage own = scaled(source, TPixelFormatARGB32);
        const TImage ownColours = scaled(colours, TPixelFormatRGB24);
        const TImage viaColours = scaled(colours, TPixelFormatARGB32);
        const TImage viaAlphas = scaled(alphas, TPixelFormatARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 37; ++x) {
                const uint32_t colour = PixelAt(viaColours, x, y) & 0xFFFFFFu;
                // The expected pixel is put together from two pictures: an alpha of 0x80 comes
                // back from viaAlphas as 0x80 in the low byte and is shifted up to 0x80000000,
                // above the colour bits.
                ASSERT_EQ(PixelAt(own, x, y), colour | (PixelAt(viaAlphas, x, y) & 0xFFu) << 24) << x << "," << y;
                ASSERT_EQ(PixelAt(ownColours, x, y), 0xFF000000u | colour) << x << "," << y;
            }
        }
    }
}

// A part of the resized picture is the bytes of that part cut from the whole, for every kind of pass:
// shrinking, growing, keeping either direction, the height-only pass, 24 and 32 bits and a 16-bit
// destination; parts touching each edge and a part that does not lie inside is refused.
TEST(TEffectImageResize, APartIsThatPartOfTheWholeResizedPicture) {
    // The full size is what the whole source is scaled to; left and top place the part inside it,
    // so left + partWidth may not exceed fullWidth, nor top + partHeight fullHeight.
    struct PartCase {
        TPixelFormat from, to;
        int width, height, fullWidth, fullHeight, left, top, partWidth, partHeight;
    };
    const PartCase cases[] = {
        {TPixelFormatARGB32, TPixelFormatARGB32, 97, 61, 109, 61, 5, 0, 40, 61},   // wider only
        {TPixelFormatARGB32, TPixelFormatARGB32, 97, 61, 97, 45, 10, 7, 50, 20},    // height only
        {TPixelFormatRGB24, TPixelFormatRGB24, 97, 61, 97, 80, 0, 79, 97, 1},       // height only, last row
        {TPixelFormatARGB32, TPixelFormatARGB32, 97, 61, 200, 150, 199, 0, 1, 150}, // both grow
        {TPixelFormatRGB24, TPixelFormatRGB24, 97, 61, 31, 17, 3, 4, 25, 9},        // both shrink
        {TPixelFormatARGB32, TPixelFormatRGB565, 97, 61, 120, 40, 0, 0, 120, 40},   // the whole, 16 bits
        {TPixelFormatRGB24, TPixelFormatARGB32, 97, 61, 97, 61, 11, 13, 20, 30},    // no scaling
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullWidth << "x" << c.fullHeight << " at " << c.left << "," << c.top);
        const TImage source = MakePattern(c.width, c.height, c.from, c.from == TPixelFormatARGB32);
        TImage whole;
        TImage part;
        ASSERT_TRUE(whole.Create(c.fullWidth, c.fullHeight, c.to));
        ASSERT_TRUE(part.Create(c.partWidth, c.partHeight, c.to));
        ASSERT_TRUE(TEffectImage::Resize(&whole, &source));
        // The full size is passed separately because the part's own size says nothing about the
        // scale.
        ASSERT_TRUE(TEffectImage::ResizePart(&part, &source, c.fullWidth, c.fullHeight, c.left, c.top));
        for (int y = 0; y < c.partHeight; ++y) {
            for (int x = 0; x < c.partWidth; ++x) {
                ASSERT_EQ(PixelAt(part, x, y), PixelAt(whole, c.left + x, c.top + y)) << x << "," << y;
            }
        }
        // One column too far right: in the first case left becomes 109 - 40 + 1 = 70, and 70 + 40
        // = 110 passes the width of 109. The pictures are the ones just accepted, so only the
        // position can cause the refusal.
        EXPECT_FALSE(TEffectImage::ResizePart(&part, &source, c.fullWidth, c.fullHeight, c.fullWidth - c.partWidth + 1,
                                              c.top));
        EXPECT_FALSE(TEffectImage::ResizePart(&part, &source, c.fullWidth, c.fullHeight, c.left, -1));
    }
}

TEST(TEffectImageResize, IndexedPicturesComeOutAsTwentyFourBit) {
    TImage indexed = MakePattern(6, 6, TPixelFormatIndex8);
    const TImage original = indexed;
    // The size stays the same, yet the picture must still be converted, so equal sizes are no
    // reason to return early for an indexed picture.
    ASSERT_TRUE(TEffectImage::Resize(&indexed, 6, 6));
    EXPECT_EQ(indexed.GetPixelFormat(), TPixelFormatRGB24);
    EXPECT_EQ(LargestDifference(indexed, original), 0);
}

// Bad input is answered with false: a null pointer, a picture that was never created, a zero side
// and a depth of 16.
TEST(TEffectImage, RefusesNullInvalidAndBadArguments) {
    TImage empty;
    TImage picture = MakePattern(4, 4, TPixelFormatRGB24);
    EXPECT_FALSE(TEffectImage::Resize(nullptr, 4, 4));
    EXPECT_FALSE(TEffectImage::Resize(&empty, 4, 4));
    EXPECT_FALSE(TEffectImage::Resize(&picture, 0, 4));
    EXPECT_FALSE(TEffectImage::ConvertDepth(&picture, 16));
    EXPECT_FALSE(TEffectImage::RotateLeft90(&empty));
    EXPECT_FALSE(TEffectImage::RotateRight90(nullptr));
    // The refused calls must leave a valid picture as it was, here seen by its width.
    EXPECT_EQ(picture.GetWidth(), 4);
}

class TEffectImageDepth : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(TEffectImageDepth, ConvertsEveryFormatExactly) {
    const TImage original = MakePattern(11, 7, GetParam());
    TImage deep = original;
    ASSERT_TRUE(TEffectImage::ConvertDepth(&deep, 24));
    EXPECT_EQ(deep.GetPixelFormat(), TPixelFormatRGB24);
    // A row of 11 pixels needs 33 bytes, and rows are padded to a multiple of four, hence 36.
    EXPECT_EQ(deep.GetWidthBytes(), 36);
    EXPECT_EQ(LargestDifference(deep, original), 0);
    TImage deeper = original;
    ASSERT_TRUE(TEffectImage::ConvertDepth(&deeper, 32));
    EXPECT_EQ(deeper.GetPixelFormat(), TPixelFormatARGB32);
    EXPECT_EQ(LargestDifference(deeper, original), 0);
    // The converted picture must be opaque, also when the source format has no alpha to copy.
    EXPECT_EQ(PixelAt(deeper, 3, 3) >> 24, 255u);
}

INSTANTIATE_TEST_SUITE_P(Formats, TEffectImageDepth,
                         ::testing::Values(TPixelFormatIndex8, TPixelFormatGray8, TPixelFormatRGB555,
                                           TPixelFormatRGB565, TPixelFormatRGB24, TPixelFormatARGB32));

TEST(TEffectImageDepth, ExpandsFiveAndSixBitFieldsByRepeatingTheirTopBits) {
    TImage image;
    ASSERT_TRUE(image.Create(2, 1, TPixelFormatRGB565));
    // Pixel 0: blue 31, green 0, red 16; pixel 1: blue 0, green 63, red 1.
    const uint16_t pixels[2] = {static_cast<uint16_t>(31 | (16 << 11)),
                                static_cast<uint16_t>((63 << 5) | (1 << 11))};
    std::memcpy(image.GetLine(0), pixels, 4);
    ASSERT_TRUE(TEffectImage::ConvertDepth(&image, 24));
    const uint8_t* p = image.GetLine(0);
    // The top bits are repeated below the field: red 16 is 10000, which becomes 10000100 = 132,
    // and red 1 is 00001, which becomes 00001000 = 8. Full fields of 31 and 63 thus reach 255
    // exactly.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5]}),
              (std::vector<int>{255, 0, 132, 0, 255, 8}));
}

// A full turn is 4096 steps and 1.0 is 65536, so 512 steps are 45 degrees and 0.70711 * 65536
// rounds to 46341. Angles outside one turn wrap: 4096 acts as 0 and -1024 as 3072.
TEST(TMath, TheFixedPointSineIsExactOnTheAxesAndRoundedBetween) {
    struct Case {
        int angle;
        int32_t sine;
        int32_t cosine;
    };
    const Case cases[] = {{0, 0, 65536},      {1024, 65536, 0},  {2048, 0, -65536},
                          {3072, -65536, 0},  {4096, 0, 65536},  {-1024, -65536, 0},
                          {512, 46341, 46341}, {341, 32739, 56773}};
    for (const Case& c : cases) {
        EXPECT_EQ(TMath::sinfx(c.angle), c.sine) << c.angle;
        EXPECT_EQ(TMath::cosfx(c.angle), c.cosine) << c.angle;
    }
}

} // namespace
