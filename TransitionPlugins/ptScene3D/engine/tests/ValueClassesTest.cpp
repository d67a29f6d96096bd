/*
 * Checks the small value classes through their text forms, type identifiers and assignment, and
 * ARImage through its buffer sizes and pixel copies. Text is read through the common ARObject
 * base, and ToString hands back a string that belongs to the object. The image tests tell three
 * sizes apart: the picture's own, the power of two storage it sits in, and the capacity of the
 * buffer.
 */
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARFloat.h"
#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARInteger.h"
#include "ptScene3DEngine/ARPoint.h"
#include "ptScene3DEngine/ARRectangle.h"
#include "ptScene3DEngine/ARRotationf.h"
#include "ptScene3DEngine/ARScalingf.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTranslationf.h"
#include "ptScene3DEngine/ARVector2f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

TEST(ValueClassesTest, TextForms) {
    ARFloat half(0.5f);
    ARInteger integer(-42);
    ARVector2f pair(1.0f, -2.5f);
    ARVector3f triple(1.0f, 2.0f, 3.0f);
    ARVector4f quad(0.25f, 0.5f, 0.75f, 1.0f);
    ARColorf colour(0.25f, 0.5f, 0.75f, 1.0f);
    ARDimension size(640, 480);
    ARPoint point(-3, 7);
    ARRectangle rectangle(1, 2, 30, 40);
    ARScalingf scaling(2.0f, 2.0f, 2.0f);
    ARRotationf rotation(0.0f, 1.5f, 0.0f);
    ARTranslationf translation(0.0f, 0.0f, -10.0f);
    // Floats are written with six decimals and integers plainly, separated by a comma and a space.
    // Dimension, point and rectangle add their class name and field names instead.
    const std::pair<ARObject*, const char*> cases[] = {
        {&half, "0.500000"},
        {&integer, "-42"},
        {&pair, "1.000000, -2.500000"},
        {&triple, "1.000000, 2.000000, 3.000000"},
        {&quad, "0.250000, 0.500000, 0.750000, 1.000000"},
        {&colour, "0.250000, 0.500000, 0.750000, 1.000000"},
        {&size, "ARDimension[width=640,height=480]"},
        {&point, "ARPoint[x=-3,y=7]"},
        {&rectangle, "ARRectangle[x=1,y=2,width=30,height=40]"},
        {&scaling, "2.000000, 2.000000, 2.000000"},
        {&rotation, "0.000000, 1.500000, 0.000000"},
        {&translation, "0.000000, 0.000000, -10.000000"},
    };
    for (const auto& [object, text] : cases) {
        EXPECT_STREQ(object->ToString()->GetText(), text);
    }
    // One side is copied into a std::string, so the texts are compared and not the two pointers.
    EXPECT_EQ(std::string(colour.ToString()->GetText()), quad.ToString()->GetText());
    EXPECT_EQ(ARRectangle().ToString()->GetText(), std::string("ARRectangle[x=0,y=0,width=0,height=0]"));
}

TEST(ValueClassesTest, EveryTextFormIsMadeAnewInTheSameString) {
    ARDimension size(640, 480);
    ARString* text = size.ToString();
    size.width = 720;
    // The second call rewrites the string that the first one returned, so the old pointer now
    // reads 720. A caller who needs the earlier text must copy it before calling again.
    EXPECT_EQ(size.ToString(), text);
    EXPECT_STREQ(text->GetText(), "ARDimension[width=720,height=480]");
    const ARDimension& same = size;
    // This is a self-assignment through a reference, and the fields must come through it
    // unchanged.
    size = same;
    EXPECT_EQ(size, ARDimension(720, 480));
}

TEST(ValueClassesTest, TypeIdentifiersAreTheirClassNames) {
    EXPECT_EQ(ARDimension().GetTypeId(), HashTypeName("iARDimension"));
    EXPECT_EQ(ARColorf().GetTypeId(), HashTypeName("iARColorf"));
    EXPECT_EQ(ARImage().GetTypeId(), HashTypeName("iARImage"));
    ARImage image;
    EXPECT_STREQ(image.ToString()->GetText(), "class ARImage");
}

TEST(ValueClassesTest, ImageCapacityIsSizedForThePowerOfTwoStorage) {
    ARImage image;
    EXPECT_EQ(image.GetPixels(), nullptr);
    const uint8_t* buffer = image.Resize(640, 480, 3);
    // Each side is rounded up to a power of two, 640 to 1024 and 480 to 512, and the buffer is
    // sized for that. The byte count covers the picture alone, 640 * 480 * 3 = 921600.
    EXPECT_EQ(image.GetCapacity(), 1024 * 512 * 3);
    EXPECT_EQ(image.GetStorageSize(), ARDimension(1024, 512));
    EXPECT_EQ(image.GetByteCount(), 640 * 480 * 3);
    // A smaller picture fits the buffer already there, so the same pointer comes back and the
    // storage size stays at 1024 x 512.
    EXPECT_EQ(image.Resize(320, 240, 3), buffer);
    EXPECT_EQ(image.GetStorageSize(), ARDimension(1024, 512));
    EXPECT_EQ(image.GetImageSize(), ARDimension(320, 240));
    EXPECT_EQ(image.GetByteCount(), 320 * 240 * 3);
    image.Resize(1, 3, 4);
    // The capacity does not shrink for a tiny picture, even when the bytes per pixel change.
    EXPECT_EQ(image.GetCapacity(), 1024 * 512 * 3);
    image.Resize(-5, 3, 4);
    // A negative width counts as 0 while the height is kept, so no bytes are in use.
    EXPECT_EQ(image.GetImageSize(), ARDimension(0, 3));
    EXPECT_EQ(image.GetByteCount(), 0);
}

TEST(ValueClassesTest, ImagePixelsAndAlphaUse) {
    struct Case {
        int32_t kind;
        uint8_t lastAlpha;
        bool usesAlpha;
    };
    // A single alpha below 255 makes an RGBA image use alpha, but a BGRA image reports none even
    // with an alpha of 0.
    const Case cases[] = {
        {ARImage::kRgba, 255, false}, {ARImage::kRgba, 254, true}, {ARImage::kBgra, 0, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(2 * 2 * 4, 255);
        // Only the very last byte differs, so the alpha of the last pixel has to be looked at too.
        pixels.back() = c.lastAlpha;
        ARImage image(pixels.data(), c.kind, ARDimension(2, 2), true);
        EXPECT_EQ(image.UsesAlpha(), c.usesAlpha) << c.kind << " " << int(c.lastAlpha);
        EXPECT_EQ(image.GetKind(), c.kind);
        EXPECT_TRUE(image.GetFlip());
        // The flip is kept as a flag, and the stored rows stay in the order they were given.
        EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 16), pixels);
    }
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    ARImage image(rgb, ARImage::kBgr, ARDimension(2, 1), false);
    // Two pixels of 3 bytes make 6, with no padding at the end of the row, and the bytes keep
    // their order.
    EXPECT_EQ(image.GetByteCount(), 6);
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 6),
              std::vector<uint8_t>(rgb, rgb + 6));
    EXPECT_FALSE(image.UsesAlpha());
}

} // namespace
} // namespace Velmora
