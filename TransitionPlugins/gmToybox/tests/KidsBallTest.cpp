// The letter balls and the movie balls: fonts, outline, glyph placement, the sphere's table, tint and
// light.
#include "KidsBalls.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Velmora::Kids {
namespace {

// Before any font is looked up: the pinned fonts and the program's alias file.
[[maybe_unused]] const bool g_pinned = [] {
    // Runs while the statics are initialised, ahead of main and so of every test; the last
    // argument, 1, replaces a value already in the environment.
    setenv("FONTCONFIG_FILE", VELMORA_UI_TEST_FONTS_CONF, 1);
    return true;
}();

const uint8_t* PixelOf(const TImage& picture, int x, int y) {
    // The pixel size comes from the picture, 3 bytes at 24 bits and 4 at 32; the bytes run blue,
    // green, red and, at 32 bits, alpha. The caller keeps x and y inside the picture.
    return picture.GetLine(y) + picture.GetBitCount() / 8 * x;
}

TEST(LetterBall, BlanksGiveNoneAndTheSizeSetsTheFont) {
    EXPECT_EQ(MakeLetterBall(u" ", u"Arial", 48, 0x0000FF, 0xFFFFFF), nullptr);
    EXPECT_EQ(MakeLetterBall(u"", u"Arial", 48, 0x0000FF, 0xFFFFFF), nullptr);
    EXPECT_EQ(LetterFontHeight(48), 35);
    EXPECT_EQ(LetterFontHeight(59), 43);
    auto small = MakeLetterBall(u"H", u"Arial", 48, 0x0000FF, 0xFFFFFF);
    auto large = MakeLetterBall(u"H", u"Arial", 59, 0x0000FF, 0xFFFFFF);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_GT(large->GetWidth(), small->GetWidth());
    auto wide = MakeLetterBall(u"W", u"Arial", 48, 0x0000FF, 0xFFFFFF);
    ASSERT_NE(wide, nullptr);
    EXPECT_GT(wide->GetWidth(), small->GetWidth()) << "a glyph wider than high sets the side by its width";
}

TEST(LetterBall, TheBallIsRoundInItsColourWithTheLetterCentred) {
    // Red as COLORREF, a white letter.
    auto ball = MakeLetterBall(u"I", u"Arial:bold", 52, 0x0000FF, 0xFFFFFF);
    ASSERT_NE(ball, nullptr);
    // The checks below read byte 3 as alpha, which only a 32-bit picture has.
    ASSERT_EQ(ball->GetPixelFormat(), TPixelFormatARGB32);
    const int g = ball->GetWidth();
    EXPECT_EQ(ball->GetHeight(), g);
    // The corners of the square lie about 0.7 of its side from the centre, beyond the circle's
    // half side, so they must be fully clear.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{g - 1, 0}, std::pair{0, g - 1}, std::pair{g - 1, g - 1}}) {
        EXPECT_EQ(PixelOf(*ball, x, y)[3], 0) << "corner " << x << "," << y;
    }
    const uint8_t* middle = PixelOf(*ball, g / 2, g / 2);
    EXPECT_EQ(middle[0], 255) << "the letter in the middle";
    EXPECT_EQ(middle[1], 255);
    EXPECT_EQ(middle[3], 255);
    // A fifth in from the left on the middle row is 0.3 of the side from the centre: inside the
    // circle, but clear of the narrow stem of the I.
    const uint8_t* beside = PixelOf(*ball, g / 5, g / 2);
    EXPECT_EQ(beside[2], 255) << "red beside the letter";
    EXPECT_EQ(beside[0], 0);
    EXPECT_EQ(beside[3], 255);

    // With the letter in the ball's own colour the middle keeps blue at 0, which shows that the
    // 255 above came from the letter.
    auto plain = MakeLetterBall(u"I", u"Arial", 52, 0x0000FF, 0x0000FF);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(PixelOf(*plain, plain->GetWidth() / 2, plain->GetHeight() / 2)[0], 0) << "no letter";
    // Faces that are not installed, and the words alone, draw Tahoma's stand-in in the same place.
    EXPECT_NE(MakeLetterBall(u"I", u"No Such Face:bold:italic", 52, 0x0000FF, 0xFFFFFF), nullptr);
    EXPECT_NE(MakeLetterBall(u"I", u"bold:italic", 52, 0x0000FF, 0xFFFFFF), nullptr);
}

// A frame whose pixel (x, y) holds blue x, green y, red 7.
TImage Ramp(int width, int height, TPixelFormat format) {
    TImage frame;
    frame.Create(width, height, format);
    const int bytes = frame.GetBitCount() / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame.GetLine(y) + bytes * x;
            // Blue wraps past column 255 (x = 300 gives 44); the centre column of a 320-wide
            // frame, 160, is below that.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
        }
    }
    return frame;
}

TEST(BallMask, TheTableMapsTheFrameOntoTheSphere) {
    BallMask mask;
    mask.Build(128, 320, 240);
    // A radius of 128 gives a table of 256 x 256 entries, at 16 bytes each.
    EXPECT_EQ(mask.GetTableBytes(), 1048576u);
    const BallMask::Entry& centre = mask.At(128, 128);
    // The middle of the ball looks straight at the middle of the frame: 320 / 2 and 240 / 2.
    EXPECT_EQ(centre.x, 160);
    EXPECT_EQ(centre.y, 120);
    EXPECT_EQ(centre.shade, 198);
    EXPECT_EQ(centre.highlight, 27);
    // An x of -1 marks an entry off the sphere. The last point, (128, 0), is exactly 128 from the
    // centre, so the rim itself counts as outside.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{255, 0}, std::pair{0, 255}, std::pair{255, 255}, std::pair{128, 0}}) {
        EXPECT_EQ(mask.At(x, y).x, -1) << x << "," << y << " lies outside";
    }
    // The upper left faces the light: the brightest shade and the largest highlight.
    const BallMask::Entry& lit = mask.At(128 - 60, 128 - 85);
    // Shade is a factor in 256ths, so 256 leaves a colour at its full strength.
    EXPECT_EQ(lit.shade, 256);
    EXPECT_GT(lit.highlight, 200);
    // This point is about 120 from the centre, just within the radius of 128, on the side turned
    // away from the light.
    EXPECT_EQ(mask.At(128 + 90, 128 + 80).x >= 0 ? mask.At(128 + 90, 128 + 80).shade : 0, 0) << "the far rim is dark";
}

TEST(BallMask, FramesOfTheTableSizeBecomeLitTintedBalls) {
    BallMask mask;
    mask.Build(128, 320, 240);
    // The frame has to match the size given to Build, since the entries are coordinates in a frame
    // of that size.
    const TImage frame = Ramp(320, 240, TPixelFormatRGB24);
    auto ball = mask.Apply(frame, 0x0000FF);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetWidth(), 256);
    EXPECT_EQ(ball->GetHeight(), 256);
    EXPECT_EQ(PixelOf(*ball, 0, 0)[3], 0);
    const uint8_t* centre = PixelOf(*ball, 128, 128);
    // Blue 160 and green 120 move 48/256 toward 0, red 7 toward 255; then (c x 198 + 27 x 200) >> 8.
    EXPECT_EQ(centre[0], ((160 - 30) * 198 + 27 * 200) >> 8);
    // The step is floored, not cut toward zero: -120 x 48 / 256 is -22.5 and becomes -23.
    EXPECT_EQ(centre[1], ((120 - 23) * 198 + 27 * 200) >> 8);
    // Upward the floor drops the fraction instead: 248 x 48 / 256 is 46.5 and becomes 46.
    EXPECT_EQ(centre[2], ((7 + 46) * 198 + 27 * 200) >> 8);
    EXPECT_EQ(centre[3], 255);
    auto ball32 = mask.Apply(Ramp(320, 240, TPixelFormatARGB32), 0x0000FF);
    ASSERT_NE(ball32, nullptr);
    EXPECT_EQ(PixelOf(*ball32, 128, 128)[0], centre[0]) << "the pixel size is the frame's";

    // A frame of another width is refused with a null result, not scaled to fit the table.
    EXPECT_EQ(mask.Apply(Ramp(352, 240, TPixelFormatRGB24), 0x0000FF), nullptr) << "another size";
    TImage sixteen;
    sixteen.Create(320, 240, TPixelFormatRGB555);
    EXPECT_EQ(mask.Apply(sixteen, 0x0000FF), nullptr) << "a 16-bit frame";

    // The tint on its own: grey toward pure red.
    TImage grey;
    grey.Create(2, 1, TPixelFormatARGB32);
    // Two pixels of four bytes, so alpha starts at 100 as well and a change to it would show.
    std::fill_n(grey.GetBits(), 8, uint8_t{100});
    auto tinted = BallMask::Tint(grey, 0x0000FF);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(PixelOf(*tinted, 1, 0)[0], 100 - 19) << "floor(-100 x 48 / 256)";
    // 155 x 48 / 256 is 29.06, floored to 29; no shade or highlight enters here, unlike in Apply.
    EXPECT_EQ(PixelOf(*tinted, 1, 0)[2], 100 + 29);
    EXPECT_EQ(PixelOf(*tinted, 1, 0)[3], 100) << "alpha kept";
}

} // namespace
} // namespace Velmora::Kids
