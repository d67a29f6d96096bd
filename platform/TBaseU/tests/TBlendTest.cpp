// Tests of the pixel operations of the effects: alpha blending, block copies, solid fills, the box blur,
// the quadrilateral warp and the processor count.
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TBrushSolid.h"
#include "TBaseU/TCPUInfo.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TIplImage.h"
#include "TBaseU/TRegion.h"

#include "StraightAlpha.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using TBaseUTest::LargestDifference;
using TBaseUTest::MakePattern;
using TBaseUTest::PixelAt;

// 0xAARRGGBB as PixelAt reports it.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

TImage Solid(int width, int height, TPixelFormat format, uint32_t argb) {
    TImage image;
    image.Create(width, height, format);
    const int bytes = image.GetBitCount() / 8;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.GetLine(y);
        for (int x = 0; x < width; ++x, p += bytes) {
            p[0] = static_cast<uint8_t>(argb);
            p[1] = static_cast<uint8_t>(argb >> 8);
            p[2] = static_cast<uint8_t>(argb >> 16);
            if (bytes == 4) {
                p[3] = static_cast<uint8_t>(argb >> 24);
            }
        }
    }
    return image;
}

struct BlendCase {
    const char* name;
    uint32_t source; // 0xAARRGGBB
    TPixelFormat destinationFormat;
    uint32_t destination; // 0xAARRGGBB
    int constant;
    uint32_t expected;
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class BltAlphaTable : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BltAlphaTable, BlendsByAlphaTimesConstant) {
    const BlendCase& c = GetParam();
    const TImage source = Solid(2, 2, TPixelFormatARGB32, c.source);
    TImage destination = Solid(2, 2, c.destinationFormat, c.destination);
    ASSERT_TRUE(TAlphaBlend::BltAlpha(&destination, 0, 0, 2, 2, &source, 0, 0, c.constant));
    EXPECT_EQ(PixelAt(destination, 1, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BltAlphaTable,
    ::testing::Values(
        // (200, 100, 50) at alpha 128 over black: (200 x 128 + 127) / 255 = 100 and so on.
        BlendCase{"HalfOverBlack", Argb(128, 200, 100, 50), TPixelFormatRGB24, 0, 255,
                  Argb(255, 100, 50, 25)},
        BlendCase{"HalfOverOpaqueBlack", Argb(128, 200, 100, 50), TPixelFormatARGB32, Argb(255, 0, 0, 0), 255,
                  Argb(255, 100, 50, 25)},
        // Constant 128: a = 128 x 128 / 255 = 64; 200 x 64 / 255 -> 50.
        BlendCase{"ConstantHalvesAlpha", Argb(128, 200, 100, 50), TPixelFormatRGB24, 0, 128,
                  Argb(255, 50, 25, 13)},
        BlendCase{"OpaqueCopies", Argb(255, 200, 100, 50), TPixelFormatRGB24, Argb(255, 9, 9, 9), 255,
                  Argb(255, 200, 100, 50)},
        BlendCase{"TransparentLeaves", Argb(0, 200, 100, 50), TPixelFormatRGB24, Argb(255, 7, 8, 9), 255,
                  Argb(255, 7, 8, 9)},
        // The alpha byte of a 32-bit destination: 128 + 0 x 127 / 255.
        BlendCase{"DestinationAlphaGrows", Argb(128, 200, 100, 50), TPixelFormatARGB32, 0, 255,
                  Argb(128, 100, 50, 25)}),
    [](const auto& info) { return std::string(info.param.name); });

// A 32-bit source over a 24-bit picture, for every source alpha and a spread of constants and colours:
// each byte is Mix(source, destination, alpha x constant / 255), whichever way a row is blended.
TEST(TAlphaBlend, EveryAlphaOfA32BitSourceMixesAsThePixelRuleSays) {
    // Rows 0 to 2 hold every alpha, row 3 only opaque pixels and row 4 only clear ones; rows 5 to 7
    // runs of clear, opaque and partly clear pixels of many lengths, starting anywhere (a frame's
    // rows: opaque sides around a clear middle, their edges smoothed).
    constexpr int kRows = 8;
    const auto runAlpha = [](int x, int y) -> uint8_t {
        if (y == 5) {
            return x < 21 || x >= 233 ? 255 : x == 21 || x == 232 ? 128 : 0;
        }
        // Runs of 1 to 40 pixels, clear, opaque and partial in turn.
        const int run = y == 6 ? (x * x / 37) % 3 : (x / (1 + x % 41 / 10)) % 3;
        return static_cast<uint8_t>(run == 0 ? 0 : run == 1 ? 255 : 1 + x % 254);
    };
    TImage source;
    ASSERT_TRUE(source.Create(256, kRows, TPixelFormatARGB32));
    for (int y = 0; y < kRows; ++y) {
        uint8_t* p = source.GetLine(y);
        for (int x = 0; x < 256; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(255 - x);
            p[2] = static_cast<uint8_t>(x * 13 + 5 * y);
            p[3] = y < 5 ? static_cast<uint8_t>(y == 3 ? 255 : y == 4 ? 0 : x) : runAlpha(x, y);
        }
    }
    for (const int constant : {1, 64, 128, 200, 254, 255}) {
        SCOPED_TRACE(constant);
        const TImage before = MakePattern(256, kRows, TPixelFormatRGB24);
        TImage destination = before;
        ASSERT_TRUE(TAlphaBlend::BltAlpha(&destination, 0, 0, 256, kRows, &source, 0, 0, constant));
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < 256; ++x) {
                const uint8_t* in = source.GetLine(y) + 4 * x;
                const unsigned a = in[3] * static_cast<unsigned>(constant) / 255;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(destination.GetLine(y)[3 * x + c],
                              TBaseUDetail::Mix(in[c], before.GetLine(y)[3 * x + c], a))
                        << x << "," << y << " byte " << c;
                }
            }
        }
    }
}

// Opaque 32-bit blocks of a few pixels copied into the middle of a wider 24-bit row: the block's pixels
// take the source's colours and not a byte beside the block changes.
TEST(TAlphaBlend, OpaqueBlocksCopyTheirColoursAndNothingBeside) {
    const TImage source = MakePattern(5, 2, TPixelFormatARGB32);
    TImage opaque = source;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            opaque.GetLine(y)[4 * x + 3] = 255;
        }
    }
    for (int width = 1; width <= 5; ++width) {
        SCOPED_TRACE(width);
        const TImage before = MakePattern(8, 3, TPixelFormatRGB24);
        TImage destination = before;
        ASSERT_TRUE(TAlphaBlend::BltAlpha(&destination, 2, 1, width, 1, &opaque, 0, 1));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = y == 1 && x >= 2 && x < 2 + width;
                for (int c = 0; c < 3; ++c) {
                    const uint8_t expected =
                        inside ? opaque.GetLine(1)[4 * (x - 2) + c] : before.GetLine(y)[3 * x + c];
                    ASSERT_EQ(destination.GetLine(y)[3 * x + c], expected) << x << "," << y << " byte " << c;
                }
            }
        }
    }
}

TEST(TAlphaBlend, ConstantAlphaOnAnOpaqueSourceAndClipping) {
    const TImage source = Solid(4, 4, TPixelFormatRGB24, Argb(255, 200, 100, 50));
    TImage destination = Solid(3, 3, TPixelFormatRGB24, 0);
    // Starts one pixel above and left of the destination: that row and column are cut on both sides.
    ASSERT_TRUE(TAlphaBlend::BltAlpha(&destination, -1, -1, 4, 4, &source, 0, 0, 64));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelAt(destination, x, y), Argb(255, 50, 25, 13)) << x << "," << y;
        }
    }
    EXPECT_TRUE(TAlphaBlend::BltAlpha(&destination, 5, 5, 2, 2, &source, 0, 0));
    EXPECT_FALSE(TAlphaBlend::BltAlpha(&destination, 0, 0, 2, 2, &source, 0, 0, 256));
    const TImage grey = MakePattern(2, 2, TPixelFormatGray8);
    EXPECT_FALSE(TAlphaBlend::BltAlpha(&destination, 0, 0, 2, 2, &grey, 0, 0));
    EXPECT_FALSE(TAlphaBlend::BltAlpha(nullptr, 0, 0, 2, 2, &source, 0, 0));
}

TEST(TAlphaBlend, BlockCopyCopiesBytesAndRefusesMixedFormats) {
    for (const TPixelFormat format : {TPixelFormatRGB565, TPixelFormatRGB24, TPixelFormatARGB32}) {
        const TImage source = MakePattern(6, 5, format, true);
        TImage destination;
        ASSERT_TRUE(destination.Create(3, 2, format));
        ASSERT_TRUE(TAlphaBlend::BlockCopy(&destination, 0, 0, 3, 2, &source, 2, 1));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(PixelAt(destination, x, y), PixelAt(source, x + 2, y + 1));
            }
        }
    }
    // Within one picture, overlapping: the result is as if copied from the original.
    TImage picture = MakePattern(5, 5, TPixelFormatRGB24);
    const TImage original = picture;
    ASSERT_TRUE(TAlphaBlend::BlockCopy(&picture, 1, 1, 4, 4, &picture, 0, 0));
    for (int y = 1; y < 5; ++y) {
        for (int x = 1; x < 5; ++x) {
            EXPECT_EQ(PixelAt(picture, x, y), PixelAt(original, x - 1, y - 1));
        }
    }
    TImage wide;
    wide.Create(3, 3, TPixelFormatARGB32);
    EXPECT_FALSE(TAlphaBlend::BlockCopy(&wide, 0, 0, 1, 1, &original, 0, 0));
}

TEST(TBrushSolid, FillsTheClippedRegionAtTheColoursAlpha) {
    TImage picture = Solid(4, 3, TPixelFormatRGB24, 0);
    // COLORREF order: red in the low byte. Alpha 128 over black.
    const TBrushSolid brush((128u << 24) | 0x3264C8u); // red 200, green 100, blue 50
    ASSERT_TRUE(brush.FillRegion(&picture, TRegion(2, -5, 10, 2), 1));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 2 && y < 2;
            EXPECT_EQ(PixelAt(picture, x, y), inside ? Argb(255, 100, 50, 25) : Argb(255, 0, 0, 0)) << x << y;
        }
    }
    TImage opaque = Solid(2, 2, TPixelFormatARGB32, 0);
    ASSERT_TRUE(TBrushSolid(0xFF3264C8u).FillRegion(&opaque, TRegion(0, 0, 2, 2), 1));
    EXPECT_EQ(PixelAt(opaque, 1, 1), Argb(255, 200, 100, 50));
    // Opaque over a 24-bit picture: the colour inside the clipped region, nothing beside it.
    TImage filled = Solid(5, 3, TPixelFormatRGB24, Argb(255, 7, 8, 9));
    ASSERT_TRUE(TBrushSolid(0xFF3264C8u).FillRegion(&filled, TRegion(-2, 1, 3, 9), 1));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool inside = x < 3 && y >= 1;
            EXPECT_EQ(PixelAt(filled, x, y), inside ? Argb(255, 200, 100, 50) : Argb(255, 7, 8, 9)) << x << y;
        }
    }
    EXPECT_TRUE(TRegion(3, 3, 3, 9).IsEmpty());
    EXPECT_FALSE(brush.FillRegion(&picture, TRegion(0, 0, 1, 1), 3));
}

TEST(TEffectImageBlur, ImpulseGivesTheBoxValues) {
    // 24-bit: one white pixel in black spreads 255 / 9 -> 28 over its 3 x 3 box.
    TImage picture = Solid(5, 5, TPixelFormatRGB24, 0);
    std::memset(picture.GetLine(2) + 2 * 3, 255, 3);
    ASSERT_TRUE(TEffectImage::Blur(&picture, 3, 3));
    const int expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 0, 0, 0, 0}};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(PixelAt(picture, x, y) & 0xFF, static_cast<uint32_t>(expected[y][x])) << x << "," << y;
        }
    }
    // An impulse in the corner counts four times in the corner's box (edges repeat).
    TImage corner = Solid(3, 3, TPixelFormatRGB24, 0);
    std::memset(corner.GetLine(0), 90, 3);
    ASSERT_TRUE(TEffectImage::Blur(&corner, 3, 3));
    EXPECT_EQ(PixelAt(corner, 0, 0) & 0xFF, 40u); // 4 x 90 / 9
    EXPECT_EQ(PixelAt(corner, 1, 0) & 0xFF, 20u); // 2 x 90 / 9
    EXPECT_EQ(PixelAt(corner, 1, 1) & 0xFF, 10u);
    EXPECT_EQ(PixelAt(corner, 2, 2) & 0xFF, 0u);
}

TEST(TEffectImageBlur, TransparentPixelsLendNoColour) {
    // An opaque red pixel among transparent white ones: alpha spreads, the colour stays red.
    TImage picture = Solid(3, 3, TPixelFormatARGB32, Argb(0, 255, 255, 255));
    uint8_t* centre = picture.GetLine(1) + 4;
    centre[0] = 0;
    centre[1] = 0;
    centre[2] = 255;
    centre[3] = 255;
    ASSERT_TRUE(TEffectImage::Blur(&picture, 3, 3));
    EXPECT_EQ(PixelAt(picture, 0, 0), Argb(28, 255, 0, 0));
    EXPECT_EQ(PixelAt(picture, 1, 1), Argb(28, 255, 0, 0));
    TImage same = MakePattern(4, 4, TPixelFormatRGB24);
    const TImage before = same;
    ASSERT_TRUE(TEffectImage::Blur(&same, 1, 1));
    EXPECT_EQ(LargestDifference(same, before), 0);
    EXPECT_FALSE(TEffectImage::Blur(&same, 2, 3));
    TImage indexed = MakePattern(2, 2, TPixelFormatIndex8);
    EXPECT_FALSE(TEffectImage::Blur(&indexed, 3, 3));
}

// The corners as a turning cast passes them: the turned (x0, y1), (x1, y1), (x1, y0), (x0, y0), each as
// (x - minX, maxY - 1 - y).
struct Corners {
    TPoint p[4];
};

Corners CastCorners(const int turned[4][2]) {
    int minX = turned[0][0];
    int maxY = turned[0][1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, turned[i][0]);
        maxY = std::max(maxY, turned[i][1]);
    }
    Corners c;
    for (int i = 0; i < 4; ++i) {
        c.p[i] = TPoint{turned[i][0] - minX, maxY - 1 - turned[i][1]};
    }
    return c;
}

TEST(TIplImageBilinear, OwnRectangleIsTheIdentity) {
    for (const TPixelFormat format : {TPixelFormatARGB32, TPixelFormatRGB24}) {
        const TImage source = MakePattern(7, 5, format, true);
        TImage work;
        ASSERT_TRUE(work.Create(7, 5, TPixelFormatARGB32));
        // (x0, y1), (x1, y1), (x1, y0), (x0, y0) of the rectangle (0, 0, 7, 5).
        const int corners[4][2] = {{0, 5}, {7, 5}, {7, 0}, {0, 0}};
        const Corners quad = CastCorners(corners);
        ASSERT_TRUE(TIplImage::Bilinear(&source, &work, quad.p, 17));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                ASSERT_EQ(PixelAt(work, x, y), PixelAt(source, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(TIplImageBilinear, QuarterTurnsGiveTheTurnedPixels) {
    const TImage source = MakePattern(6, 4, TPixelFormatARGB32, true);
    // The rectangle (0, 0, 6, 4) turned by +90 degrees about its centre (3, 2): a counter-clockwise
    // turn on the screen, so the picture comes out as RotateLeft90 gives it.
    struct Turn {
        int corners[4][2];
        bool (*rotate)(TImage*);
    };
    const Turn turns[] = {
        // (dx, dy) -> (dy, -dx) + centre: (0,4)->(5,5), (6,4)->(5,-1), (6,0)->(1,-1), (0,0)->(1,5).
        {{{5, 5}, {5, -1}, {1, -1}, {1, 5}}, &TEffectImage::RotateLeft90},
        // -90 degrees: (dx, dy) -> (-dy, dx) + centre.
        {{{1, -1}, {1, 5}, {5, 5}, {5, -1}}, &TEffectImage::RotateRight90},
        // 180 degrees.
        {{{6, 0}, {0, 0}, {0, 4}, {6, 4}}, &TEffectImage::RotateRight180},
    };
    for (const Turn& turn : turns) {
        TImage expected = source;
        ASSERT_TRUE(turn.rotate(&expected));
        TImage work;
        ASSERT_TRUE(work.Create(expected.GetWidth(), expected.GetHeight(), TPixelFormatARGB32));
        const Corners quad = CastCorners(turn.corners);
        ASSERT_TRUE(TIplImage::Bilinear(&source, &work, quad.p, 17));
        EXPECT_EQ(LargestDifference(work, expected), 0);
    }
}

TEST(TIplImageBilinear, SlantedEdgesAreSmoothedAndTheOutsideIsLeft) {
    const TImage source = Solid(8, 8, TPixelFormatARGB32, Argb(255, 10, 20, 30));
    TImage work;
    ASSERT_TRUE(work.Create(12, 12, TPixelFormatARGB32));
    // A diamond: corners on the middles of the picture's sides.
    const TPoint diamond[4] = {{6, 11}, {12, 5}, {6, -1}, {0, 5}};
    ASSERT_TRUE(TIplImage::Bilinear(&source, &work, diamond, 17));
    EXPECT_EQ(PixelAt(work, 6, 6), Argb(255, 10, 20, 30));
    EXPECT_EQ(PixelAt(work, 0, 0), 0u);
    // A pixel that the edge cuts through its centre diagonally is about half covered.
    const uint32_t edge = PixelAt(work, 3, 2) >> 24;
    EXPECT_GT(edge, 40u);
    EXPECT_LT(edge, 215u);
    EXPECT_EQ(PixelAt(work, 3, 2) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_FALSE(TIplImage::Bilinear(&source, &work, diamond, 1));
}

// A mostly clear picture (a title's letters) drawn larger and turned, its corners rounded to whole
// pixels: the runs of clear pixels are passed over, and every opaque source pixel still shows where
// the shape carries it (the destination pixel holding the image of its centre).
TEST(TIplImageBilinear, ATurnedMostlyClearPictureDrawsEveryOpaquePixel) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 24;
    TImage source;
    ASSERT_TRUE(source.Create(kWidth, kHeight, TPixelFormatARGB32));
    std::vector<std::pair<int, int>> dots;
    for (int j = 2; j < kHeight - 2; j += 5) {
        for (int i = 3 + j % 3; i < kWidth - 2; i += 7) {
            dots.emplace_back(i, j);
            uint8_t* p = source.GetLine(j) + 4 * i;
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
            p[3] = 255;
        }
    }
    for (const int scale : {4, 7}) {
        for (const double degrees : {3.0, 17.0, 30.0, 141.0}) {
            SCOPED_TRACE(testing::Message() << scale << "x at " << degrees << " degrees");
            const double w = kWidth * scale;
            const double h = kHeight * scale;
            const double a = degrees * 3.14159265358979 / 180.0;
            // Bottom-left, bottom-right, top-right, top-left of the rectangle about (0, 0), turned and
            // rounded (y down).
            const double rect[4][2] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
            int turned[4][2];
            for (int k = 0; k < 4; ++k) {
                turned[k][0] = static_cast<int>(std::lround(rect[k][0] * std::cos(a) + rect[k][1] * std::sin(a)));
                turned[k][1] = static_cast<int>(std::lround(-rect[k][0] * std::sin(a) + rect[k][1] * std::cos(a)));
            }
            int minX = turned[0][0], maxX = minX, minY = turned[0][1], maxY = minY;
            for (const auto& c : turned) {
                minX = std::min(minX, c[0]);
                maxX = std::max(maxX, c[0]);
                minY = std::min(minY, c[1]);
                maxY = std::max(maxY, c[1]);
            }
            TImage work;
            ASSERT_TRUE(work.Create(maxX - minX, maxY - minY, TPixelFormatARGB32));
            const Corners quad = CastCorners(turned);
            ASSERT_TRUE(TIplImage::Bilinear(&source, &work, quad.p, 17));
            double c[4][2];
            for (int k = 0; k < 4; ++k) {
                c[k][0] = turned[k][0] - minX;
                c[k][1] = turned[k][1] - minY;
            }
            for (const auto& [i, j] : dots) {
                const double s = (i + 0.5) / kWidth;
                const double t = 1.0 - (j + 0.5) / kHeight;
                double at[2];
                for (int d = 0; d < 2; ++d) {
                    at[d] = c[0][d] + s * (c[1][d] - c[0][d]) + t * (c[3][d] - c[0][d]) +
                            s * t * (c[0][d] - c[1][d] + c[2][d] - c[3][d]);
                }
                const auto x = static_cast<int>(std::floor(at[0]));
                const auto y = static_cast<int>(std::floor(at[1]));
                ASSERT_GT(PixelAt(work, x, y) >> 24, 0u) << "dot " << i << "," << j << " at " << x << "," << y;
            }
        }
    }
}

// The affine warp against the quadrilateral warp over the same parallelograms (whole-pixel corners),
// onto a 24-bit picture below: the same pixels to within a rounding step, for both source depths and
// either orientation; outside the shape the picture below is left.
TEST(TIplImagePlace, AParallelogramIsDrawnAsTheQuadWarpDrawsIt) {
    struct Case {
        const char* name;
        TAffinePlacement placement; // 40 columns and 24 rows: whole-pixel corners
    };
    const Case cases[] = {
        {"turned and grown", {20.0, 10.0, 1.2, 0.4, -0.5, 1.25}},
        {"mirrored and shrunk", {70.0, 8.0, -0.6, 0.3, 0.25, 1.5}},
        {"a quarter turn", {10.0, 60.0, 0.0, -1.0, 1.0, 0.0}},
    };
    for (const TPixelFormat format : {TPixelFormatRGB24, TPixelFormatARGB32}) {
        const TImage source = MakePattern(40, 24, format);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " from " << format);
            const TAffinePlacement& m = c.placement;
            TImage placed = Solid(100, 80, TPixelFormatRGB24, Argb(255, 90, 90, 90));
            TImage warped = placed;
            const TImage below = placed;
            ASSERT_TRUE(TIplImage::Place(&source, &placed, m, TAffineBands{}, 255));
            // Bottom-left, bottom-right, top-right, top-left, rows counted from the bottom.
            const double corners[4][2] = {{0, 24}, {40, 24}, {40, 0}, {0, 0}};
            TPoint quad[4];
            for (int i = 0; i < 4; ++i) {
                const double x = m.x + corners[i][0] * m.columnX + corners[i][1] * m.rowX;
                const double y = m.y + corners[i][0] * m.columnY + corners[i][1] * m.rowY;
                quad[i] = TPoint{static_cast<int>(std::lround(x)), 79 - static_cast<int>(std::lround(y))};
            }
            ASSERT_TRUE(TIplImage::Bilinear(&source, &warped, quad, TIplImage::kBilinearSmooth));
            EXPECT_LE(LargestDifference(placed, warped), 1);
            EXPECT_GT(LargestDifference(placed, below), 100) << "something was drawn";
            EXPECT_EQ(PixelAt(placed, 0, 0), PixelAt(below, 0, 0));
            EXPECT_EQ(PixelAt(placed, 99, 79), PixelAt(below, 99, 79));
        }
    }
}

// Bands of their colour beside the picture, the shape's edges by the share of each pixel covered, the
// whole at the alpha asked for; other depths refused.
TEST(TIplImagePlace, BandsEdgesAndAlpha) {
    const TImage red = Solid(4, 2, TPixelFormatRGB24, Argb(255, 255, 0, 0));
    const uint32_t grey = Argb(255, 90, 90, 90);
    const uint32_t blue = 0x0000FF;
    const auto mix = [](uint32_t top, uint32_t bottom, unsigned a) {
        uint32_t result = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            result |= static_cast<uint32_t>(TBaseUDetail::Mix(top >> shift & 255, bottom >> shift & 255, a)) << shift;
        }
        return result;
    };
    // The picture at (2, 3), a band of a row above and below, half a column on the left.
    const TAffinePlacement at{2.0, 3.0, 1.0, 0.0, 0.0, 1.0};
    const TAffineBands bands{0.5, 1.0, 0.0, 1.0, 0x0000FF};
    struct Case {
        int alpha;
        int x;
        int y;
        uint32_t expected; // 0xRRGGBB of PixelAt
    };
    const Case cases[] = {
        {255, 3, 3, 0xFF0000}, {255, 5, 4, 0xFF0000}, {255, 3, 2, blue}, {255, 5, 5, blue},
        {255, 1, 3, mix(blue, grey, 128)}, // the half-column band: half covered
        {255, 1, 2, mix(blue, grey, 128)},     {255, 0, 3, grey & 0xFFFFFF}, {255, 6, 3, grey & 0xFFFFFF},
        {255, 3, 1, grey & 0xFFFFFF},          {255, 3, 6, grey & 0xFFFFFF}, {128, 3, 3, mix(0xFF0000, grey, 128)},
        {128, 3, 2, mix(blue, grey, 128)},     {0, 3, 3, grey & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " at " << c.x << "," << c.y);
        TImage picture = Solid(8, 8, TPixelFormatRGB24, grey);
        ASSERT_TRUE(TIplImage::Place(&red, &picture, at, bands, c.alpha));
        EXPECT_EQ(PixelAt(picture, c.x, c.y) & 0xFFFFFF, c.expected);
    }
    TImage wide = Solid(8, 8, TPixelFormatARGB32, grey);
    EXPECT_FALSE(TIplImage::Place(&red, &wide, at, bands, 255));
    TImage picture = Solid(8, 8, TPixelFormatRGB24, grey);
    const TImage indexed = MakePattern(2, 2, TPixelFormatIndex8);
    EXPECT_FALSE(TIplImage::Place(&indexed, &picture, at, bands, 255));
    EXPECT_FALSE(TIplImage::Place(nullptr, &picture, at, bands, 255));
}

TEST(TCPUInfo, CountsAtLeastOneThread) {
    EXPECT_GE(TCPUInfo::GetThreadCount(), 1);
}

// Every source and destination byte at every alpha, through the row blends of a 24-bit block and of a
// solid fill, against the rule (s x a + d x (255 - a) + 127) / 255 of one pixel.
TEST(StraightAlpha, RowBlendsKeepThePixelRuleForEveryByteAndAlpha) {
    TImage source;
    TImage destination;
    ASSERT_TRUE(source.Create(256, 256, TPixelFormatRGB24));
    ASSERT_TRUE(destination.Create(256, 256, TPixelFormatRGB24));
    for (unsigned a = 0; a < 256; ++a) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                std::memset(source.GetLine(y) + 3 * x, x, 3);
                std::memset(destination.GetLine(y) + 3 * x, y, 3);
            }
        }
        ASSERT_TRUE(TAlphaBlend::BltAlpha(&destination, 0, 0, 256, 256, &source, 0, 0, static_cast<int>(a)));
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                wrong += destination.GetLine(y)[3 * x + 1] != (x * a + y * (255 - a) + 127) / 255;
            }
        }
        ASSERT_EQ(wrong, 0) << "alpha " << a;
    }
    TImage filled = Solid(256, 1, TPixelFormatARGB32, 0);
    for (int x = 0; x < 256; ++x) {
        std::memset(filled.GetLine(0) + 4 * x, x, 4);
    }
    for (unsigned a = 0; a < 256; ++a) {
        TImage target = filled;
        const uint32_t colour = a << 24 | 0x10FF80u; // blue 0x10, green 0xFF, red 0x80 as the brush reads it
        ASSERT_TRUE(TBrushSolid(colour).FillRegion(&target, TRegion(0, 0, 256, 1), 1));
        for (unsigned d = 0; d < 256; ++d) {
            const uint8_t* p = target.GetLine(0) + 4 * d;
            ASSERT_EQ(p[0], (0x10 * a + d * (255 - a) + 127) / 255) << a << " " << d;
            ASSERT_EQ(p[1], (0xFF * a + d * (255 - a) + 127) / 255) << a << " " << d;
            ASSERT_EQ(p[2], (0x80 * a + d * (255 - a) + 127) / 255) << a << " " << d;
            ASSERT_EQ(p[3], (255 * a + d * (255 - a) + 127) / 255) << a << " " << d;
        }
    }
}

TEST(StraightAlpha, HalfTransparentPixelBothWays) {
    // Straight (200, 100, 50) at 128 premultiplies to (100, 50, 25) and comes back within one step.
    EXPECT_EQ(TBaseUDetail::Premultiply(200, 128), 100);
    EXPECT_EQ(TBaseUDetail::Premultiply(50, 128), 25);
    EXPECT_EQ(TBaseUDetail::Unpremultiply(100, 128), 199);
    EXPECT_EQ(TBaseUDetail::Unpremultiply(64, 128), 128);
    EXPECT_EQ(TBaseUDetail::Unpremultiply(128, 128), 255);
    EXPECT_EQ(TBaseUDetail::Unpremultiply(9, 0), 0);
    // "Over" onto a transparent pixel keeps the source's straight colour; onto an opaque one it mixes.
    uint8_t clear[4] = {1, 2, 3, 0};
    TBaseUDetail::OverPixel(clear, 50, 100, 200, 128);
    EXPECT_EQ(clear[0], 50);
    EXPECT_EQ(clear[2], 200);
    EXPECT_EQ(clear[3], 128);
    uint8_t opaque[4] = {0, 0, 0, 255};
    TBaseUDetail::OverPixel(opaque, 50, 100, 200, 128);
    EXPECT_EQ(opaque[2], 100);
    EXPECT_EQ(opaque[3], 255);
    uint8_t half[4] = {0, 0, 0, 128};
    TBaseUDetail::OverPixel(half, 0, 0, 255, 128);
    // Output alpha 128 + 128 x 127 / 255 = 192; red 255 x 128 / 192 = 170.
    EXPECT_EQ(half[3], 192);
    EXPECT_EQ(half[2], 170);
}

} // namespace
