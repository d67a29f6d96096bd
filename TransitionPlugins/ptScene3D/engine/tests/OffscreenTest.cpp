/*
 * Creates real offscreen GL surfaces, both with and without a pbuffer request, and reads their
 * pixels back. The shared helper draws two known colours into the surface that was just made and
 * compares the bytes of five channel layouts. The remaining tests cover refused sizes and reads,
 * release and renewed creation, clamping of oversized requests, and two surfaces alive together.
 * Buffers are prefilled with 7 where a test must tell written bytes from untouched ones.
 */
#include "ptScene3DEngine/AROffscreen.h"

#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Velmora {
namespace {

// Clears the surface to (0.2, 0.4, 0.6, 1) and its top half to white, then reads each layout back:
// the bytes of the first pixel (bottom row) and of the last row's first pixel.
void ExpectClearedLayouts(AROffscreen& offscreen, int width, int height) {
    // GL calls act on the current context, so the surface must be current on entry; the callers
    // use the helper right after constructing it.
    const Gl::Api& gl = Gl::GetApi();
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Enable(GL_SCISSOR_TEST);
    // Subtracting height / 2 instead of using it twice keeps the top row covered for an odd
    // height: 5 rows give a start of 2 and a height of 3.
    gl.Scissor(0, height / 2, width, height - height / 2);
    gl.ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Finish();
    struct Case {
        int format;
        std::vector<int> first;
    };
    // The colour scaled to bytes is 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, so each
    // row shows the channel order of its format. The length of the row is also the number of bytes
    // per pixel.
    const Case cases[] = {
        {1, {51, 102, 153, 255}}, {2, {153, 102, 51}}, {3, {153, 102, 51, 255}},
        {4, {255, 153, 102, 51}}, {5, {51, 102, 153}},
    };
    for (const Case& c : cases) {
        const size_t channels = c.first.size();
        const size_t rowBytes = static_cast<size_t>(width) * channels;
        std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(height), 7);
        // A fatal failure here leaves the helper only; the calling test goes on.
        ASSERT_TRUE(offscreen.ReadPixels(pixels.data(), ARDimension(width, height), c.format)) << c.format;
        for (size_t k = 0; k < channels; ++k) {
            EXPECT_NEAR(pixels[k], c.first[k], 1) << "format " << c.format << " byte " << k;
            // The last row is the top one: white.
            EXPECT_EQ(pixels[rowBytes * static_cast<size_t>(height - 1) + k], 255) << "format " << c.format;
        }
    }
}

TEST(OffscreenTest, ReadsEveryLayoutBottomRowFirstOnBothKinds) {
    for (bool usePbuffer : {true, false}) {
        AROffscreen offscreen(ARDimension(64, 48), usePbuffer);
        ASSERT_EQ(offscreen.GetSize(), ARDimension(64, 48));
        ASSERT_TRUE(offscreen.GetKind().has_value());
        // With a pbuffer request the test accepts whichever kind was made, while a request without
        // one must give a memory surface.
        if (!usePbuffer) {
            EXPECT_EQ(*offscreen.GetKind(), Gl::SurfaceKind::Memory);
        }
        ExpectClearedLayouts(offscreen, 64, 48);
    }
}

TEST(OffscreenTest, FullSizeSurfaceReadsTheClearColour) {
    AROffscreen offscreen(ARDimension(640, 480), true);
    ASSERT_EQ(offscreen.GetSize(), ARDimension(640, 480));
    ExpectClearedLayouts(offscreen, 640, 480);
}

TEST(OffscreenTest, BadSizesAndReadsAreRefused) {
    for (const ARDimension& size : {ARDimension(0, 10), ARDimension(10, 0), ARDimension(-4, 4)}) {
        AROffscreen offscreen(size, true);
        EXPECT_EQ(offscreen.GetSize(), ARDimension(0, 0));
        EXPECT_FALSE(offscreen.GetKind().has_value());
        unsigned char byte = 7;
        EXPECT_FALSE(offscreen.ReadPixels(&byte, ARDimension(1, 1), 1));
        // Creating again cannot help, because the refused size is still the one in use.
        EXPECT_FALSE(offscreen.Create(true));
        EXPECT_EQ(byte, 7);
    }
    AROffscreen offscreen(ARDimension(4, 3), false);
    ASSERT_EQ(offscreen.GetSize(), ARDimension(4, 3));
    // The 80 bytes hold even the refused requests (5 x 3 x 4 = 60 and 4 x 4 x 4 = 64), so a read
    // accepted by mistake would fail the check without overrunning the buffer.
    std::vector<unsigned char> pixels(5 * 4 * 4, 7);
    EXPECT_FALSE(offscreen.ReadPixels(pixels.data(), ARDimension(5, 3), 1));
    EXPECT_FALSE(offscreen.ReadPixels(pixels.data(), ARDimension(4, 4), 1));
    EXPECT_FALSE(offscreen.ReadPixels(pixels.data(), ARDimension(0, 3), 1));
    EXPECT_FALSE(offscreen.ReadPixels(nullptr, ARDimension(4, 3), 1));
    EXPECT_EQ(pixels[0], 7);
    EXPECT_TRUE(offscreen.ReadPixels(pixels.data(), ARDimension(4, 3), 1));
    offscreen.Release();
    EXPECT_FALSE(offscreen.ReadPixels(pixels.data(), ARDimension(4, 3), 1));
    // Made again after a release, at the size it had.
    EXPECT_TRUE(offscreen.Create(false));
    EXPECT_EQ(offscreen.GetSize(), ARDimension(4, 3));
}

TEST(OffscreenTest, OversizedRequestReportsTheClampedSize) {
    for (bool usePbuffer : {true, false}) {
        AROffscreen offscreen(ARDimension(1 << 20, 2), usePbuffer);
        const ARDimension size = offscreen.GetSize();
        ASSERT_GT(size.width, 0);
        EXPECT_LT(size.width, 1 << 20);
        EXPECT_EQ(size.height, 2);
        // There is room for one column more than the clamped width, because the first read asks
        // for exactly that and must be refused.
        std::vector<unsigned char> pixels(static_cast<size_t>(size.width + 1) * 2 * 4, 7);
        EXPECT_FALSE(offscreen.ReadPixels(pixels.data(), ARDimension(size.width + 1, 2), 1));
        EXPECT_EQ(pixels[0], 7);
        EXPECT_TRUE(offscreen.ReadPixels(pixels.data(), size, 1));
    }
}

TEST(OffscreenTest, SurfacesLiveSideBySide) {
    AROffscreen first(ARDimension(2, 2), true);
    AROffscreen second(ARDimension(3, 3), true);
    EXPECT_EQ(first.GetSize(), ARDimension(2, 2));
    EXPECT_EQ(second.GetSize(), ARDimension(3, 3));
    unsigned char pixels[3 * 3 * 4] = {};
    // The first surface is read after the second was made, so creating another must not make it
    // unreadable.
    EXPECT_TRUE(first.ReadPixels(pixels, ARDimension(2, 2), 3));
    EXPECT_TRUE(second.ReadPixels(pixels, ARDimension(3, 3), 3));
}

} // namespace
} // namespace Velmora
