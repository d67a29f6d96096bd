// Tests of the picture class: creation, strides, deep copies, attributes.
#include "TBaseU/TImage.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a picture lays out its pixels, who owns them and how named attributes behave. The
// stride table drives one parameterised test over the pixel formats; the tests after it cover
// refused sizes, deep copies, pixel swaps and attributes. Most of them build pictures with
// MakePattern and compare them with LargestDifference, where 0 means equal. The last one shows the
// limits of a plain TImage, which can hold pixels but cannot open or encode a file.
struct StrideCase {
    int width;
    TPixelFormat format;
    int bitCount;
    int stride;
};

class TImageStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(TImageStride, RowsArePaddedToFourBytesAndZeroed) {
    const StrideCase& c = GetParam();
    TImage image;
    ASSERT_TRUE(image.Create(c.width, 3, c.format));
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBitCount(), c.bitCount);
    EXPECT_EQ(image.GetWidthBytes(), c.stride);
    EXPECT_EQ(image.GetSize(), static_cast<size_t>(c.stride) * 3);
    EXPECT_EQ(image.GetLine(0), image.GetBits());
    EXPECT_EQ(image.GetLine(2), image.GetBits() + 2 * c.stride);
    // With three rows the valid indexes are 0 to 2; one step past either end gives null, not an
    // address outside the pixels.
    EXPECT_EQ(image.GetLine(3), nullptr);
    EXPECT_EQ(image.GetLine(-1), nullptr);
    // Runs over the padding as well, so a fresh picture has no undefined bytes at all.
    for (size_t i = 0; i < image.GetSize(); ++i) {
        ASSERT_EQ(image.GetBits()[i], 0);
    }
}

// The stride is the row's bytes rounded up to a multiple of four: 5 pixels of RGB24 need 15 and
// get 16, 3 of RGB555 need 6 and get 8, while 7 of ARGB32 need exactly 28.
INSTANTIATE_TEST_SUITE_P(
    Formats, TImageStride,
    ::testing::Values(StrideCase{1, TPixelFormatIndex8, 8, 4}, StrideCase{5, TPixelFormatGray8, 8, 8},
                      StrideCase{3, TPixelFormatRGB555, 16, 8}, StrideCase{2, TPixelFormatRGB565, 16, 4},
                      StrideCase{1, TPixelFormatRGB24, 24, 4}, StrideCase{3, TPixelFormatRGB24, 24, 12},
                      StrideCase{5, TPixelFormatRGB24, 24, 16}, StrideCase{7, TPixelFormatARGB32, 32, 28}));

TEST(TImage, CreateRefusesBadSizesAndFormats) {
    TImage image;
    EXPECT_FALSE(image.Create(0, 10, TPixelFormatRGB24));
    EXPECT_FALSE(image.Create(10, -1, TPixelFormatRGB24));
    EXPECT_FALSE(image.Create(10, 10, static_cast<TPixelFormat>(0x123)));
    // Both sides are positive and the format is known; the total is what gets refused: 32768 x
    // 16384 x 3 is 1,610,612,736 bytes.
    EXPECT_FALSE(image.Create(1 << 15, 1 << 14, TPixelFormatRGB24));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetBits(), nullptr);
    // This overload takes a bit count, and no format has 12 bits.
    EXPECT_FALSE(image.Create(4, 4, 12));
}

TEST(TImage, CreateByBitCountPicksTheFormat) {
    // Two depths are ambiguous and have a fixed answer: 8 bits gives the indexed format, not grey,
    // and 16 bits gives RGB555, not RGB565.
    const struct {
        int bits;
        TPixelFormat format;
    } cases[] = {
        {8, TPixelFormatIndex8}, {16, TPixelFormatRGB555}, {24, TPixelFormatRGB24}, {32, TPixelFormatARGB32}};
    for (const auto& c : cases) {
        TImage image;
        ASSERT_TRUE(image.Create(4, 4, c.bits));
        EXPECT_EQ(image.GetPixelFormat(), c.format);
    }
}

TEST(TImage, CopiesOwnTheirPixelsAndAttributes) {
    // An indexed picture is used so that the palette has to travel with the pixels too.
    TImage original = TBaseUTest::MakePattern(9, 5, TPixelFormatIndex8);
    original.AddString(u"date_time", u"2026:01:02 03:04:05");
    TImage copy(original);
    TImage assigned;
    assigned = original;
    ASSERT_NE(copy.GetBits(), original.GetBits());
    EXPECT_EQ(TBaseUTest::LargestDifference(copy, original), 0);
    EXPECT_EQ(TBaseUTest::LargestDifference(assigned, original), 0);
    // Flipping every bit guarantees a new value whatever the pattern put there, so shared pixels
    // would show in the copy.
    original.GetLine(0)[0] ^= 0xFF;
    original.AddString(u"date_time", u"changed");
    EXPECT_NE(copy.GetLine(0)[0], original.GetLine(0)[0]);
    EXPECT_EQ(std::u16string(copy.FindString(u"date_time")), u"2026:01:02 03:04:05");
    EXPECT_EQ(copy.GetPalette(), assigned.GetPalette());
}

// Pixels change hands only between valid pictures of one size and format; otherwise nothing changes.
TEST(TImage, SwapPixelsOnlyBetweenPicturesOfOneShape) {
    struct Case {
        const char* name;
        int width;
        int height;
        TPixelFormat format;
        bool swapped;
    };
    const Case cases[] = {
        {"same shape", 9, 5, TPixelFormatRGB24, true},
        {"other width", 10, 5, TPixelFormatRGB24, false},
        {"other height", 9, 6, TPixelFormatRGB24, false},
        {"other format", 9, 5, TPixelFormatARGB32, false},
        {"invalid", 0, 0, TPixelFormatRGB24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImage mine = TBaseUTest::MakePattern(9, 5, TPixelFormatRGB24);
        TImage theirs;
        // Width 0 marks the invalid case, where theirs stays as constructed.
        if (c.width > 0) {
            theirs = TBaseUTest::MakePattern(c.width, c.height, c.format);
            // Makes the two pictures differ even when the pattern gives both the same pixels;
            // otherwise a swap that did nothing could pass.
            theirs.GetLine(0)[0] ^= 0x5A;
        }
        const TImage mineBefore(mine);
        const TImage theirsBefore(theirs);
        // Kept to tell an exchange from a copy: after a swap this very address must belong to the
        // other picture.
        const uint8_t* mineBits = mine.GetBits();
        EXPECT_EQ(mine.SwapPixels(theirs), c.swapped);
        if (c.swapped) {
            EXPECT_EQ(theirs.GetBits(), mineBits); // exchanged, not copied
            EXPECT_EQ(TBaseUTest::LargestDifference(mine, theirsBefore), 0);
            EXPECT_EQ(TBaseUTest::LargestDifference(theirs, mineBefore), 0);
        } else {
            EXPECT_EQ(mine.GetBits(), mineBits);
            EXPECT_EQ(TBaseUTest::LargestDifference(mine, mineBefore), 0);
            EXPECT_EQ(theirs.IsValid(), theirsBefore.IsValid());
        }
    }
}

TEST(TImage, AttributesAreFoundCopiedAndRemoved) {
    TImage image;
    EXPECT_EQ(image.FindString(u"missing"), nullptr);
    // A null value is stored as an empty string. The name is then found, unlike a missing one, for
    // which FindString returns null.
    image.AddString(u"name", nullptr);
    EXPECT_EQ(std::u16string(image.FindString(u"name")), u"");
    image.AddUInt32(u"current_frame", 42);
    uint32_t frame = 0;
    EXPECT_TRUE(image.FindUInt32(u"current_frame", &frame));
    EXPECT_EQ(frame, 42u);
    TImage other;
    other.AddString(u"name", u"kept?");
    // Copies from this picture into the argument and overwrites equal names, so "kept?" becomes
    // the empty string.
    image.CopyAttr(&other);
    EXPECT_EQ(std::u16string(other.FindString(u"name")), u"");
    // A null output only asks whether the attribute exists.
    EXPECT_TRUE(other.FindUInt32(u"current_frame", nullptr));
    other.RemoveAttr(u"current_frame");
    EXPECT_FALSE(other.FindUInt32(u"current_frame", nullptr));
}

TEST(TImage, PlainPictureHasNoSourceOrWriter) {
    TImage image = TBaseUTest::MakePattern(4, 4, TPixelFormatRGB24);
    std::vector<uint8_t> out;
    EXPECT_EQ(image.GetTypeFlags(), 0u);
    EXPECT_EQ(image.GetImageType(), 0u);
    EXPECT_EQ(std::u16string(image.GetDefaultExt()), u"");
    EXPECT_LT(image.Open(u"/nonexistent", 1), 0);
    EXPECT_FALSE(image.Encode(image, out));
    // The first argument is the writer. A plain TImage cannot encode, so SetImage fails with a
    // negative result.
    EXPECT_LT(image.SetImage(image, TBaseUTest::ScratchPath("plain", "x.bin").c_str(), 1), 0);
    int width = 0;
    int height = 0;
    EXPECT_EQ(image.GetDimension(&width, &height), 0);
    EXPECT_EQ(width, 4);
    // CreateObject makes an empty object of the same class, not a copy, and the caller owns it.
    std::unique_ptr<TImage> made(image.CreateObject());
    EXPECT_FALSE(made->IsValid());
}

} // namespace
