// Widening 16-bit and 24-bit pictures to 32 bits with an opaque alpha.
#include "TransitionFramework/PictureConversion.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace Velmora {
namespace {

// The blue, green, red and alpha bytes of the first pixel after widening a 1 x 1 picture.
std::array<int, 4> WidenedPixel(TPixelFormat format, uint16_t word, int32_t (*convert)(TImage*)) {
    TImage picture;
    EXPECT_TRUE(picture.Create(1, 1, format));
    // The word is copied in the machine's own byte order, just as a 16-bit pixel lies in memory.
    std::memcpy(picture.GetBits(), &word, 2);
    EXPECT_EQ(convert(&picture), 0);
    EXPECT_EQ(picture.GetPixelFormat(), TPixelFormatARGB32);
    // The converter changes the picture in place, so the bits are fetched only after it has run.
    const uint8_t* pixel = picture.GetBits();
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Full fields must reach 255, not 248, so widening has to fill the low bits as well. In 0x0421
// each 5-bit field holds 1, which widens to 8. The 565 cases set one field alone: 0x07E0 fills the
// six green bits, and 0xF800 fills the five red bits, which land in byte 2.
TEST(PictureConversion, SixteenBitWordsWiden) {
    EXPECT_EQ(WidenedPixel(TPixelFormatRGB555, 0x7FFF, &ConvertRgb555ToRgb32),
              (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(WidenedPixel(TPixelFormatRGB555, 0x0421, &ConvertRgb555ToRgb32),
              (std::array<int, 4>{8, 8, 8, 255}));
    EXPECT_EQ(WidenedPixel(TPixelFormatRGB565, 0x07E0, &ConvertRgb565ToRgb32),
              (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(WidenedPixel(TPixelFormatRGB565, 0xF800, &ConvertRgb565ToRgb32),
              (std::array<int, 4>{0, 0, 255, 255}));
}

// Three pixels of three bytes become three of four, each with 255 put in behind its colours. The
// picture's attached strings must survive the change of its pixel memory.
TEST(PictureConversion, TwentyFourBitPicturesKeepColoursAndAttributes) {
    TImage picture;
    ASSERT_TRUE(picture.Create(3, 1, TPixelFormatRGB24));
    const uint8_t colours[] = {1, 2, 3, 40, 50, 60, 200, 210, 220};
    std::memcpy(picture.GetBits(), colours, sizeof colours);
    picture.AddString(u"file_name", u"frame.bmp");
    ASSERT_EQ(ConvertRgb24ToRgb32(&picture), 0);
    EXPECT_EQ(picture.GetWidth(), 3);
    EXPECT_EQ(picture.GetHeight(), 1);
    const uint8_t expected[] = {1, 2, 3, 255, 40, 50, 60, 255, 200, 210, 220, 255};
    EXPECT_EQ(std::memcmp(picture.GetBits(), expected, sizeof expected), 0);
    EXPECT_EQ(std::u16string(picture.FindString(u"file_name")), u"frame.bmp");
}

TEST(PictureConversion, InvalidPicturesFail) {
    TImage invalid;
    // A picture never created has no pixels to widen: the call reports failure and leaves it
    // invalid.
    EXPECT_EQ(ConvertRgb24ToRgb32(&invalid), PICTURE_CONVERSION_FAILED);
    EXPECT_FALSE(invalid.IsValid());
    // The failure code has its top bit set, so the cast turns it into the negative number that the
    // converter returns.
    EXPECT_EQ(ConvertRgb555ToRgb32(nullptr), static_cast<int32_t>(0x80004005u));
}

} // namespace
} // namespace Velmora
