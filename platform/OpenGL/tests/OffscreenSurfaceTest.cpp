/*
 * Draws clear colours into offscreen surfaces of both kinds and compares the bytes read back with
 * computed values. A test creates a surface, draws through the table from GetApi into whichever
 * context is current, then calls ReadPixels on the surface. Several tests draw straight after
 * Create without MakeCurrent, so they rely on Create leaving the new context current. The others
 * cover refused sizes, clamping, the environment switch and separate contexts.
 */
#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Velmora::Gl {
namespace {

struct ClearCase {
    SurfaceKind kind;
    const char* name;
};

class ClearReadBack : public ::testing::TestWithParam<ClearCase> {};

// Clears the surface to (0.2, 0.4, 0.6, 1) and its bottom row to white.
void ClearWithWhiteBottomRow(int width) {
    const Api& gl = GetApi();
    gl.ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Clear obeys the scissor box, so the second clear touches only row 0, which is the bottom row
    // in OpenGL's window coordinates. The first clear must come before the box is enabled, or the
    // other rows would keep their old contents.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(0, 0, width, 1);
    gl.ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // Scissoring is context state; left enabled, it would confine later clears to that single row.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Finish();
}

TEST_P(ClearReadBack, ClearColourReadsAsBgraBottomRowFirst) {
    auto surface = OffscreenSurface::Create(640, 480, GetParam().kind);
    ASSERT_NE(surface, nullptr);
    // A Pbuffer request can be answered with a Memory surface, so without this check the Pbuffer
    // case could pass without testing a pbuffer.
    EXPECT_EQ(surface->GetKind(), GetParam().kind);
    EXPECT_EQ(surface->GetWidth(), 640);
    EXPECT_EQ(surface->GetHeight(), 480);
    ClearWithWhiteBottomRow(640);

    std::vector<unsigned char> pixels(640 * 480 * 4, 0);
    ASSERT_TRUE(surface->ReadPixels(pixels.data(), 640, 480, kReadBgra));
    const std::vector<unsigned char> white = {255, 255, 255, 255};
    // Each channel is the clear value times 255: 0.6 gives 153, 0.4 gives 102 and 0.2 gives 51,
    // stored blue first.
    const std::vector<unsigned char> colour = {153, 102, 51, 255};
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.begin() + 4), white);
    // Pixel 639 is the last of the bottom row and pixel 640 the first of the row above, so these
    // two checks pin both the row order and the row length.
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin() + 639 * 4, pixels.begin() + 640 * 4), white);
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin() + 640 * 4, pixels.begin() + 641 * 4), colour);
    EXPECT_EQ(std::vector<unsigned char>(pixels.end() - 4, pixels.end()), colour);
    EXPECT_GT(surface->GetMaxTextureSize(), 0);
    // Mesa's software rasteriser draws it.
    const auto* renderer = reinterpret_cast<const char*>(GetApi().GetString(GL_RENDERER));
    // Stops here on null, because a std::string must not be built from a null pointer.
    ASSERT_NE(renderer, nullptr);
    const std::string name = renderer;
    EXPECT_TRUE(name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("swrast") != std::string::npos)
        << name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClearReadBack,
                         ::testing::Values(ClearCase{SurfaceKind::Pbuffer, "Pbuffer"},
                                           ClearCase{SurfaceKind::Memory, "Memory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each layout of a 3 x 2 read-back of the clear colour, rows packed without padding.
TEST(OffscreenSurfaceTest, ReadFormatsPackTheirRows) {
    auto surface = OffscreenSurface::Create(3, 2, SurfaceKind::Memory);
    ASSERT_NE(surface, nullptr);
    GetApi().ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    GetApi().Clear(GL_COLOR_BUFFER_BIT);
    struct Case {
        int format;
        std::vector<unsigned char> pixel;
    };
    // The pixel's length also gives the bytes per pixel: format 0 yields three, in red, green,
    // blue order.
    const Case cases[] = {{kReadRgba, {51, 102, 153, 255}},
                          {kReadBgr, {153, 102, 51}},
                          {kReadBgra, {153, 102, 51, 255}},
                          {kReadAbgr, {255, 153, 102, 51}},
                          {0, {51, 102, 153}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // With three bytes per pixel a row takes 9 bytes and the buffer 18. Rows padded to four
        // bytes would take 12, which would shift the second row and break the modulo check below.
        std::vector<unsigned char> pixels(3 * 2 * c.pixel.size(), 0);
        ASSERT_TRUE(surface->ReadPixels(pixels.data(), 3, 2, c.format));
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(pixels[i], c.pixel[i % c.pixel.size()]) << "byte " << i;
        }
    }
}

TEST(OffscreenSurfaceTest, SizesOfZeroOrLessMakeNoSurface) {
    const int sizes[][2] = {{0, 10}, {10, 0}, {-1, 10}, {10, -5}, {0, 0}};
    for (SurfaceKind kind : {SurfaceKind::Pbuffer, SurfaceKind::Memory}) {
        for (const auto& size : sizes) {
            EXPECT_EQ(OffscreenSurface::Create(size[0], size[1], kind), nullptr)
                << size[0] << " x " << size[1];
        }
    }
}

// A size beyond the context's limits gives the clamped surface, which reports what it is, and a
// read-back beyond the surface is refused with the buffer untouched.
TEST(OffscreenSurfaceTest, OversizedRequestIsClampedAndReadBackStaysInside) {
    for (SurfaceKind kind : {SurfaceKind::Pbuffer, SurfaceKind::Memory}) {
        SCOPED_TRACE(kind == SurfaceKind::Pbuffer ? "Pbuffer" : "Memory");
        auto surface = OffscreenSurface::Create(1000000, 2, kind);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->GetKind(), kind);
        const int width = surface->GetWidth();
        EXPECT_GT(width, 0);
        EXPECT_LT(width, 1000000);
        // The texture limit is checked for pbuffers only; the viewport limit below applies to both
        // kinds.
        if (kind == SurfaceKind::Pbuffer) {
            EXPECT_LE(width, surface->GetMaxTextureSize());
        }
        EXPECT_EQ(surface->GetHeight(), 2);
        GLint viewport[2] = {0, 0};
        GetApi().GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        EXPECT_LE(width, viewport[0]);

        // One column and one row larger than the surface, so the oversized requests below would
        // still fit in the buffer if they were wrongly carried out.
        std::vector<unsigned char> pixels(static_cast<size_t>(width + 1) * 3 * 4, 7);
        EXPECT_TRUE(surface->ReadPixels(pixels.data(), width, 2, kReadBgra));
        // The successful read replaced the fill, so it is restored before the refused calls; the
        // final count then shows that none of them wrote a byte.
        std::fill(pixels.begin(), pixels.end(), 7);
        EXPECT_FALSE(surface->ReadPixels(pixels.data(), width + 1, 1, kReadBgra));
        EXPECT_FALSE(surface->ReadPixels(pixels.data(), 1, 3, kReadBgra));
        EXPECT_FALSE(surface->ReadPixels(pixels.data(), 0, 1, kReadBgra));
        EXPECT_FALSE(surface->ReadPixels(pixels.data(), 1, -1, kReadBgra));
        EXPECT_FALSE(surface->ReadPixels(nullptr, 1, 1, kReadBgra));
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 7), static_cast<long>(pixels.size()));
    }
}

TEST(OffscreenSurfaceTest, PbufferRefusedByTheEnvironmentGivesAMemorySurface) {
    // The variable must be unset at the start, otherwise the first and last checks could not hold.
    ASSERT_TRUE(IsPbufferAllowed());
    setenv("VELMORA_GL_NO_PBUFFER", "1", 1);
    const bool allowed = IsPbufferAllowed();
    auto surface = OffscreenSurface::Create(4, 4, SurfaceKind::Pbuffer);
    // Unset before the first check on the results, since a failing ASSERT returns at once and
    // would leave the variable set for later tests.
    unsetenv("VELMORA_GL_NO_PBUFFER");
    EXPECT_FALSE(allowed);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetKind(), SurfaceKind::Memory);
    EXPECT_EQ(surface->GetWidth(), 4);
    // Allowed, refused and allowed again within one process: the answer has to follow the
    // environment at each call rather than be remembered.
    EXPECT_TRUE(IsPbufferAllowed());
}

// Two surfaces keep their own contexts: each one made current reads its own clear colour.
TEST(OffscreenSurfaceTest, EachSurfaceDrawsInItsOwnContext) {
    auto first = OffscreenSurface::Create(2, 2, SurfaceKind::Pbuffer);
    auto second = OffscreenSurface::Create(2, 2, SurfaceKind::Memory);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->MakeCurrent());
    GetApi().ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GetApi().Clear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(second->MakeCurrent());
    GetApi().ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    GetApi().Clear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // The second context was made current last, so this read gives red only if ReadPixels takes
    // the pixels from its own surface.
    ASSERT_TRUE(first->ReadPixels(pixel, 1, 1, kReadRgba));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    ASSERT_TRUE(second->ReadPixels(pixel, 1, 1, kReadRgba));
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255);
}

} // namespace
} // namespace Velmora::Gl
