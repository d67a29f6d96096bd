// The transport-stream writer's thumbnails: the picture of the newest stored GOP decoded, scaled and
// converted (a PNG snapshot to look at), the size asked alone, refused sizes, and the integer scaling.
#include "TsWriterTestSupport.h"

#include "TestSupport/KeptFiles.h"
#include "TestSupport/ScratchFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace Velmora {
namespace {

using namespace TsWriterTests;

// Writes bottom-up BGR rows as a PNG.
void WriteBgrPng(const Bytes& picture, int width, int height, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t pitch = Bgr24Pitch(width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture.data() + static_cast<size_t>(height - 1 - y) * pitch;
        auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            out[x] = uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
        }
    }
    cairo_surface_mark_dirty(surface);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

TEST(TsThumbnail, ThePictureOfTheNewestGopAndItsTimeCode) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    DWORD timeCode = 0;
    DWORD size = 0;
    EXPECT_EQ(rig.control->GetThumbnail(nullptr, nullptr, &size, 160, 90), E_POINTER);
    EXPECT_EQ(rig.control->GetThumbnail(&timeCode, nullptr, &size, 160, 90), E_FAIL); // nothing seen yet
    // Two seconds: GOPs begin at frames 0, 15, 30 and 45; the last one's time code is its AUX-V record's,
    // the frame's absolute track number 450 (ten tracks a frame).
    ASSERT_TRUE(rig.Deliver(CamcorderStream(true, 2)));
    ASSERT_EQ(rig.control->GetThumbnail(&timeCode, nullptr, &size, 160, 90), S_OK);
    EXPECT_EQ(size, 43200u);
    EXPECT_EQ(timeCode, 450u);
    EXPECT_EQ(TsWriterTestAccess::Decodes(*rig.writer), 0);

    Bytes picture(size);
    DWORD small = size - 1;
    EXPECT_EQ(rig.control->GetThumbnail(&timeCode, picture.data(), &small, 160, 90), E_INVALIDARG);
    EXPECT_EQ(small, 43200u);
    DWORD odd = size;
    EXPECT_EQ(rig.control->GetThumbnail(&timeCode, picture.data(), &odd, 161, 90), E_INVALIDARG);
    EXPECT_EQ(TsWriterTestAccess::Decodes(*rig.writer), 0);

    ASSERT_EQ(rig.control->GetThumbnail(&timeCode, picture.data(), &size, 160, 90), S_OK);
    EXPECT_EQ(TsWriterTestAccess::Decodes(*rig.writer), 1);
    const Bytes first = picture;
    ASSERT_EQ(rig.control->GetThumbnail(&timeCode, picture.data(), &size, 160, 90), S_OK);
    EXPECT_EQ(TsWriterTestAccess::Decodes(*rig.writer), 1); // the same key: no second decode
    EXPECT_EQ(picture, first);
    const std::string png = TestSupport::MakeScratchFolder("ts-thumbnail") + "/tsfilesink_thumbnail.png";
    WriteBgrPng(picture, 160, 90, png);
    TestSupport::KeepForViewing(png);

    // The camcorder's picture: grey stripes of rising brightness, tinted by its chroma (Cb 158, Cr 98).
    // The first source row (the darkest of its stripe) is the picture's top, stored last.
    const size_t pitch = Bgr24Pitch(160);
    const uint8_t* top = picture.data() + 89 * pitch;
    const uint8_t* lower = picture.data() + (89 - 12) * pitch;
    EXPECT_GT(top[0], top[2]); // more blue than red
    EXPECT_LT(top[1] + 40, lower[1]);
    // While writing no picture is held: a stored record of a later GOP finds none.
    rig.UseFolder("ts-thumbnail-writing");
    ASSERT_EQ(rig.control->StartWriting(), S_OK);
    ASSERT_TRUE(rig.Deliver(CamcorderRecordings(true, {2, 1})));
    DWORD later = 0;
    EXPECT_EQ(rig.control->GetThumbnail(&later, picture.data(), &size, 160, 90), E_FAIL);
    EXPECT_NE(later, timeCode);
}

TEST(TsThumbnail, ScalesLumaAndChromaByTheIntegerRules) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    // Copy, halving, area average, a single row repeated, doubling and enlargement.
    const Case cases[] = {{8, 4, 8, 4}, {8, 4, 4, 2}, {12, 6, 8, 4},
                          {4, 1, 4, 3}, {4, 2, 8, 4}, {6, 4, 10, 7}};
    for (const Case& c : cases) {
        Bytes source(static_cast<size_t>(c.sourceWidth) * 2 * c.sourceHeight);
        for (size_t i = 0; i < source.size(); ++i) {
            source[i] = i % 2 == 0 ? 100 : 128; // flat luma and chroma: every rule keeps them
        }
        Bytes destination(static_cast<size_t>(c.width) * 2 * c.height, 0);
        ASSERT_TRUE(ResizeYuy2(source.data(), c.sourceWidth, c.sourceHeight, c.sourceWidth * 2,
                               destination.data(), c.width, c.height, c.width * 2));
        for (size_t i = 0; i < destination.size(); ++i) {
            const int value = destination[i];
            const int expected = i % 2 == 0 ? 100 : 128;
            // The area average takes 8192 / units, so it may lose one in each direction.
            EXPECT_LE(std::abs(value - expected), 2) << c.sourceWidth << "x" << c.sourceHeight << " at " << i;
        }
    }
    // A two-pixel source has one chroma sample per row: scaled without a fault.
    const Bytes two{50, 60, 150, 70};
    Bytes wide(8 * 2, 0);
    ASSERT_TRUE(ResizeYuy2(two.data(), 2, 1, 4, wide.data(), 8, 1, 16));
    EXPECT_EQ(wide[1], 60);
    EXPECT_EQ(wide[15], 70);
    EXPECT_EQ(wide[0], 50);
    EXPECT_EQ(wide[14], 150);
    EXPECT_FALSE(ResizeYuy2(two.data(), 2, 1, 4, wide.data(), 7, 1, 14));
    // Pair averages and the ramp of an enlargement.
    const Bytes ramp{0, 128, 100, 128, 200, 128, 250, 128};
    Bytes half(4, 0);
    ASSERT_TRUE(ResizeYuy2(ramp.data(), 4, 1, 8, half.data(), 2, 1, 4));
    EXPECT_EQ(half[0], 50);
    EXPECT_EQ(half[2], 225);

    // The colour conversion: neutral grey stays grey, rows go bottom-up.
    const Bytes yuy2{16, 128, 16, 128, 235, 128, 235, 128};
    Bytes bgr(Bgr24Pitch(2) * 2, 0);
    Yuy2ToBgr24(yuy2.data(), bgr.data(), 2, 2);
    EXPECT_EQ(bgr[Bgr24Pitch(2)], 16); // the first source row is the last
    EXPECT_EQ(bgr[0], 235);
}

} // namespace
} // namespace Velmora
